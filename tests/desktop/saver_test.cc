// The screen saver: when it starts, the star field and how it ends, the external saver.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/graphics.h"
#include "desktop/star_field.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/timer.h"
#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

void config(DesktopRig& rig, const std::string& interval, const std::string& saver = "DEFAULT",
            const std::string& drive = "C:") {
  rig.write("TOLVACGA/TOLVA.CFG", interval + ",\"Timer off\",\"" + drive + "\",\"" + saver + "\"\r\n");
}

// The menu picture is a checkerboard; the saver's screen is black but for its crosses.
bool menu_shown(DesktopRig& rig) { return rig.pixel(639, 0) == 1 && rig.pixel(638, 1) == 1; }

// Whether the saver runs after the loop has been idle for `idle` seconds, the loop having
// started at `start`.
bool saver_after(double idle, int64_t start_us, const std::string& interval = "30") {
  pc::MachineConfig machine = test_machine();
  machine.start_time_of_day_us = start_us;
  DesktopRig rig(machine);
  config(rig, interval);
  rig.pass_title();
  bool running = false;
  rig.then([&] { rig.advance(idle); });
  rig.then([&] { running = !menu_shown(rig); });
  rig.run();
  return running;
}

TEST(SaverStart, OnlyWhenTheIdleTimeIsStrictlyGreaterEvenAcrossMidnight) {
  const int64_t ten = int64_t(10) * 3600 * 1'000'000;
  const int64_t before_midnight = (int64_t(23) * 3600 + 59 * 60 + 50) * 1'000'000;
  EXPECT_FALSE(saver_after(30, ten));
  EXPECT_TRUE(saver_after(30.01, ten));
  EXPECT_FALSE(saver_after(9.99, ten, "10"));  // a hand-edited interval is used as it stands
  EXPECT_TRUE(saver_after(10.5, ten, "10"));
  EXPECT_FALSE(saver_after(25, before_midnight));
  EXPECT_TRUE(saver_after(31, before_midnight));
}

// A rig whose saver is running at the first step queued after this.
void start_saver(DesktopRig& rig) {
  config(rig, "30");
  rig.pass_title();
  rig.then([&rig] { rig.advance(31); });
}

// A key or a left press ends the saver and does nothing else: the menu is rebuilt with the
// cursor at (1, 1). A right press does not end it.
TEST(SaverEnd, AKeyOrALeftPressEndsItARightPressDoesNot) {
  struct Case {
    const char* what;
    std::function<void(DesktopRig&)> input;
    bool ends;
  };
  const std::vector<Case> cases = {
      {"x", [](DesktopRig& rig) { rig.machine_.keyboard().push_key(*pc::key_by_name("x")); }, true},
      {"Right", [](DesktopRig& rig) { rig.machine_.keyboard().push_key(*pc::key_by_name("Right")); }, true},
      {"left press", [](DesktopRig& rig) { rig.press_now(100, 40); }, true},
      {"right press", [](DesktopRig& rig) { rig.press_now(100, 40, 1); }, false},
  };
  for (const Case& c : cases) {
    DesktopRig rig;
    start_saver(rig);
    for (int i = 0; i < 10; ++i) rig.then([] {});
    rig.then([&] { c.input(rig); });
    bool menu = false;
    rig.then([&] { menu = menu_shown(rig); });
    rig.then([] {});
    RunResult r = rig.run();
    EXPECT_FALSE(r.ended) << c.what;
    EXPECT_EQ(menu, c.ends) << c.what;
    EXPECT_EQ(rig.state().grid.cursor_x(), 1) << c.what;
    EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), DesktopRig::kOldBatch) << c.what;
  }
}

struct Field {
  std::vector<std::pair<int, int>> stars;
  bool centres_white = true;
  bool black_after_erasing = false;
  double seconds_per_cycle = 0;
};

// One full cycle of the star field: 100 crosses drawn, one per input check, then erased.
Field one_cycle() {
  DesktopRig rig;
  start_saver(rig);
  Field f;
  double began = 0;
  rig.then([&] { began = rig.machine_.timer().seconds_since_midnight(); });
  for (int i = 1; i < 100; ++i) rig.then([] {});
  rig.then([&] {
    for (int i = 1; i <= 100; ++i) {
      int x = rig.state().saver.star_x()[i], y = rig.state().saver.star_y()[i];
      f.stars.emplace_back(x, y);
      if (!rig.pixel(x, y)) f.centres_white = false;
    }
  });
  for (int i = 1; i < 100; ++i) rig.then([] {});
  rig.then([&] {
    f.seconds_per_cycle = rig.machine_.timer().seconds_since_midnight() - began;
    f.black_after_erasing = true;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x)
        if (rig.pixel(x, y)) f.black_after_erasing = false;
  });
  rig.run();
  return f;
}

