#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "base/numbers.h"

namespace pc {
class Machine;
}

namespace base {

// Drawing on the 640x200 two-colour graphics screen, straight into CGA memory at B800:0000.
// Colour 0 is black, every other value white. Coordinates and colours are rounded halves to
// even; whatever falls outside the screen is not drawn and nothing wraps. Drawing while the
// graphics screen is not active is an illegal function call (error 5).
class Graphics {
 public:
  explicit Graphics(pc::Machine& machine) : machine_(machine) {}

  // Vertical radius = horizontal radius x aspect; this one makes a circle look round here.
  static constexpr Number kDefaultAspect = 107.0f / 256.0f;

  bool active() const;  // the BIOS video mode is the 640x200 graphics mode

  void set_pixel(Number x, Number y, Number colour);
  bool pixel(int x, int y) const;  // white? (false outside the screen)

  // A one-pixel line. With a style the pixels are walked from the end with the smaller x (a
  // vertical line from its first end) and the k-th one is painted only when bit 15 - (k mod 16)
  // of the style is 1; the others are left as they are.
  void line(Number x1, Number y1, Number x2, Number y2, Number colour,
            std::optional<uint16_t> style = std::nullopt);
  // The four one-pixel sides of the rectangle with these corners (both included).
  void box(Number x1, Number y1, Number x2, Number y2, Number colour);
  void filled_box(Number x1, Number y1, Number x2, Number y2, Number colour);
  void ellipse(Number cx, Number cy, Number radius, Number colour, Number aspect = kDefaultAspect);
  // Flood fill (4-connected) from the start pixel over every pixel that is not of the border
  // colour, painting it; a start on the border colour or off the screen paints nothing.
  void fill(Number x, Number y, Number paint, Number border);

  // Text cells of the 80x25 grid (row and column from 1): paints the whole 8x8 cell, glyph
  // pixels white, the others black.
  void paint_cell(int row, int column, std::span<const uint8_t, 8> glyph_rows);
  // Zeroes all of CGA memory, the bytes that hold no pixel included.
  void clear();

 private:
  void require_active() const;
  void plot(int x, int y, bool white);

  pc::Machine& machine_;
};

}  // namespace base
