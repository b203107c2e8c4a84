#pragma once
#include <cstdint>
#include <vector>

namespace frontends {

// Draws the mouse pointer over a frame of 0xRRGGBB pixels (`width` x `height`), the way the
// mouse driver shows it: an arrow in graphics modes, a cell in reverse colours in text modes.
// (x, y) is the driver's position in 640x200 coordinates. `white` is white as the monitor shows
// it (its tube's colour on a monochrome one): the arrow is filled with it, and a text cell is
// reversed against it, so the pointer takes the picture's tint.
void draw_pointer(std::vector<uint32_t>& frame, int width, int height, int x, int y, bool text_mode,
                  uint32_t white = 0xFFFFFF);

}  // namespace frontends
