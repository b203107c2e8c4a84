/*
 * Keeps the open text files in a map from file number to file and directs each operation through
 * it. Reads go through the entry's field reader and writes go to its file; using one for the other
 * is a bad file mode. Numbers count up and are not handed out again after a close, so an old one
 * is reported as bad instead of reaching a newer file.
 */
#include "base/text_files.h"

#include "platform/dos/error.h"
#include "platform/dos/file.h"
#include "platform/dos/kernel.h"

namespace base {

// A file still open when it goes was never finished: the old one stays.
struct TextFiles::OpenFile {
  dos::File file;
  bool writing = false;
  std::unique_ptr<FieldReader> reader;
};

TextFiles::TextFiles(dos::Kernel& dos) : dos_(dos) {}

// Defined here because destroying the map's entries needs the complete OpenFile.
TextFiles::~TextFiles() = default;

FileId TextFiles::open_for_reading(std::string_view name) {
  auto file = std::make_unique<OpenFile>();
  file->file = dos::File::open(dos_, name, dos::Access::read);
  int handle = file->file.handle();
  dos::Kernel* dos = &dos_;
  // The reader holds only the kernel and the raw handle, so it must not outlive the file stored
  // beside it. The last argument is true for a disk file, false for a device.
  file->reader = std::make_unique<FieldReader>(
      [dos, handle](std::span<uint8_t> out) { return dos->read(handle, out); }, !dos_.is_device(handle));
  int number = next_number_++;
  files_.emplace(number, std::move(file));
  return FileId{number};
}

FileId TextFiles::create_for_writing(std::string_view name) {
  auto file = std::make_unique<OpenFile>();
  file->file = dos::File::create(dos_, name);
  file->writing = true;
  int number = next_number_++;
  files_.emplace(number, std::move(file));
  return FileId{number};
}

TextFiles::OpenFile& TextFiles::find(FileId file) {
  auto it = files_.find(int(file));
  if (it == files_.end()) throw dos::Error(dos::Err::bad_file_name_or_number);
  return *it->second;
}

FieldReader& TextFiles::reader(FileId file) {
  OpenFile& f = find(file);
  // Files being written have no reader, so this check must come before the dereference.
  if (f.writing) throw dos::Error(dos::Err::bad_file_mode);
  return *f.reader;
}

std::string TextFiles::read_text(FileId file) { return reader(file).read_text(); }
Number TextFiles::read_number(FileId file) { return reader(file).read_number(); }
std::string TextFiles::read_line(FileId file) { return reader(file).read_line(); }
bool TextFiles::end_of_file(FileId file) { return reader(file).at_end(); }

void TextFiles::write(FileId file, std::string_view bytes) {
  OpenFile& f = find(file);
  if (!f.writing) throw dos::Error(dos::Err::bad_file_mode);
  try {
    f.file.write(bytes);
  } catch (...) {
    // The file can no longer be finished: give it up so the old one stays whole.
    files_.erase(int(file));
    throw;
  }
}

void TextFiles::write_plain_line(FileId file, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  write(file, line);
}

void TextFiles::write_quoted_line(FileId file, std::initializer_list<Field> fields) {
  write_quoted_line(file, std::span<const Field>(fields.begin(), fields.size()));
}

void TextFiles::write_quoted_line(FileId file, std::span<const Field> fields) {
  find(file);  // a bad file number is reported before a bad field
  // The line is built before write() is entered, so a bad field leaves the file open, unlike a
  // failed write.
  write(file, quoted_field_line(fields));
}

void TextFiles::close(FileId file) {
  auto it = files_.find(int(file));
  if (it == files_.end()) throw dos::Error(dos::Err::bad_file_name_or_number);
  // The entry leaves the table before the file is closed, so the number is gone even if closing
  // throws. close_all() relies on this to reach an empty table.
  std::unique_ptr<OpenFile> f = std::move(it->second);
  files_.erase(it);
  f->file.close();
}

void TextFiles::close_all() {
  // Every file is closed even when one of them fails; the first failure is reported.
  std::exception_ptr first;
  while (!files_.empty()) {
    try {
      close(FileId{files_.begin()->first});
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace base
