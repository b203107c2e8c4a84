#pragma once
#include <array>
#include <optional>

#include "base/numbers.h"
#include "screenbuild/icon_file.h"

namespace base {
class Graphics;
}

namespace screenbuild {

struct Origin {
  int x = 0;
  int y = 0;
};

// The pixel origins of the grid values a PLF names: columns 1..9 at 70k - 60 and 10 just off
// the right edge, rows 1..4 and the bottom row 5; value 0 is the top left corner.
class PositionTables {
 public:
  static PositionTables set_up();

  // The origin of grid value (x, y), rounded halves to even first; none for a value the tables
  // have no entry for (x outside 0..10, y outside 0..5).
  std::optional<Origin> origin(base::Number x, base::Number y) const;

  std::array<int, 11> column_origin{};
  std::array<int, 6> row_origin{};
};

// The icon with its frame at the grid position: a white frame with two-pixel sides and one-pixel
// top and bottom around a black field, the icon one pixel in from its left and two down from
// its top. A position the tables do not hold draws nothing.
void draw_icon(base::Graphics& graphics, const PositionTables& positions, const IconPixels& pixels,
               base::Number x, base::Number y);

// The status box of the bottom row, drawn after the icons so it covers row-5 items in
// columns 3 to 6.
void draw_status_box(base::Graphics& graphics);

}  // namespace screenbuild
