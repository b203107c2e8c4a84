#pragma once
#include <string_view>

#include "base/field_reader.h"
#include "platform/dos/file.h"

namespace base {

// A file opened for reading for the length of one whole-file operation; closed however the
// operation ends.
class ReadFile {
 public:
  ReadFile(dos::Kernel& dos, std::string_view name);

  int handle() const { return file_.handle(); }
  FieldReader fields();

 private:
  dos::Kernel& dos_;
  dos::File file_;
};

// Creates the file, writes the bytes and closes it, so that it replaces any old file only when
// it is complete; on a failure part way the new content is abandoned and the old file stays.
void write_whole_file(dos::Kernel& dos, std::string_view name, std::string_view bytes);

}  // namespace base
