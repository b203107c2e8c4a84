#pragma once
#include <array>
#include <cstdint>

namespace desktop {

// The icon grid: column i (1..9) has its icon area's left edge at 10 + 70 (i - 1); rows 1 to 5
// have their top edges at 30, 60, 90, 120 and 167 (the bottom row sits lower, under the status
// box). Index 10 of the columns is set and never used.
constexpr int cell_left(int i) { return 10 + 70 * (i - 1); }
constexpr int cell_top(int j) {
  constexpr std::array<int, 6> kTops = {0, 30, 60, 90, 120, 167};
  return kTops[j];
}

// The cursor box of a cell, corners included.
struct BoxCorners {
  int left, top, right, bottom;
};
constexpr BoxCorners cursor_box(int cell_x, int cell_y) {
  return {cell_x - 5, cell_y - 4, cell_x - 5 + 61, cell_y + 24};
}

// A white dotted line that puts back the checkerboard (white where x + y is odd) along one
// side of an erased box.
struct DottedLine {
  int x1, y1, x2, y2;
  uint16_t style;
};

// Left edges lie on odd x and right edges on even x; the tops of rows 1 to 4 on even y, the
// top of row 5 on odd y. The start points and patterns are chosen so that each line sets
// exactly its pixels with x + y odd. On rows 1 to 4 the sides reach past the corners (two rows
// above and one below on the left, one above and one below on the right).
constexpr std::array<DottedLine, 4> checkerboard_lines(BoxCorners b, bool bottom_row) {
  if (bottom_row) {
    return {{{b.left, b.top, b.right, b.top, 0x5555},
             {b.left, b.bottom, b.right, b.bottom, 0x5555},
             {b.left, b.top, b.left, b.bottom, 0x5555},
             {b.right, b.top, b.right, b.bottom, 0xAAAA}}};
  }
  return {{{b.left, b.top, b.right, b.top, 0xAAAA},
           {b.left, b.bottom, b.right, b.bottom, 0xAAAA},
           {b.left, b.top - 2, b.left, b.bottom + 1, 0xAAAA},
           {b.right, b.top - 1, b.right, b.bottom + 1, 0xAAAA}}};
}

}  // namespace desktop
