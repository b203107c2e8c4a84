/*
 * Turns a dos::Error into the text to show for it, choosing by error code and falling back on the
 * error's own what() for a code without a case, such as device_io_error.
 */
#include "platform/command/messages.h"

namespace command::msg {

std::string for_error(const dos::Error& error) {
  switch (error.code()) {
    case dos::Err::file_not_found:
      return std::string(kFileNotFound);
    case dos::Err::path_not_found:
      return std::string(kPathNotFound);
    case dos::Err::bad_file_name:
      return std::string(kFileNotFound);
    case dos::Err::permission_denied:
      return std::string(kAccessDenied);
    case dos::Err::disk_full:
      return std::string(kInsufficientDisk);
    case dos::Err::too_many_files:
      return "Too many files open";
    case dos::Err::out_of_memory:
      return "Insufficient memory";
    case dos::Err::device_fault:
      // Worded without the device name that kWriteFault leaves room for at its end.
      return "Write fault error writing device";
    case dos::Err::device_timeout:
      return "Device timeout";
    case dos::Err::device_unavailable:
      return "Device unavailable";
    default:
      return error.what();
  }
}

}  // namespace command::msg
