#pragma once
#include <cstdint>

namespace base::cga {

// The 640x200 two-colour screen in CGA memory: even rows in the first bank, odd rows in the
// second, 80 bytes a row, the leftmost pixel in the most significant bit.
constexpr int kWidth = 640;
constexpr int kHeight = 200;
constexpr int kBytesPerRow = 80;
constexpr uint16_t kSegment = 0xB800;
constexpr uint32_t kMemorySize = 0x4000;
constexpr uint32_t kBankSize = 0x2000;
// Each bank ends in 192 bytes that hold no pixel (0x1F40..0x1FFF, 0x3F40..0x3FFF).
constexpr uint32_t kBankPixelBytes = 0x1F40;

constexpr bool on_screen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
constexpr uint32_t pixel_offset(int x, int y) {
  return kBankSize * uint32_t(y % 2) + uint32_t(kBytesPerRow * (y / 2) + x / 8);
}
constexpr uint8_t pixel_mask(int x) { return uint8_t(0x80 >> (x % 8)); }

}  // namespace base::cga
