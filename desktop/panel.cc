/*
 * Paints the panel as three filled boxes, each partly covering the one before, so their order
 * matters.
 */
#include "desktop/panel.h"

namespace desktop {

void draw_panel(base::Graphics& graphics, base::Number left, base::Number right, base::Number top,
                base::Number bottom) {
  // The fraction is dropped: 170 gives row 70.
  int t = int(top / 2.4f);
  int b = int(bottom / 2.4f);
  graphics.filled_box(left + 10, t + 10, right + 10, b + 5, 0);
  graphics.filled_box(left, t, right, b, 1);
  graphics.filled_box(left + 10, t + 5, right - 10, b - 5, 0);
}

}  // namespace desktop
