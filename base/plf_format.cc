#include "base/name_checks.h"
#include "base/numbers.h"
#include "base/plf.h"
#include "base/quoted_line.h"
#include "platform/dos/error.h"

namespace base {

std::array<std::string*, PlfRecord::kFields> PlfRecord::fields() {
  return {&description, &program_type, &icon_name,  &drive,          &directory,
          &file_name,   &position_x,   &position_y, &disk_to_request};
}

std::array<const std::string*, PlfRecord::kFields> PlfRecord::fields() const {
  return {&description, &program_type, &icon_name,  &drive,          &directory,
          &file_name,   &position_x,   &position_y, &disk_to_request};
}

std::string plf_path(std::string_view item_name, std::string_view extension) {
  if (item_name.empty() || item_name.find_first_of("\\/:") != std::string_view::npos ||
      is_device_name(item_name))
    throw dos::Error(dos::Err::bad_file_name);
  std::string path = "\\TOLVACGA\\PLF\\";
  path += item_name;
  path += extension;
  return path;
}

namespace {

void read_first_eight(FieldReader& in, PlfRecord& record) {
  auto fields = record.fields();
  for (size_t i = 0; i < 8; ++i) *fields[i] = in.read_text();
}

}  // namespace

PlfRecord parse_plf_first_eight(FieldReader& in) {
  PlfRecord record;
  read_first_eight(in, record);
  record.disk_to_request.clear();
  return record;
}

PlfRecord parse_plf_v2(FieldReader& in) {
  PlfRecord record;
  parse_plf_v2_into(in, record);
  return record;
}

void parse_plf_v2_into(FieldReader& in, PlfRecord& record) {
  read_first_eight(in, record);
  record.disk_to_request = in.read_text();
}

PlfRead parse_plf_any(FieldReader& in) {
  PlfRead result;
  read_first_eight(in, result.record);
  // A stray quote merges two fields of a newer record, which then ends after eight; its
  // positions are no longer numbers. Taken for an old record it would be rewritten for good
  // with every field shifted, so it is read as what it was: a record short of field 9.
  if (in.at_end() && !(is_number_text(result.record.position_x) && is_number_text(result.record.position_y)))
    throw dos::Error(dos::Err::input_past_end, "Record of eight fields without its positions");
  // Nor is one whose eighth field has text after its closing quote: a newer record that lost
  // the comma before field 9 ("1""A:"). No version ever wrote that, and taken for an old
  // record it would be rewritten for good with its disk request gone.
  if (in.at_end() && in.text_after_quote())
    throw dos::Error(dos::Err::input_past_end, "Record of eight fields with text after the last one");
  if (in.at_end()) {
    result.record.disk_to_request.clear();
    result.version = PlfVersion::v1;
  } else {
    result.record.disk_to_request = in.read_text();
    result.version = PlfVersion::v2;
  }
  return result;
}

std::string plf_line(const PlfRecord& record) {
  std::vector<Field> fields;
  for (const std::string* f : record.fields()) fields.emplace_back(*f);
  return quoted_field_line(fields);
}

}  // namespace base
