/*
 * Turns pictures into PBM or PNG bytes, reads PBM back, and moves whole files to and from disk.
 * The encoders return strings and touch no file; write_file() takes such a string and either swaps
 * a finished temporary file into place or, for devices, FIFOs and links, writes into what is
 * there. Errors are reported by exceptions throughout, so a caller that gets a value back has a
 * complete one.
 */
#include "frontends/common/picture_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/os/host_file.h"

#ifdef TOLVA_HAVE_PNG
#include <png.h>
#endif

namespace frontends {

// Palette index 0 becomes 0 and every other index 1, so different colours become the same ink.
Bitmap to_bitmap(const pc::Picture& picture) {
  Bitmap b{picture.width, picture.height, {}};
  b.ink.resize(picture.pixels.size());
  for (size_t i = 0; i < picture.pixels.size(); ++i) b.ink[i] = picture.pixels[i] != 0;
  return b;
}

std::string encode_pbm(const Bitmap& bitmap) {
  std::string out = "P4\n" + std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + "\n";
  // Rows start on a byte boundary, the leftmost pixel in the high bit. A width of 10 gives (10 +
  // 7) / 8 = 2 bytes; pixel 9 is bit 0x40 of the second, and the six spare bits stay 0.
  size_t row_bytes = (size_t(bitmap.width) + 7) / 8;
  for (int y = 0; y < bitmap.height; ++y) {
    std::string row(row_bytes, '\0');
    for (int x = 0; x < bitmap.width; ++x) {
      if (!bitmap.ink[size_t(y) * size_t(bitmap.width) + size_t(x)])
        row[size_t(x) / 8] = char(uint8_t(row[size_t(x) / 8]) | (0x80 >> (x % 8)));
    }
    out += row;
  }
  return out;
}

namespace {

// A cursor over the file's bytes. It keeps a reference, so the string must outlive it, and `pos_`
// is open to decode_pbm, which starts it after the two-byte magic and later takes the raster's
// place from it.
class PbmReader {
 public:
  explicit PbmReader(const std::string& s) : s_(s) {}

  void skip_space_and_comments() {
    while (pos_ < s_.size()) {
      if (std::isspace(static_cast<unsigned char>(s_[pos_]))) {
        ++pos_;
      } else if (s_[pos_] == '#') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }
  int number() {
    skip_space_and_comments();
    size_t start = pos_;
    int64_t v = 0;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      v = v * 10 + (s_[pos_++] - '0');
      // Tested after each digit, so a long run of digits is refused before `v` could overflow.
      if (v > 100000) throw std::runtime_error("PBM size too large");
    }
    if (pos_ == start) throw std::runtime_error("PBM header is damaged");
    return int(v);
  }
  size_t pos_ = 0;
  const std::string& s_;
};

}  // namespace

Bitmap decode_pbm(const std::string& bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '1' && bytes[1] != '4'))
    throw std::runtime_error("not a PBM file");
  bool binary = bytes[1] == '4';
  PbmReader r(bytes);
  r.pos_ = 2;
  Bitmap b;
  b.width = r.number();
  b.height = r.number();
  if (b.width <= 0 || b.height <= 0) throw std::runtime_error("PBM size is zero");
  // The product is taken in 64 bits, as 100000 x 100000 does not fit an int, and is limited before
  // memory is set aside for the pixels.
  if (int64_t(b.width) * b.height > 4'000'000) throw std::runtime_error("PBM size too large");
  b.ink.assign(size_t(b.width) * size_t(b.height), 0);
  if (binary) {
    // Exactly one whitespace character separates the header from the raster.
    if (r.pos_ >= bytes.size() || !std::isspace(static_cast<unsigned char>(bytes[r.pos_])))
      throw std::runtime_error("PBM header is damaged");
    size_t at = r.pos_ + 1;
    size_t row_bytes = (size_t(b.width) + 7) / 8;
    // The check above left at least one byte at `pos_`, so `at` is at most the file's size and the
    // subtraction cannot wrap. Bytes after the raster are ignored.
    if (bytes.size() - at < row_bytes * size_t(b.height)) throw std::runtime_error("PBM file is cut short");
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        uint8_t byte = uint8_t(bytes[at + size_t(y) * row_bytes + size_t(x) / 8]);
        b.ink[size_t(y) * size_t(b.width) + size_t(x)] = (byte & (0x80 >> (x % 8))) ? 0 : 1;
      }
  } else {
    // Plain rasters are read one character a pixel, not as numbers, because the digits may stand
    // together: "0110" is four pixels, with ink 1, 0, 0, 1.
    for (size_t i = 0; i < b.ink.size(); ++i) {
      r.skip_space_and_comments();
      if (r.pos_ >= bytes.size()) throw std::runtime_error("PBM file is cut short");
      char c = bytes[r.pos_++];
      if (c != '0' && c != '1') throw std::runtime_error("PBM raster holds something other than 0 and 1");
      b.ink[i] = c == '1' ? 0 : 1;
    }
  }
  return b;
}

