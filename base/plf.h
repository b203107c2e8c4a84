#pragma once
#include <array>
#include <string>
#include <string_view>

#include "base/field_reader.h"

namespace dos {
class Kernel;
}

namespace base {

// A program loading file: nine text fields, in this order in every file.
struct PlfRecord {
  std::string description;
  std::string program_type = "DOS";
  std::string icon_name;
  std::string drive = "c:";
  std::string directory = "\\";
  std::string file_name;
  std::string position_x = "0";
  std::string position_y = "0";
  std::string disk_to_request = "NONE";

  static constexpr int kFields = 9;
  std::array<std::string*, kFields> fields();
  std::array<const std::string*, kFields> fields() const;
  friend bool operator==(const PlfRecord&, const PlfRecord&) = default;
};

// Version 1 files hold the first eight fields only; the version is told by the count alone.
enum class PlfVersion { v1 = 1, v2 = 2 };

struct PlfRead {
  PlfRecord record;  // disk_to_request is empty for a version 1 file
  PlfVersion version = PlfVersion::v2;
};

// "\TOLVACGA\PLF\" + name + extension. The kernel finds the file whatever the case of its
// name. A name that is empty, holds a path (\ / :) or is a device (CON, CON.X) is a bad file
// name (error 64): records always come from the one folder, and always from a file.
std::string plf_path(std::string_view item_name, std::string_view extension = ".PLF");

// All nine fields; a file that ends after field 8 fails with error 62.
PlfRecord read_plf_v2(dos::Kernel& dos, std::string_view path);
// The same, read into `record` field by field: a read that fails part way leaves the fields
// read so far in it, and the rest as they were.
void read_plf_v2_into(dos::Kernel& dos, std::string_view path, PlfRecord& record);
// Fields 1 to 8, then field 9 when the file holds one. A file that ends after field 8 is
// version 1 only when fields 7 and 8 are numbers; any other fails with error 62.
PlfRead read_plf_any(dos::Kernel& dos, std::string_view path);
// Fields 1 to 8; field 9 is never read (left empty).
PlfRecord read_plf_first_eight(dos::Kernel& dos, std::string_view path);
// Creates or replaces the file with the one quoted-field line of the nine fields. A field
// holding a double quote or a line break cannot be stored: error 5, and nothing is written.
void write_plf(dos::Kernel& dos, std::string_view path, const PlfRecord& record);

// The readers' rules over any field source (files, fuzzing).
PlfRecord parse_plf_v2(FieldReader& in);
void parse_plf_v2_into(FieldReader& in, PlfRecord& record);
PlfRead parse_plf_any(FieldReader& in);
PlfRecord parse_plf_first_eight(FieldReader& in);
// The exact bytes write_plf writes.
std::string plf_line(const PlfRecord& record);

}  // namespace base
