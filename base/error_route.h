#pragma once
#include <exception>

namespace base {

// The one active error route of a program. Setting a route replaces the previous one; nothing
// is stacked or restored. The program's top-level catch reads current() and reports by it.
template <class Route>
class ErrorRoute {
 public:
  explicit ErrorRoute(Route initial) : current_(initial) {}
  void set(Route route) { current_ = route; }
  Route current() const { return current_; }

 private:
  Route current_;
};

// The error number a failure carries: a dos::Error's own, 7 (out of memory) for an allocation
// failure, 14 (out of string space) for a text grown too long, 51 (internal error) otherwise.
int error_number(const std::exception& failure);

}  // namespace base
