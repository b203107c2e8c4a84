/*
 * Maps a caught exception to an error number by its dynamic type, so derived classes count too; a
 * dos::Error is tested first and keeps its number.
 */
#include "base/error_route.h"

#include <new>
#include <stdexcept>

#include "platform/dos/error.h"

namespace base {

int error_number(const std::exception& failure) {
  if (auto* e = dynamic_cast<const dos::Error*>(&failure)) return e->number();
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return int(dos::Err::out_of_memory);
  if (dynamic_cast<const std::length_error*>(&failure)) return int(dos::Err::out_of_string_space);
  return int(dos::Err::internal_error);
}

}  // namespace base
