#pragma once
// A kernel file handle that its owner cannot leave open: the destructor gives the handle back
// however the operation ends. A file being created that was not closed on purpose is dropped
// then, so the old file stays whole, as a failure part way should leave it.
#include <span>
#include <string_view>
#include <utility>

#include "platform/dos/kernel.h"

namespace dos {

class File {
 public:
  File() = default;
  File(Kernel& dos, int handle) : dos_(&dos), handle_(handle) {}
  static File open(Kernel& dos, std::string_view name, Access access) {
    return {dos, dos.open(name, access)};
  }
  static File create(Kernel& dos, std::string_view name) { return {dos, dos.create(name)}; }
  static File append(Kernel& dos, std::string_view name) { return {dos, dos.open_append(name)}; }

  ~File() { abandon(); }
  File(File&& other) noexcept : dos_(other.dos_), handle_(std::exchange(other.handle_, -1)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      abandon();
      dos_ = other.dos_;
      handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool is_open() const { return handle_ >= 0; }
  int handle() const { return handle_; }

  size_t read(std::span<uint8_t> out) { return dos_->read(handle_, out); }
  void write(std::span<const uint8_t> data) { dos_->write(handle_, data); }
  void write(std::string_view text) { dos_->write(handle_, text); }
  int64_t seek(int64_t offset, Whence whence) { return dos_->seek(handle_, offset, whence); }

  // Closes on purpose: a created file takes its name now, and a failure to write it whole is
  // thrown (the handle is given back all the same).
  void close() { dos_->close(std::exchange(handle_, -1)); }
  // Gives the handle back without a word: new content is dropped, a failure is not reported.
  void abandon() noexcept {
    if (handle_ < 0) return;
    try {
      dos_->abandon(std::exchange(handle_, -1));
    } catch (...) {
    }
  }

 private:
  Kernel* dos_ = nullptr;
  int handle_ = -1;
};

}  // namespace dos
