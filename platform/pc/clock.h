#pragma once
#include <chrono>
#include <cstdint>

namespace pc {

// The machine's one time base: microseconds since power-on. In a window it follows the host's
// steady clock; in the headless runner it is virtual and moves only when told to, so timed
// behaviour is tested instantly and exactly.
class Clock {
 public:
  static Clock real_time() { return Clock(false); }
  static Clock virtual_time() { return Clock(true); }

  bool is_virtual() const { return virtual_; }
  int64_t now_us() const {
    if (virtual_) return virtual_now_us_;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
        .count();
  }
  // Moves virtual time forward; real time moves by itself.
  void advance_us(int64_t delta_us) {
    if (virtual_ && delta_us > 0) virtual_now_us_ += delta_us;
  }

 private:
  explicit Clock(bool is_virtual) : virtual_(is_virtual), start_(std::chrono::steady_clock::now()) {}
  bool virtual_;
  std::chrono::steady_clock::time_point start_;
  int64_t virtual_now_us_ = 0;
};

}  // namespace pc
