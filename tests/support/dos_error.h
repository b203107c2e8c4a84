#pragma once
// The DOS error number a piece of code fails with, 0 when it succeeds.
#include <functional>

#include "platform/dos/error.h"

namespace support {

inline int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const dos::Error& e) {
    return e.number();
  }
  return 0;
}

}  // namespace support
