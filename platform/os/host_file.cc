/*
 * Reads, writes and copies host files through POSIX descriptors, going on after interrupted reads
 * and writes. The descriptor helpers leave a failure's reason in errno, which the functions taking
 * an error_code turn into one. The tree copy recurses through folders, stops at the first error
 * and passes file data block by block to the same write loop that callers can use directly.
 */
#include "platform/os/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "platform/os/unique_fd.h"

namespace os {

std::string read_whole_file(const std::filesystem::path& path) {
  std::error_code ec;
  std::string bytes = read_whole_file(path, ec);
  if (ec) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

std::string read_whole_file(const std::filesystem::path& path, std::error_code& ec) {
  ec.clear();
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    ec.assign(errno, std::generic_category());
    return {};
  }
  std::string bytes;
  constexpr size_t kBlock = 64 * 1024;
  for (;;) {
    // The string grows by a block before each read and is cut back to what arrived: with full
    // reads, 100 KiB goes to 64, then 100, and a read of 0 ends it.
    size_t have = bytes.size();
    bytes.resize(have + kBlock);
    ssize_t n = ::read(fd.get(), bytes.data() + have, kBlock);
    if (n < 0 && errno == EINTR) {
      bytes.resize(have);
      continue;
    }
    if (n < 0) {
      ec.assign(errno, std::generic_category());
      return {};
    }
    bytes.resize(have + size_t(n));
    if (n == 0) return bytes;
  }
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {  // no progress and no error: looping would never end
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

namespace {

bool copy_file(const std::filesystem::path& from, const std::filesystem::path& to, mode_t mode) {
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return false;
  // O_EXCL makes an existing target an error, so nothing is overwritten.
  UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!out) return false;
  char block[64 * 1024];
  for (;;) {
    ssize_t n = ::read(in.get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!write_all(out.get(), std::string_view(block, size_t(n)))) return false;
  }
  // Closed by hand to catch a write error that shows only at close; release() keeps the owner from
  // closing it again.
  return ::close(out.release()) == 0;
}

}  // namespace

void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  ec.clear();
  struct stat st;
  if (::stat(from.c_str(), &st) != 0) {
    ec.assign(errno, std::generic_category());
    return;
  }
  const mode_t mode = st.st_mode & 07777;
  if (S_ISREG(st.st_mode)) {
    if (!copy_file(from, to, mode)) ec.assign(errno, std::generic_category());
    return;
  }
  if (!S_ISDIR(st.st_mode)) {
    ec = std::make_error_code(std::errc::not_supported);
    return;
  }
  if (::mkdir(to.c_str(), mode) != 0) {
    ec.assign(errno, std::generic_category());
    return;
  }
  // Stepping with increment(ec) puts a failure in ec, which ends the loop, where ++ would throw.
  for (std::filesystem::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    copy_tree(it->path(), to / it->path().filename(), ec);
    if (ec) return;
  }
}

}  // namespace os
