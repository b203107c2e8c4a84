#include "base/whole_file.h"

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"

namespace base {

ReadFile::ReadFile(dos::Kernel& dos, std::string_view name)
    : dos_(dos), file_(dos::File::open(dos, name, dos::Access::read)) {}

FieldReader ReadFile::fields() {
  dos::Kernel* dos = &dos_;
  int handle = file_.handle();
  // The kernel fills a read from a file unless the file ends; a device may give less at any time.
  return FieldReader([dos, handle](std::span<uint8_t> out) { return dos->read(handle, out); },
                     !dos->is_device(handle));
}

void write_whole_file(dos::Kernel& dos, std::string_view name, std::string_view bytes) {
  dos::File file = dos::File::create(dos, name);
  file.write(bytes);
  file.close();
}

}  // namespace base
