#pragma once
// A fresh temporary folder, removed with everything in it at the end, and whole host files read
// and written byte for byte: what the tests, the benchmarks and the monkey set up drives with.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/os/host_file.h"
#include "platform/os/unique_fd.h"

namespace os {

// `prefix` + six random letters and digits: "o" gives a name that is valid for DOS as well.
// Throws std::system_error when no folder can be made.
inline std::filesystem::path make_temp_dir(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  return pattern;
}

// Writes `bytes` as they are (no line-end translation), making the folders on the way.
inline void write_host_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd) write_all(fd.get(), bytes);
}

// The whole file, byte for byte; empty when it cannot be read.
inline std::string read_host_file(const std::filesystem::path& path) {
  std::error_code unread;
  return read_whole_file(path, unread);
}

class TempDir {
 public:
  explicit TempDir(const char* prefix) : path_(make_temp_dir(prefix)) {}
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace os
