/*
 * Supplies the default text for an error code, which the Error constructor uses whenever the
 * thrower passes an empty message; a message given by the thrower replaces it entirely.
 */
#include "platform/dos/error.h"

namespace dos {

std::string Error::describe(Err code) {
  switch (code) {
    case Err::syntax:
      return "Syntax error";
    case Err::illegal_function_call:
      return "Illegal function call";
    case Err::out_of_memory:
      return "Out of memory";
    case Err::bad_file_name_or_number:
      return "Bad file name or number";
    case Err::file_not_found:
      return "File not found";
    case Err::bad_file_mode:
      return "Bad file mode";
    case Err::file_already_open:
      return "File already open";
    case Err::device_io_error:
      return "Device I/O error";
    case Err::file_already_exists:
      return "File already exists";
    case Err::disk_full:
      return "Disk full";
    case Err::input_past_end:
      return "Input past end of file";
    case Err::bad_file_name:
      return "Bad file name";
    case Err::too_many_files:
      return "Too many files";
    case Err::device_unavailable:
      return "Device unavailable";
    case Err::permission_denied:
      return "Permission denied";
    case Err::disk_not_ready:
      return "Disk not ready";
    case Err::path_file_access_error:
      return "Path/File access error";
    case Err::path_not_found:
      return "Path not found";
    // Codes without a text of their own are shown by number: Err::overflow gives "Error 6". The
    // same goes for an integer cast to Err that matches no enumerator, so a string always comes
    // back.
    default:
      return "Error " + std::to_string(int(code));
  }
}

}  // namespace dos
