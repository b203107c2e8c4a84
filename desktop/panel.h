#pragma once
#include "base/graphics.h"
#include "base/numbers.h"

namespace desktop {

// A dialog panel: a white frame 10 pixels wide at the sides and 5 high at the top and bottom
// around a black inside, with a black shadow to the right and below. Left and right are pixel
// columns; top and bottom are given in units 2.4 times smaller than a pixel row (the screen's
// aspect) and converted here.
void draw_panel(base::Graphics& graphics, base::Number left, base::Number right, base::Number top,
                base::Number bottom);

}  // namespace desktop
