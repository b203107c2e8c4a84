#pragma once
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/field_reader.h"
#include "base/numbers.h"

namespace dos {
class Kernel;
}

namespace base {

// A file number of the program, as its text-file operations name open files.
enum class FileId : int {};

// One field of a quoted-field line: a text (written in double quotes) or a number (written in
// its shortest form).
using Field = std::variant<std::string, Number>;

// Quoted-field line: fields separated by one comma, texts in double quotes, numbers in their
// shortest form, then CR LF. A text holding a double quote or a line break cannot be read back
// and is refused (error 5).
std::string quoted_field_line(std::span<const Field> fields);
// Throws error 5 when a text could not be stored in a quoted field.
void check_quotable(std::string_view text);

// The program's open sequential text files. A file created for writing replaces the old one
// only when it is closed complete: a failed write abandons it (the old file stays whole and
// the file number is closed), and so does the end of the table with the file still open.
class TextFiles {
 public:
  explicit TextFiles(dos::Kernel& dos);
  ~TextFiles();
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  FileId open_for_reading(std::string_view name);
  FileId create_for_writing(std::string_view name);

  std::string read_text(FileId file);
  Number read_number(FileId file);
  std::string read_line(FileId file);
  bool end_of_file(FileId file);

  // Plain line: the text as it stands (numbers already in the console number format), CR LF.
  void write_plain_line(FileId file, std::string_view text);
  void write_quoted_line(FileId file, std::initializer_list<Field> fields);
  void write_quoted_line(FileId file, std::span<const Field> fields);

  // Closing a file created for writing is what puts it in place of the old one.
  void close(FileId file);
  void close_all();
  bool any_open() const { return !files_.empty(); }

 private:
  struct OpenFile;
  OpenFile& find(FileId file);
  FieldReader& reader(FileId file);
  void write(FileId file, std::string_view bytes);

  dos::Kernel& dos_;
  std::map<int, std::unique_ptr<OpenFile>> files_;
  int next_number_ = 1;
};

}  // namespace base
