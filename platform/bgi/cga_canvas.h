#pragma once
#include <cstdint>

#include "platform/pc/cga_layout.h"
#include "platform/pc/memory.h"

namespace bgi {

// The 640x200 two-colour picture in CGA screen memory at B800:0000: even rows in the first
// bank, odd rows 0x2000 further on, 80 bytes a row, the leftmost pixel in the top bit.
// Points outside the screen are ignored, so nothing ever lands in the bytes between rows or
// wraps onto the next row.
class CgaCanvas {
 public:
  static constexpr int kWidth = pc::cga::kWidth;
  static constexpr int kHeight = pc::cga::kHeight;
  static constexpr uint32_t kBytes = pc::cga::kMemorySize;

  explicit CgaCanvas(pc::Memory& memory) : memory_(memory) {}

  static constexpr bool on_screen(int64_t x, int64_t y) {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
  }
  static constexpr uint16_t byte_offset(int x, int y) { return uint16_t(pc::cga::pixel_offset(x, y)); }
  static constexpr uint8_t bit_mask(int x) { return pc::cga::pixel_mask(x); }

  void put_pixel(int64_t x, int64_t y, int colour);
  // Zeroes all 16 KiB, the bytes that hold no pixel included.
  void clear();

 private:
  pc::Memory& memory_;
};

}  // namespace bgi
