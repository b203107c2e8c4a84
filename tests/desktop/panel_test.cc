// The dialog panel that Setup, Print, the time dialog and the help menu are drawn on.
#include "desktop/panel.h"

#include "base/graphics.h"
#include "platform/pc/bios_numbers.h"
#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

// On a white screen: the white frame (10 pixels at the sides, 5 at the top and bottom), the
// black inside, and the black shadow 10 pixels to the right and 5 below, offset from the frame.
TEST(Panel, FrameInsideAndShadowOfTheFourDialogs) {
  struct Case {
    float left, right, top, bottom;
    int t, b;  // the pixel rows of top and bottom
  };
  for (Case c : {Case{120, 520, 160, 346, 66, 144},
                 {120, 570, 170, 266, 70, 110},
                 {120, 520, 148, 258, 61, 107},
                 {125, 540, 100, 352, 41, 146}}) {
    DesktopRig rig;
    pc::Regs r;
    r.ax = 6;
    rig.machine_.int86(pc::bios::kVideoInterrupt, r);
    base::Graphics g(rig.machine_);
    g.filled_box(0, 0, 639, 199, 1);
    desktop::draw_panel(g, c.left, c.right, c.top, c.bottom);
    int l = int(c.left), rt = int(c.right);
    struct Probe {
      int x, y, white;
      const char* what;
    };
    for (Probe p : {Probe{l, c.t, 1, "frame top left"},
                    {rt, c.b, 1, "frame bottom right"},
                    {l + 9, c.t + 5, 1, "left side"},
                    {l + 10, c.t + 4, 1, "top side"},
                    {l + 10, c.t + 5, 0, "inside top left"},
                    {rt - 10, c.b - 5, 0, "inside bottom right"},
                    {rt - 9, c.b - 5, 1, "right side"},
                    {rt - 10, c.b - 4, 1, "bottom side"},
                    {l - 1, c.t, 1, "left of the panel"},
                    {l, c.t - 1, 1, "above the panel"},
                    {rt + 1, c.t + 9, 1, "beside the top, above the shadow"},
                    {rt + 1, c.t + 10, 0, "shadow's top"},
                    {rt + 10, c.b + 5, 0, "shadow's bottom right"},
                    {rt + 11, c.b, 1, "right of the shadow"},
                    {l + 9, c.b + 1, 1, "under the frame, left of the shadow"},
                    {l + 10, c.b + 1, 0, "shadow under the frame"},
                    {l + 10, c.b + 6, 1, "under the shadow"}})
      EXPECT_EQ(rig.pixel(p.x, p.y), p.white) << p.what << " of " << c.left << "," << c.top;
  }
}

}  // namespace
}  // namespace desktop_test
