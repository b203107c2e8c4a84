#pragma once
#include <array>
#include <cstddef>

namespace desktop {

// An array counted from 1 to N, as the grid's columns and rows are counted on the screen:
// reading 0 or past N is a fault (std::out_of_range), never a quiet neighbour.
template <typename T, size_t N>
class OneBased {
 public:
  T& operator[](int i) { return values_.at(size_t(i) - 1); }
  const T& operator[](int i) const { return values_.at(size_t(i) - 1); }
  static constexpr int last() { return int(N); }

 private:
  std::array<T, N> values_{};
};

}  // namespace desktop
