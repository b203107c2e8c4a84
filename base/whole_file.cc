#include "base/whole_file.h"

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"

namespace base {

ReadFile::ReadFile(dos::Kernel& dos, std::string_view name)
    : dos_(dos), handle_(dos.open(name, dos::Access::read)) {}

ReadFile::~ReadFile() {
  try {
    dos_.close(handle_);
  } catch (const dos::Error&) {
  }
}

FieldReader ReadFile::fields() {
  dos::Kernel* dos = &dos_;
  int handle = handle_;
  // The kernel fills a read from a file unless the file ends; a device may give less at any time.
  return FieldReader([dos, handle](std::span<uint8_t> out) { return dos->read(handle, out); },
                     !dos->is_device(handle));
}

void write_whole_file(dos::Kernel& dos, std::string_view name, std::string_view bytes) {
  int handle = dos.create(name);
  try {
    dos.write(handle, bytes);
  } catch (...) {
    try {
      dos.abandon(handle);
    } catch (const dos::Error&) {
    }
    throw;
  }
  dos.close(handle);
}

}  // namespace base
