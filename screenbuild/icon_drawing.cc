/*
 * Turns a PLF's grid values into a pixel origin and paints a framed icon there. The tables must
 * come from set_up, since default ones put every valid position at (0, 0). The status box uses
 * fixed pixels instead.
 */
#include "screenbuild/icon_drawing.h"

#include "base/graphics.h"

namespace screenbuild {

PositionTables PositionTables::set_up() {
  PositionTables t;
  t.column_origin[0] = 0;
  for (int k = 1; k <= 10; ++k) t.column_origin[size_t(k)] = 70 * k - 60;
  t.row_origin = {0, 30, 60, 90, 120, 167};
  return t;
}

std::optional<Origin> PositionTables::origin(base::Number x, base::Number y) const {
  // Rounding comes before the range check, so 10.5 becomes column 10 and is accepted, while 11 is
  // not.
  int column = base::round_half_even(x);
  int row = base::round_half_even(y);
  if (column < 0 || column >= int(column_origin.size()) || row < 0 || row >= int(row_origin.size()))
    return std::nullopt;
  return Origin{column_origin[size_t(column)], row_origin[size_t(row)]};
}

void draw_icon(base::Graphics& graphics, const PositionTables& positions, const IconPixels& pixels,
               base::Number x, base::Number y) {
  std::optional<Origin> origin = positions.origin(x, y);
  if (!origin) return;
  const int x0 = origin->x, y0 = origin->y;
  graphics.box(x0 - 2, y0 - 2, x0 + 53, y0 + 22, 1);
  // This fill blackens column x0 - 1, so the second outline has to follow it.
  graphics.filled_box(x0 - 1, y0 - 1, x0 + 52, y0 + 21, 0);
  // The second outline, one pixel in at the sides only, thickens them to two pixels.
  graphics.box(x0 - 1, y0 - 2, x0 + 52, y0 + 22, 1);
  for (int c = 1; c <= IconPixels::kColumns; ++c)
    for (int r = 1; r <= IconPixels::kRows; ++r)
      graphics.set_pixel(x0 + c, y0 + r, pixels.at(c, r));  // rounded there, halves to even
}

void draw_status_box(base::Graphics& graphics) {
  // Spans x 142 to 420, between column 2's frame, ending at 133, and column 7's, starting at 428.
  graphics.filled_box(142, 167, 420, 187, 0);
  graphics.box(142, 167, 420, 187, 1);
  graphics.box(143, 167, 419, 187, 1);
}

}  // namespace screenbuild
