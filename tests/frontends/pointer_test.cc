#ifdef TOLVA_HAVE_SDL
#include "frontends/common/pointer.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kGrey = 0xAAAAAA;

TEST(Pointer, GraphicsArrowHasItsHotSpotAtThePointerAndClipsAtTheEdges) {
  std::vector<uint32_t> frame(640 * 200, kGrey);
  frontends::draw_pointer(frame, 640, 200, 100, 50, false);
  EXPECT_EQ(frame[50 * 640 + 100], 0x000000u);  // the tip's outline
  EXPECT_EQ(frame[52 * 640 + 101], 0xFFFFFFu);  // filled inside
  EXPECT_EQ(frame[50 * 640 + 99], kGrey);       // nothing left of the tip
  EXPECT_EQ(frame[49 * 640 + 100], kGrey);      // nothing above it

  // In the bottom-right corner only what fits is drawn (the sanitizers watch the bounds).
  std::vector<uint32_t> corner(640 * 200, kGrey);
  frontends::draw_pointer(corner, 640, 200, 639, 199, false);
  EXPECT_EQ(corner.back(), 0x000000u);
}

TEST(Pointer, TextPointerReversesTheWholeCellUnderIt) {
  std::vector<uint32_t> frame(640 * 200, 0x000000);
  frontends::draw_pointer(frame, 640, 200, 13, 9, true);  // cell (1, 1): pixels 8..15, 8..15
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      bool inside = x >= 8 && x < 16 && y >= 8 && y < 16;
      EXPECT_EQ(frame[size_t(y * 640 + x)], inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
}

TEST(Pointer, DriverCoordinatesSpreadOverALargerPicture) {
  // A 720x348 monochrome picture: the driver's (320, 100) is its middle.
  std::vector<uint32_t> frame(720 * 348, kGrey);
  frontends::draw_pointer(frame, 720, 348, 320, 100, false);
  EXPECT_EQ(frame[174 * 720 + 360], 0x000000u);
}

}  // namespace
#endif
