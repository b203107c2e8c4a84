/*
 * Changes one pixel of CGA screen memory by reading the byte that holds it, setting or clearing
 * its bit and writing the byte back, so neighbouring pixels survive.
 */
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

void CgaCanvas::clear() { memory_.fill(pc::linear(pc::kCgaSegment, 0), kBytes, 0); }

}  // namespace bgi
