#pragma once
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/field_reader.h"
#include "base/numbers.h"
#include "base/quoted_line.h"

namespace dos {
class Kernel;
}

namespace base {

// A file number of the program, as its text-file operations name open files.
enum class FileId : int {};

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
