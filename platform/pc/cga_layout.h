#pragma once
#include <cstdint>

#include "platform/pc/address.h"

namespace pc::cga {

// CGA screen memory: 16 KiB at B800:0000. In the graphics modes even pixel rows lie in the
// first 8 KiB bank and odd rows in the second, 80 bytes a row, the leftmost pixel in the most
// significant bit (two bits a pixel at 320x200). Every program, the BIOS, the graphics kernel
// and the adapter itself lay the picture out through these.
constexpr uint16_t kSegment = kCgaSegment;
constexpr uint32_t kMemorySize = 0x4000;
constexpr uint32_t kBankSize = 0x2000;
constexpr int kWidth = 640;
constexpr int kHeight = 200;
constexpr int kBytesPerRow = 80;
// Each bank ends in 192 bytes that hold no pixel (0x1F40..0x1FFF, 0x3F40..0x3FFF).
constexpr uint32_t kBankPixelBytes = 0x1F40;

constexpr bool on_screen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
// Where pixel row y begins.
constexpr uint32_t row_offset(int y) {
  return kBankSize * uint32_t(y % 2) + uint32_t(kBytesPerRow * (y / 2));
}
// Byte `byte` (0-79) of pixel row y.
constexpr uint32_t byte_offset(int y, int byte) { return row_offset(y) + uint32_t(byte); }
// The byte holding pixel (x, y) of the 640x200 two-colour picture, and its bit.
constexpr uint32_t pixel_offset(int x, int y) { return byte_offset(y, x / 8); }
constexpr uint8_t pixel_mask(int x) { return uint8_t(0x80 >> (x % 8)); }

}  // namespace pc::cga
