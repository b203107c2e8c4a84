/*
 * Joins the record parsers to DOS files: each reader opens the file and hands its fields to the
 * matching parser, which holds the format rules, and the writer stores the line made from a
 * record.
 */
#include "base/plf.h"

#include "base/whole_file.h"

namespace base {

PlfRecord read_plf_v2(dos::Kernel& dos, std::string_view path) {
  ReadFile file(dos, path);
  // Declared after the file, so the field reader is destroyed before it.
  FieldReader in = file.fields();
  return parse_plf_v2(in);
}

void read_plf_v2_into(dos::Kernel& dos, std::string_view path, PlfRecord& record) {
  ReadFile file(dos, path);
  FieldReader in = file.fields();
  parse_plf_v2_into(in, record);
}

PlfRead read_plf_any(dos::Kernel& dos, std::string_view path) {
  ReadFile file(dos, path);
  FieldReader in = file.fields();
  return parse_plf_any(in);
}

PlfRecord read_plf_first_eight(dos::Kernel& dos, std::string_view path) {
  ReadFile file(dos, path);
  FieldReader in = file.fields();
  return parse_plf_first_eight(in);
}

void write_plf(dos::Kernel& dos, std::string_view path, const PlfRecord& record) {
  // The line is made (and checked) before the file is created.
  write_whole_file(dos, path, plf_line(record));
}

}  // namespace base
