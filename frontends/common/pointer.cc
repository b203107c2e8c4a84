#include "frontends/common/pointer.h"

#include <cstddef>

namespace frontends {

namespace {

// 'X' outline, '.' fill, ' ' picture shows through; the hot spot is the top-left corner.
constexpr const char* kArrow[] = {
    "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
    "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
    "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     XXXX  ",
};
constexpr uint32_t kOutline = 0x000000;

// The reverse of a pixel on a monitor whose white is `white`: each channel from its full
// brightness down. A monochrome tube shows a colour's brightness in its own colour, and the
// reverse of a colour has the opposite brightness, so this stays the tube's colour.
uint32_t reversed(uint32_t p, uint32_t white) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t full = (white >> shift) & 0xFF, now = (p >> shift) & 0xFF;
    out |= (now < full ? full - now : 0) << shift;
  }
  return out;
}

}  // namespace

void draw_pointer(std::vector<uint32_t>& frame, int width, int height, int x, int y, bool text_mode,
                  uint32_t white) {
  if (width <= 0 || height <= 0 || frame.size() < size_t(width) * size_t(height)) return;
  // The driver's 640x200 space spread over the picture, whatever its size.
  int px = x * width / 640;
  int py = y * height / 200;
  if (text_mode) {
    int cell_w = width / 80, cell_h = height / 25;
    int cx = px / cell_w * cell_w, cy = py / cell_h * cell_h;
    for (int j = cy; j < cy + cell_h && j < height; ++j)
      for (int i = cx; i < cx + cell_w && i < width; ++i) {
        uint32_t& p = frame[size_t(j) * size_t(width) + size_t(i)];
        p = reversed(p, white);
      }
    return;
  }
  for (int row = 0; row < int(sizeof kArrow / sizeof kArrow[0]); ++row)
    for (int col = 0; kArrow[row][col]; ++col) {
      char c = kArrow[row][col];
      int i = px + col, j = py + row;
      if (c == ' ' || i >= width || j >= height) continue;
      frame[size_t(j) * size_t(width) + size_t(i)] = c == 'X' ? kOutline : white;
    }
}

}  // namespace frontends
