#pragma once
#include <stdexcept>
#include <string>

namespace dos {

// The error numbers failures carry, as the programs report them.
enum class Err : int {
  syntax = 2,
  return_without_call = 3,
  out_of_data = 4,
  illegal_function_call = 5,
  overflow = 6,
  out_of_memory = 7,
  subscript_out_of_range = 9,
  duplicate_definition = 10,
  division_by_zero = 11,
  type_mismatch = 13,
  out_of_string_space = 14,
  string_formula_too_complex = 16,
  no_resume = 19,
  resume_without_error = 20,
  device_timeout = 24,
  device_fault = 25,
  out_of_paper = 27,
  case_else_expected = 39,
  variable_required = 40,
  field_overflow = 50,
  internal_error = 51,
  bad_file_name_or_number = 52,
  file_not_found = 53,
  bad_file_mode = 54,
  file_already_open = 55,
  field_statement_active = 56,
  device_io_error = 57,
  file_already_exists = 58,
  bad_record_length = 59,
  disk_full = 61,
  input_past_end = 62,
  bad_record_number = 63,
  bad_file_name = 64,
  too_many_files = 67,
  device_unavailable = 68,
  communication_buffer_overflow = 69,
  permission_denied = 70,
  disk_not_ready = 71,
  disk_media_error = 72,
  advanced_feature_unavailable = 73,
  rename_across_disks = 74,
  path_file_access_error = 75,
  path_not_found = 76,
};

// A failure of an operation. It abandons the operation; the program's error route decides.
class Error : public std::runtime_error {
 public:
  explicit Error(Err code, const std::string& what = {})
      : std::runtime_error(what.empty() ? describe(code) : what), code_(code) {}
  Err code() const { return code_; }
  int number() const { return int(code_); }

  static std::string describe(Err code);

 private:
  Err code_;
};

// Ends the running program with an exit code (thrown by the exit operation, caught by the
// program loader).
struct ProgramExit {
  int code = 0;
};

}  // namespace dos
