#include "platform/bgi/cga_canvas.h"

#include "platform/pc/address.h"

namespace bgi {

void CgaCanvas::put_pixel(int64_t x, int64_t y, int colour) {
  if (!on_screen(x, y)) return;
  uint32_t at = pc::linear(pc::kCgaSegment, byte_offset(int(x), int(y)));
  uint8_t byte = memory_.read8(at);
  uint8_t mask = bit_mask(int(x));
  memory_.write8(at, colour ? uint8_t(byte | mask) : uint8_t(byte & ~mask));
}

int CgaCanvas::get_pixel(int64_t x, int64_t y) const {
  if (!on_screen(x, y)) return 0;
  return (memory_.read8(pc::linear(pc::kCgaSegment, byte_offset(int(x), int(y)))) & bit_mask(int(x))) ? 1 : 0;
}

void CgaCanvas::clear() { memory_.fill(pc::linear(pc::kCgaSegment, 0), kBytes, 0); }

}  // namespace bgi
