#include "screenbuild/icon_drawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/graphics.h"
#include "tests/base/base_machine.h"

namespace {

using screenbuild::IconPixels;
using screenbuild::PositionTables;

// A graphics screen filled white, so that every black pixel drawn shows.
struct Drawing : ::testing::Test {
  void SetUp() override {
    rt.screen().set_graphics_mode();
    g().filled_box(0, 0, 639, 199, 1);
    // A pattern that shows whether columns and rows end up where they belong.
    for (int c = 1; c <= IconPixels::kColumns; ++c)
      for (int r = 1; r <= IconPixels::kRows; ++r) pixels.at(c, r) = (c * 7 + r * 3) % 5 == 0 ? 1 : 0;
  }
  base::Graphics& g() { return rt.graphics(); }

  // Every pixel of the screen must be `expected` (nullopt: left white).
  void expect_screen(const std::function<std::optional<int>(int, int)>& expected) {
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x) {
        int want = expected(x, y).value_or(1);
        if (int(g().pixel(x, y)) != want && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
  }

  // The icon framed at origin (x0, y0), as the drawing's result is described: a white frame
  // with two-pixel sides and one-pixel top and bottom, a black field, the icon inside it.
  std::optional<int> framed_icon(int x0, int y0, int x, int y) {
    if (x < x0 - 2 || x > x0 + 53 || y < y0 - 2 || y > y0 + 22) return std::nullopt;
    if (x <= x0 - 1 || x >= x0 + 52 || y == y0 - 2 || y == y0 + 22) return 1;
    if (x >= x0 + 1 && x <= x0 + 50 && y >= y0 + 1 && y <= y0 + 20) return pixels.at(x - x0, y - y0) != 0;
    return 0;
  }

  base_test::BaseMachine m;
  base::Runtime rt{m.start};
  IconPixels pixels;
  PositionTables positions = PositionTables::set_up();
};

TEST_F(Drawing, PositionTables) {
  EXPECT_EQ(positions.column_origin,
            (std::array<int, 11>{0, 10, 80, 150, 220, 290, 360, 430, 500, 570, 640}));
  EXPECT_EQ(positions.row_origin, (std::array<int, 6>{0, 30, 60, 90, 120, 167}));
}

TEST_F(Drawing, FrameAndIconAtGridPositions) {
  struct Case {
    base::Number x, y;
    int x0, y0;
    int left, top, right, bottom;  // the frame's outer corners
  };
  for (Case c : {Case{1, 1, 10, 30, 8, 28, 63, 52}, Case{9, 4, 570, 120, 568, 118, 623, 142},
                 Case{2, 5, 80, 167, 78, 165, 133, 189},
                 // Grid values are rounded, halves to even.
                 Case{2.5f, 3.4f, 80, 90, 78, 88, 133, 112}}) {
    SCOPED_TRACE(testing::Message() << "grid " << c.x << "," << c.y);
    SetUp();
    screenbuild::draw_icon(g(), positions, pixels, c.x, c.y);
    EXPECT_EQ(g().pixel(c.left, c.top), 1);
    EXPECT_EQ(g().pixel(c.right, c.bottom), 1);
    expect_screen([&](int x, int y) { return framed_icon(c.x0, c.y0, x, y); });
  }
}

TEST_F(Drawing, ColumnTenShowsOnlyTheFramesLeftSide) {
  g().filled_box(0, 0, 639, 199, 0);
  screenbuild::draw_icon(g(), positions, pixels, 10, 2);
  expect_screen([](int x, int y) -> std::optional<int> { return x >= 638 && y >= 58 && y <= 82 ? 1 : 0; });
}

TEST_F(Drawing, AnEmptyPositionIsTheTopLeftCornerClipped) {
  screenbuild::draw_icon(g(), positions, pixels, 0, 0);
  expect_screen([&](int x, int y) { return framed_icon(0, 0, x, y); });
}

TEST_F(Drawing, AValueTheTablesDoNotHoldDrawsNothing) {
  for (auto [x, y] :
       {std::pair<base::Number, base::Number>{11, 1}, {1, 6}, {-1, 1}, {1, -1}, {1e9f, 1}, {10.6f, 1}}) {
    screenbuild::draw_icon(g(), positions, pixels, x, y);
    expect_screen([](int, int) { return std::nullopt; });
  }
}

// Icon values are numbers, rounded halves to even before use: only those that round to 0 are
// black.
TEST_F(Drawing, IconValuesAreRoundedHalvesToEven) {
  struct Case {
    base::Number value;
    int shown;
  };
  for (Case c : {Case{1, 1},
                 {2, 1},
                 {255, 1},
                 {256, 1},
                 {-1, 1},
                 {1.5f, 1},
                 {0.51f, 1},
                 {-0.6f, 1},
                 {0, 0},
                 {0.25f, 0},
                 {0.4f, 0},
                 {0.5f, 0},
                 {-0.5f, 0}}) {
    SetUp();
    pixels.at(1, 1) = c.value;
    screenbuild::draw_icon(g(), positions, pixels, 1, 1);
    EXPECT_EQ(g().pixel(11, 31), c.shown) << c.value;
  }
}

TEST_F(Drawing, StatusBoxCoversTheMiddleOfTheBottomRow) {
  screenbuild::draw_icon(g(), positions, pixels, 4, 5);  // under the box
  screenbuild::draw_icon(g(), positions, pixels, 7, 5);  // beside it
  screenbuild::draw_status_box(g());
  expect_screen([&](int x, int y) -> std::optional<int> {
    if (x >= 142 && x <= 420 && y >= 167 && y <= 187)
      return x <= 143 || x >= 419 || y == 167 || y == 187 ? 1 : 0;
    if (auto p = framed_icon(430, 167, x, y)) return p;
    return framed_icon(220, 167, x, y);
  });
  // What is left of the covered item: its frame's top and bottom lines, a black row inside each.
  EXPECT_EQ(g().pixel(240, 165), 1);
  EXPECT_EQ(g().pixel(240, 166), 0);
  EXPECT_EQ(g().pixel(240, 188), 0);
  EXPECT_EQ(g().pixel(240, 189), 1);
}

}  // namespace