std::string encode_png(const pc::Picture& picture) {
#ifdef TOLVA_HAVE_PNG
  std::vector<uint8_t> rgb(picture.pixels.size() * 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    uint32_t c = pc::palette_rgb(picture.pixels[i]);
    rgb[3 * i] = uint8_t(c >> 16);
    rgb[3 * i + 1] = uint8_t(c >> 8);
    rgb[3 * i + 2] = uint8_t(c);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call has no buffer and just sets `size`; the second fills a string of that length. A
  // row stride of 0 means that rows follow one another without padding.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
    throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr))
    throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
  // The second call stores the number of bytes written in `size`, so the string is cut to it.
  out.resize(size);
  return out;
#else
  (void)picture;
  throw std::runtime_error("this build has no PNG support (libpng was not found); use .pbm");
#endif
}

namespace {

// Owns a file descriptor and closes it on every way out, exceptions included. Copying is ruled out
// because two owners would close the same number twice; close() gives up the number first, so the
// destructor does not close it again.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // The result of close, which is where some file systems report a failed write.
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

[[noreturn]] void cannot_write(const std::filesystem::path& path, const std::string& why) {
  throw std::runtime_error("cannot write " + path.string() + ": " + why);
}

// A device, a FIFO or what a link names is written into as it stands: renaming a new file over
// it would turn /dev/null into a regular file and cut the link.
void write_in_place(const std::filesystem::path& path, const std::string& bytes) {
  // Opened without waiting: a FIFO that nothing reads would hold the run for ever.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  // ENXIO is what a FIFO without a reader gives when opened for writing without waiting.
  if (fd.get() < 0) cannot_write(path, errno == ENXIO ? "nothing reads from it" : std::strerror(errno));
  // Waiting is turned back on once the file is open; otherwise a full pipe would fail the write
  // with EAGAIN instead of holding it until the reader catches up.
  int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) < 0)
    cannot_write(path, std::strerror(errno));
  if (!os::write_all(fd.get(), bytes)) cannot_write(path, std::strerror(errno));
  if (fd.close() != 0) cannot_write(path, std::strerror(errno));
}

}  // namespace

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  // lstat looks at a link itself, not its target, so a link to a regular file is also written in
  // place. If lstat fails, as for a new name, the path below creates the file.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) cannot_write(path, "it is a folder");
    return write_in_place(path, bytes);
  }
  // The temporary file is in the same folder, so the rename stays within one file system and
  // replaces the target in one step. The process id keeps two running programs from sharing a
  // name.
  std::filesystem::path temp = path;
  temp += ".tmp" + std::to_string(::getpid());
  {
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) throw std::runtime_error("cannot write " + path.string());
    // close() runs only after a complete write, and its result counts as well. The block ends
    // before the rename, so the file is closed by then.
    if (!os::write_all(fd.get(), bytes) || fd.close() != 0) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw std::runtime_error("cannot write " + path.string() + ": " + ec.message());
  }
}

std::string read_file(const std::filesystem::path& path) { return os::read_whole_file(path); }

}  // namespace frontends
