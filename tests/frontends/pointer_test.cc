#ifdef TOLVA_HAVE_SDL
#include "frontends/common/pointer.h"

#include <gtest/gtest.h>

#include <array>

#include "frontends/sdl/scaler.h"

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

TEST(Pointer, TakesTheMonitorsTintAsThePictureDoes) {
  // A small picture on each tube, in its grey and its white: the arrow's fill is the tube's white,
  // and a reversed text cell stays in the tube's colour (white for a black cell, the tube's
  // black for a white one, the other grey for a grey one).
  for (sdl::Monitor monitor : {sdl::Monitor::white, sdl::Monitor::green, sdl::Monitor::amber}) {
    const std::array<uint32_t, 256> palette = sdl::monitor_palette(monitor);
    const uint32_t black = palette[0], grey = palette[7], dark = palette[8], white = palette[15];
    SCOPED_TRACE(white);
    std::vector<uint32_t> frame(640 * 200, grey);
    frontends::draw_pointer(frame, 640, 200, 100, 50, false, white);
    EXPECT_EQ(frame[50 * 640 + 100], black);
    EXPECT_EQ(frame[52 * 640 + 101], white);

    std::vector<uint32_t> text(640 * 200, black);
    text[9 * 640 + 9] = white;
    text[10 * 640 + 10] = grey;
    frontends::draw_pointer(text, 640, 200, 13, 9, true, white);
    EXPECT_EQ(text[8 * 640 + 8], white);
    EXPECT_EQ(text[9 * 640 + 9], black);
    // Grey (0xAA) and dark grey (0x55) are each other's reverse, whatever the tube.
    for (int shift = 0; shift <= 16; shift += 8)
      EXPECT_NEAR(int((text[10 * 640 + 10] >> shift) & 0xFF), int((dark >> shift) & 0xFF), 1) << shift;
    EXPECT_EQ(text[20 * 640 + 20], black) << "outside the cell";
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
