// The cursor box on the icon grid: moves by key, the box and its erase pixel by pixel, the
// description line.
#include <string>
#include <vector>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

using Keys = std::vector<std::string>;

struct Cell {
  int x, y;
};

// Corners of the cursor box of a cell, from the grid's own numbers.
struct Box {
  int left, top, right, bottom;
};
Box box_of(Cell c) {
  const int tops[] = {0, 30, 60, 90, 120, 167};
  int left = 10 + 70 * (c.x - 1) - 5;
  return {left, tops[c.y] - 4, left + 61, tops[c.y] + 24};
}

TEST(CursorMoves, KeysMoveTheBoxOverTheReachableCells) {
  struct Case {
    Keys keys;
    Cell expected;
  };
  const Keys right6 = {"Right", "Right", "Right", "Right", "Right", "Right"};
  auto with = [](Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Keys down4 = {"Down", "Down", "Down", "Down"};
  const std::vector<Case> cases = {
      {{}, {1, 1}},
      {down4, {1, 5}},
      {with(down4, {"Down"}), {1, 5}},                               // bottom edge
      {{"Up", "Left"}, {1, 1}},                                      // top and left edges
      {{"Right", "Right", "Down", "Down", "Down", "Down"}, {3, 4}},  // (3, 5) is blocked
      {{"Right", "Right", "Right", "Right", "Right", "Down", "Down", "Down", "Down"}, {6, 4}},
      {with(right6, down4), {7, 5}},                  // (7, 5) is reachable
      {with(with(right6, down4), {"Left"}), {2, 5}},  // jumps the blocked cells
      {with(with(right6, down4), {"Left", "Left"}), {1, 5}},
      {with(down4, {"Right"}), {2, 5}},
      {with(down4, {"Right", "Right"}), {7, 5}},
      {with(with(right6, down4), {"Up"}), {7, 4}},
      {with(down4, {"Right", "Up"}), {2, 4}},
      {with(right6, {"Right", "Right", "Right", "Right"}), {9, 1}},  // right edge
  };
  for (const Case& c : cases) {
    DesktopRig one;
    one.pass_title();
    for (const std::string& k : c.keys) one.key(k);
    one.run();
    std::string what;
    for (const std::string& k : c.keys) what += k + " ";
    EXPECT_EQ(one.state().grid.cursor_x(), c.expected.x) << what;
    EXPECT_EQ(one.state().grid.cursor_y(), c.expected.y) << what;
  }
}

// Ways to a cell along its own row, and a key that leaves it sideways, so that no other box
// touches the pixels around it.
struct Visit {
  Cell cell;
  Keys route;
  std::string leave;
};
std::vector<Visit> visits() {
  Keys right8(8, "Right"), down3(3, "Down"), down4(4, "Down");
  auto with = [](Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  return {
      {{1, 1}, {}, "Right"},
      {{9, 4}, with(down3, right8), "Left"},
      {{1, 5}, down4, "Right"},
      {{2, 5}, with(down4, {"Right"}), "Right"},
      {{7, 5}, with(down4, {"Right", "Right"}), "Right"},
      {{9, 5}, with(down4, {"Right", "Right", "Right", "Right"}), "Left"},
  };
}

// Around the box: one pixel beyond the sides, three above and two below.
template <class F>
void for_window(Box b, F f) {
  for (int y = b.top - 3; y <= b.bottom + 2; ++y)
    for (int x = b.left - 1; x <= b.right + 1; ++x) f(x, y);
}

bool on_outline(Box b, int x, int y) {
  bool in_x = x >= b.left && x <= b.right, in_y = y >= b.top && y <= b.bottom;
  return (in_x && (y == b.top || y == b.bottom)) || (in_y && (x == b.left || x == b.right));
}

TEST(CursorBox, DrawIsAWhiteOutline) {
  for (const Visit& v : visits()) {
    DesktopRig rig;
    rig.pass_title();
    for (const std::string& k : v.route) rig.key(k);
    Box b = box_of(v.cell);
    int wrong = 0;
    rig.then([&] {
      for_window(b, [&](int x, int y) {
        if (on_outline(b, x, y) && rig.pixel(x, y) != 1) ++wrong;
        if (x > b.left && x < b.right && y > b.top && y < b.bottom && rig.pixel(x, y) != (x + y) % 2) ++wrong;
      });
    });
    rig.run();
    EXPECT_EQ(wrong, 0) << "cell " << v.cell.x << "," << v.cell.y;
  }
}

// On the checkerboard the erase leaves no trace, corners included.
TEST(CursorBox, EraseRestoresTheCheckerboard) {
  for (const Visit& v : visits()) {
    DesktopRig rig;
    rig.pass_title();
    for (const std::string& k : v.route) rig.key(k);
    rig.key(v.leave);
    std::vector<std::string> wrong;
    rig.then([&] {
      for_window(box_of(v.cell), [&](int x, int y) {
        if (rig.pixel(x, y) != (x + y) % 2) wrong.push_back(std::to_string(x) + "," + std::to_string(y));
      });
    });
    rig.run();
    EXPECT_TRUE(wrong.empty()) << "cell " << v.cell.x << "," << v.cell.y << ": " << wrong.size()
                               << " pixels differ, first " << (wrong.empty() ? "" : wrong[0]);
  }
}

// On a black picture the erase shows exactly what it paints: the outline's pixels with x + y
// odd, and on rows 1 to 4 also the left side's two pixels above and one below the corners and
// the right side's one above and one below.
TEST(CursorBox, EraseSetsExactlyTheCheckerboardPixelsOfItsLines) {
  for (const Visit& v : visits()) {
    DesktopRig rig;
    rig.write("TOLVACGA/TLVSCR.TLV", screen_image_file(ScreenBytes(0x4000, 0)));
    rig.pass_title();
    for (const std::string& k : v.route) rig.key(k);
    rig.key(v.leave);
    Box b = box_of(v.cell);
    bool bottom_row = v.cell.y == 5;
    auto painted = [&](int x, int y) {
      if ((x + y) % 2 == 0) return false;
      if (on_outline(b, x, y)) return true;
      if (bottom_row) return false;
      return (x == b.left && (y == b.top - 2 || y == b.top - 1 || y == b.bottom + 1)) ||
             (x == b.right && (y == b.top - 1 || y == b.bottom + 1));
    };
    std::vector<std::string> wrong;
    rig.then([&] {
      for_window(b, [&](int x, int y) {
        if (rig.pixel(x, y) != int(painted(x, y)))
          wrong.push_back(std::to_string(x) + "," + std::to_string(y));
      });
    });
    rig.run();
    EXPECT_TRUE(wrong.empty()) << "cell " << v.cell.x << "," << v.cell.y << ": " << wrong.size()
                               << " pixels differ, first " << (wrong.empty() ? "" : wrong[0]);
  }
}

TEST_F(DesktopTest, DescriptionFollowsTheBoxAndALongOnesTailStays) {
  plf("SHORT", "Hello world", "DOS", 1, 1);
  plf("LONG", "0123456789abcdefghijklmnopqrstuvwxyzABCD", "DOS", 2, 1);
  item_list({"SHORT", "LONG"});
  pass_title();
  std::string first, second, blank, tail;
  then([&] { first = text_at(23, 20, 11); });
  key("Right");
  then([&] { second = text_at(23, 20, 40); });
  key("Right");  // onto an empty cell
  then([&] {
    blank = text_at(23, 20, 33);
    tail = text_at(23, 53, 7);
  });
  run();
  EXPECT_EQ(first, "Hello world");
  EXPECT_EQ(second, "0123456789abcdefghijklmnopqrstuvwxyzABCD");
  EXPECT_EQ(blank, std::string(33, ' '));
  EXPECT_EQ(tail, "xyzABCD");
}

// A description that does not fit the line is cut at the screen's edge: it neither runs onto
// row 24 over the bottom row's icons nor scrolls the menu picture up under the grid.
TEST_F(DesktopTest, ALongDescriptionIsCutAtTheScreensEdge) {
  plf("SEVENTY", std::string(75, 'S'), "DOS", 1, 1);
  plf("LONGEST", std::string(250, 'L'), "DOS", 2, 1);
  item_list({"SEVENTY", "LONGEST"});
  pass_title();
  std::vector<std::string> rows_seen;
  std::vector<int> stray_pixels;
  auto look = [&] {
    rows_seen.push_back(text_at(23, 20, 61));
    int stray = 0;
    for (int y = 0; y < 200; ++y)
      if (y < 26 || y >= 184)  // above the grid's first row, and rows 24 and 25
        for (int x = 0; x < 640; ++x) stray += pixel(x, y) != (x + y) % 2;
    stray_pixels.push_back(stray);
  };
  then(look);
  key("Right");
  then(look);
  run();
  EXPECT_EQ(rows_seen, (std::vector<std::string>{std::string(61, 'S'), std::string(61, 'L')}));
  EXPECT_EQ(stray_pixels, (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace desktop_test
