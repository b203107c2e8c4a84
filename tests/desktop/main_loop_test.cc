// The title screen and the main loop: what counts as activity, the beep.
#include <string>
#include <vector>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

TEST_F(DesktopTest, TitleShowsThePictureTheNoticeAndTheVersionThenTheMenu) {
  std::string notice, version;
  int title_pixel = -1, menu_pixel = -1;
  then([&] {
    notice = text_at(23, 1, 67);
    notice.erase(notice.find_last_not_of(' ') + 1);
    version = text_at(23, 68, 12);
    title_pixel = pixel(639, 0);
  });
  then([&] { menu_pixel = pixel(639, 0) + 2 * pixel(638, 0); });
  run();
  // The title is up only while the menu loads: its notice says so, and offers no keys.
  EXPECT_EQ(notice, "Tolva Desktop for the virtual PC - loading the menu");
  EXPECT_EQ(version, "Version 2.10");
  EXPECT_EQ(title_pixel, 1);
  EXPECT_EQ(menu_pixel, 1);  // the checkerboard: (639, 0) white, (638, 0) black
}

// Only cursor moves and mouse presses are activity: keys without a command, Enter on an empty
// cell, a move against the edge or another extended key leave the idle time running.
TEST_F(DesktopTest, OnlyMovesAndPressesResetTheIdleTime) {
  pass_title();
  std::vector<base::Number> seen;
  auto note_then = [&](std::function<void()> input) {
    then([&, input] {
      seen.push_back(state().saver.activity_time());
      advance(5);
      input();
    });
  };
  auto push = [&](const char* name) {
    return [this, name] { machine_.keyboard().push_key(*pc::key_by_name(name)); };
  };
  note_then(push("q"));
  note_then(push("Enter"));
  note_then(push("Left"));
  note_then(push("F1"));
  note_then(push("7"));
  note_then(push("Right"));
  note_then([&] { press_now(170, 40); });  // an empty cell
  then([&] { seen.push_back(state().saver.activity_time()); });
  run();
  ASSERT_EQ(seen.size(), 8u);
  base::Number start = seen[0];
  EXPECT_NEAR(start, 36000, 0.1);
  for (size_t k = 1; k <= 5; ++k) EXPECT_EQ(seen[k], start) << "after input " << k;
  // The move came 30 s after the start (and the beep's 0.11 s), the press 5 s later.
  EXPECT_NEAR(seen[6], start + 30.11f, 0.02);
  EXPECT_NEAR(seen[7], seen[6] + 5, 0.02);
}

TEST_F(DesktopTest, BeepIsTwoTimedTones) {
  pass_title();
  key("Enter");  // on the empty cell (1, 1)
  run();
  const int64_t tick_us = 54925;
  EXPECT_EQ(host_.tones, (std::vector<std::pair<int, int64_t>>{{900, tick_us}, {1200, tick_us}}));
}

}  // namespace
}  // namespace desktop_test
