#include "base/graphics.h"

#include <gtest/gtest.h>

#include "base_machine.h"
#include "golden.h"
#include "platform/dos/error.h"
#include "platform/pc/cga_layout.h"

namespace {

using base_test::BaseMachine;

struct GraphicsTest : ::testing::Test {
  GraphicsTest() { rt.screen().set_graphics_mode(); }
  BaseMachine m;
  base::Runtime rt{m.start};
  base::Graphics& g = rt.graphics();

  std::vector<int> white_in_row(int y, int x_from, int x_to) {
    std::vector<int> xs;
    for (int x = x_from; x <= x_to; ++x)
      if (g.pixel(x, y)) xs.push_back(x);
    return xs;
  }
};

TEST_F(GraphicsTest, StyledLinePaintsSetBitsAndLeavesTheRest) {
  g.set_pixel(1, 0, 1);  // a 0 bit leaves this white pixel alone
  g.line(0, 0, 7, 0, 1, 0xAAAA);
  EXPECT_EQ(white_in_row(0, 0, 15), (std::vector<int>{0, 1, 2, 4, 6}));

  // Walked from the smaller x, whichever end comes first.
  g.line(20, 2, 10, 2, 1, 0x8000);
  EXPECT_EQ(white_in_row(2, 0, 30), (std::vector<int>{10}));
  // A black styled line clears only its set bits.
  g.filled_box(0, 4, 15, 4, 1);
  g.line(0, 4, 15, 4, 0, 0xF0F0);
  EXPECT_EQ(white_in_row(4, 0, 15), (std::vector<int>{4, 5, 6, 7, 12, 13, 14, 15}));
}

TEST_F(GraphicsTest, VerticalStyledLinesStartAtTheirFirstEnd) {
  g.line(3, 10, 3, 0, 1, 0x8000);
  for (int y = 0; y <= 10; ++y) EXPECT_EQ(g.pixel(3, y), y == 10) << y;

  // The cursor box's left edge: 0xAAAA from (left, top - 2) to (left, bottom + 1) restores
  // the checkerboard (white where x + y is odd).
  const int left = 5, top = 26, bottom = 54;
  g.line(left, top - 2, left, bottom + 1, 1, 0xAAAA);
  for (int y = top - 2; y <= bottom + 1; ++y) EXPECT_EQ(g.pixel(left, y), (left + y) % 2 == 1) << y;
}

TEST_F(GraphicsTest, NothingOutsideTheScreenIsDrawnAndNothingWraps) {
  g.line(0, 1, 640, 1, 1);  // one pixel beyond the right edge
  EXPECT_EQ(white_in_row(1, 0, 639).size(), 640u);
  EXPECT_FALSE(g.pixel(0, 3));  // the next row of the same bank
  EXPECT_FALSE(g.pixel(0, 2));

  g.filled_box(-5, 197, 3, 250, 1);
  EXPECT_EQ(white_in_row(199, 0, 10), (std::vector<int>{0, 1, 2, 3}));
  g.box(630, -3, 700, 150, 1);
  EXPECT_TRUE(g.pixel(630, 0));
  EXPECT_TRUE(g.pixel(630, 150));
  EXPECT_FALSE(g.pixel(631, 0));

  // The bytes beyond the pixels of each bank stay untouched by any drawing.
  g.filled_box(0, 0, 639, 199, 1);
  for (uint32_t off : {0x1F40u, 0x1FFFu, 0x3F40u, 0x3FFFu})
    EXPECT_EQ(m.machine.memory().read8(0xB8000 + off), 0) << off;

  // A line with far-off ends is clipped, not walked pixel by pixel.
  g.filled_box(0, 0, 639, 199, 0);
  g.line(-1e9f, 100, 1e9f, 100, 1);
  EXPECT_EQ(white_in_row(100, 0, 639).size(), 640u);
}

TEST_F(GraphicsTest, FilledBoxCoversExactlyItsPixelsWhereverItsEdgesFallInAByte) {
  g.filled_box(0, 10, 639, 12, 1);
  g.filled_box(12, 11, 3, 10, 0);   // corners in either order, both ends inside bytes
  g.filled_box(17, 10, 17, 10, 0);  // one pixel
  g.filled_box(24, 10, 31, 11, 0);  // one whole byte
  g.filled_box(38, 10, 49, 10, 0);  // across a byte boundary
  std::vector<int> want;
  for (int x = 0; x <= 60; ++x)
    if (!((x >= 3 && x <= 12) || x == 17 || (x >= 24 && x <= 31) || (x >= 38 && x <= 49))) want.push_back(x);
  EXPECT_EQ(white_in_row(10, 0, 60), want);
  EXPECT_EQ(white_in_row(12, 0, 60).size(), 61u);  // the row below is untouched
}

TEST_F(GraphicsTest, CoordinatesAndColoursRoundHalvesToEven) {
  g.set_pixel(2.5f, 0.5f, 1);  // (2, 0)
  g.set_pixel(3.5f, 1.5f, 1);  // (4, 2)
  g.set_pixel(6, 0, 0.5f);     // colour 0: nothing drawn
  g.set_pixel(7, 0, 1.5f);     // colour 2: white
  EXPECT_EQ(white_in_row(0, 0, 10), (std::vector<int>{2, 7}));
  EXPECT_EQ(white_in_row(2, 0, 10), (std::vector<int>{4}));
  EXPECT_EQ(m.machine.memory().read8(0xB8000 + pc::cga::pixel_offset(4, 2)), 0x08);
}

TEST_F(GraphicsTest, EllipsesAndRingFill) {
  // The desktop's warning sign: two ellipses of the default aspect, the ring between them
  // filled up to the white border.
  g.ellipse(215, 100, 35, 1);
  g.ellipse(215, 100, 42, 1);
  g.ellipse(20, 10, 0, 1);  // a radius of 0 is one pixel
  EXPECT_TRUE(g.pixel(20, 10));
  base_test::expect_golden(g, "ellipses.pbm", 165, 75, 101, 51);
  g.fill(255, 100, 1, 1);
  base_test::expect_golden(g, "ring_fill.pbm", 165, 75, 101, 51);
  // The fill stayed in the ring: the inside of the small ellipse and the screen around are black.
  EXPECT_FALSE(g.pixel(215, 100));
  EXPECT_FALSE(g.pixel(215, 80));
  EXPECT_FALSE(g.pixel(100, 100));
  EXPECT_FALSE(g.pixel(0, 0));
}

TEST_F(GraphicsTest, FillStopsAtTheBorderColour) {
  g.box(10, 10, 20, 15, 1);
  g.fill(15, 12, 1, 1);
  for (int y = 9; y <= 16; ++y)
    for (int x = 9; x <= 21; ++x)
      EXPECT_EQ(g.pixel(x, y), x >= 10 && x <= 20 && y >= 10 && y <= 15) << x << "," << y;

  // Black paint inside a black area up to white changes nothing and ends.
  g.fill(100, 100, 0, 1);
  EXPECT_FALSE(g.pixel(100, 100));
  // Starting on the border colour or off the screen paints nothing.
  g.fill(10, 10, 0, 1);
  EXPECT_TRUE(g.pixel(10, 10));
  g.fill(-1, 5, 1, 1);
  EXPECT_FALSE(g.pixel(0, 5));
}

TEST_F(GraphicsTest, DrawingNeedsTheGraphicsScreen) {
  rt.screen().set_text_mode();
  try {
    g.set_pixel(1, 1, 1);
    FAIL();
  } catch (const dos::Error& e) {
    EXPECT_EQ(e.number(), 5);
  }
}

}  // namespace