TEST(StarField, TheSameHundredCrossesAtEveryStartThenAllErased) {
  Field first = one_cycle();
  Field second = one_cycle();
  ASSERT_EQ(first.stars.size(), 100u);
  EXPECT_EQ(first.stars, second.stars);
  std::set<std::pair<int, int>> distinct(first.stars.begin(), first.stars.end());
  EXPECT_GT(distinct.size(), 95u);
  for (auto [x, y] : first.stars) {
    EXPECT_TRUE(x >= 0 && x <= 637 && y >= 0 && y <= 196) << x << "," << y;
  }
  EXPECT_TRUE(first.centres_white);
  EXPECT_TRUE(first.black_after_erasing);
  // Paced by the machine's timer: from the check before the first cross to the one after the
  // last, 200 steps of the pace.
  EXPECT_NEAR(first.seconds_per_cycle, 200 * desktop::StarPace::kCrossInterval_us / 1e6, 0.011);
}

// Crosses at the edges lose the pixels that would fall off the screen, and nothing wraps;
// erasing a cross clears what it shares with another.
TEST(StarField, CrossesAreClippedAndErasingClearsSharedPixels) {
  DesktopRig rig;
  pc::Regs r;
  r.ax = 6;
  rig.machine_.int86(pc::bios::kVideoInterrupt, r);
  base::Graphics g(rig.machine_);
  desktop::draw_cross(g, 0, 0, 1);
  EXPECT_EQ(rig.pixel(0, 0) + rig.pixel(1, 0) + rig.pixel(0, 1), 3);
  EXPECT_EQ(rig.pixel(639, 0) + rig.pixel(0, 199) + rig.pixel(639, 199) + rig.pixel(1, 1), 0);
  desktop::draw_cross(g, 637, 196, 1);
  EXPECT_EQ(rig.pixel(638, 196) + rig.pixel(637, 197) + rig.pixel(636, 196) + rig.pixel(637, 195), 4);

  desktop::draw_cross(g, 100, 100, 1);
  desktop::draw_cross(g, 101, 101, 1);  // shares (101, 100) and (100, 101)
  desktop::draw_cross(g, 100, 100, 0);
  EXPECT_EQ(rig.pixel(101, 100) + rig.pixel(100, 101), 0);
  EXPECT_EQ(rig.pixel(101, 101) + rig.pixel(102, 101) + rig.pixel(101, 102), 3);
}

TEST(StarPace, ACrossEveryThirdTickAndNoBurstAfterAStall) {
  const int64_t step = desktop::StarPace::kCrossInterval_us;
  EXPECT_EQ(step, 164'775);
  desktop::StarPace pace;
  const int64_t t = 1'000'000;
  EXPECT_EQ(pace.wait_before_next(t), 0);
  EXPECT_EQ(pace.wait_before_next(t), step);
  EXPECT_EQ(pace.wait_before_next(t + step + 4'775), step - 4'775);
  EXPECT_EQ(pace.wait_before_next(t + 4 * step), 0);  // behind, and catching up
  EXPECT_EQ(pace.wait_before_next(t + 4 * step), 0);
  EXPECT_EQ(pace.wait_before_next(t + 60 * step), 0);  // after a stall the pace starts afresh
  EXPECT_EQ(pace.wait_before_next(t + 60 * step), step);
}

// An external saver runs from the launch batch file after the desktop has ended; the drive line
// only when it is two characters. A program that would make a redirection of the line is not
// written: the built-in saver runs instead.
TEST(ExternalSaver, TheLaunchBatchRunsItThenTheDesktop) {
  struct Case {
    std::string saver, drive, batch;
  };
  const std::vector<Case> cases = {
      {"STARS.BAT", "C:", "echo off\r\ncall STARS.BAT\r\nC:\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
      {"\\UTIL\\FISH /S", "D", "echo off\r\ncall \\UTIL\\FISH /S\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
      {"default", "", "echo off\r\ncall default\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
      {"FISH >C:\\TOLVACGA\\TOLVA.BAT", "C:", ""},
      {"FISH < IN", "C:", ""},
      {"FISH | MORE", "C:", ""},
  };
  for (const Case& c : cases) {
    DesktopRig rig;
    config(rig, "30", c.saver, c.drive);
    rig.pass_title();
    rig.then([&] { rig.advance(31); });
    bool stars = false;
    rig.then([] {});
    rig.then([&] { stars = rig.state().saver.star_x()[1] != 0 || rig.state().saver.star_y()[1] != 0; });
    RunResult r = rig.run();
    if (c.batch.empty()) {
      EXPECT_FALSE(r.ended) << c.saver;
      EXPECT_TRUE(stars) << c.saver;
      EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), DesktopRig::kOldBatch) << c.saver;
    } else {
      EXPECT_TRUE(r.ended) << c.saver;
      EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), c.batch) << c.saver;
      EXPECT_EQ(rig.video_mode(), 3) << c.saver;
      EXPECT_FALSE(rig.machine_.mouse().pointer_shown()) << c.saver;
    }
  }
}

}  // namespace
}  // namespace desktop_test
