#include "base/screen_image.h"

#include <algorithm>

#include "base/cga_layout.h"
#include "base/whole_file.h"
#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/pc/memory.h"

namespace base {

namespace {

constexpr uint8_t kTypeByte = 0xFD;
constexpr size_t kLengthAt = 5;

uint32_t cga_base() { return pc::linear(cga::kSegment, 0); }

}  // namespace

std::array<uint8_t, kScreenImageHeader> screen_image_header() {
  return {kTypeByte, 0x00, uint8_t(cga::kSegment), uint8_t(cga::kSegment >> 8), 0x00, 0x00, 0x40};
}

void save_screen_image(dos::Kernel& dos, const pc::Memory& memory, std::string_view name) {
  std::string bytes(kScreenImageSize, '\0');
  auto header = screen_image_header();
  std::copy(header.begin(), header.end(), bytes.begin());
  memory.read_block(cga_base(), std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()) + kScreenImageHeader,
                                                   cga::kMemorySize));
  write_whole_file(dos, name, bytes);
}

namespace {

size_t length_to_copy(std::span<const uint8_t> header) {
  size_t length = size_t(header[kLengthAt]) | size_t(header[kLengthAt + 1]) << 8;
  // The header may announce more than the screen holds; never write past it.
  return std::min<size_t>(length, cga::kMemorySize);
}

}  // namespace

std::vector<uint8_t> screen_image_payload(std::span<const uint8_t> file) {
  if (file.size() < kScreenImageHeader) throw dos::Error(dos::Err::input_past_end);
  size_t length = length_to_copy(file.first(kScreenImageHeader));
  if (file.size() < kScreenImageHeader + length) throw dos::Error(dos::Err::input_past_end);
  auto payload = file.subspan(kScreenImageHeader, length);
  return {payload.begin(), payload.end()};
}

void load_screen_image(dos::Kernel& dos, pc::Memory& memory, std::string_view name) {
  ReadFile file(dos, name);
  // Read only the header and what it says to copy; the rest of a file is never looked at.
  std::vector<uint8_t> bytes(kScreenImageHeader);
  auto read_fully = [&](size_t from) {
    size_t done = from;
    while (done < bytes.size()) {
      size_t got = dos.read(file.handle(), std::span<uint8_t>(bytes).subspan(done));
      if (got == 0) break;
      done += got;
    }
    bytes.resize(done);
  };
  read_fully(0);
  if (bytes.size() == kScreenImageHeader) {
    bytes.resize(kScreenImageHeader + length_to_copy(bytes));
    read_fully(kScreenImageHeader);
  }
  std::vector<uint8_t> payload = screen_image_payload(bytes);
  memory.write_block(cga_base(), payload);
}

}  // namespace base
