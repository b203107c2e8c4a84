/*
 * Builds and decodes the screen image header and cuts the payload out of a file's bytes, working
 * on buffers alone without opening files or touching the screen.
 */
#include <algorithm>

#include "base/screen_image.h"
#include "platform/dos/error.h"
#include "platform/pc/cga_layout.h"

namespace base {

std::array<uint8_t, kScreenImageHeader> screen_image_header() {
  return {0xFD, uint8_t(pc::cga::kSegment), uint8_t(pc::cga::kSegment >> 8), 0x00, 0x00, 0x00, 0x40};
}

size_t screen_image_length(std::span<const uint8_t> header) {
  // Low byte first: 00h, 40h gives 40h << 8 = 16384, while FFh, FFh gives 65535 and is cut to
  // 16384 below.
  size_t length = size_t(header[5]) | size_t(header[6]) << 8;
  // The header may announce more than the screen holds; never write past it.
  return std::min<size_t>(length, pc::cga::kMemorySize);
}

std::vector<uint8_t> screen_image_payload(std::span<const uint8_t> file) {
  if (file.size() < kScreenImageHeader) throw dos::Error(dos::Err::input_past_end);
  size_t length = screen_image_length(file.first(kScreenImageHeader));
  if (file.size() < kScreenImageHeader + length) throw dos::Error(dos::Err::input_past_end);
  auto payload = file.subspan(kScreenImageHeader, length);
  return {payload.begin(), payload.end()};
}

}  // namespace base
