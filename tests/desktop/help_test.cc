// The help menu, its keys and presses, the framed help pages and how they end.
#include <string>
#include <vector>

#include "platform/pc/address.h"
#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

// The attribute byte of a cell of the 80x25 text screen.
int attribute(DesktopRig& rig, int row, int column) {
  return rig.machine_.memory().read8(
      pc::linear(pc::kCgaSegment, uint16_t(160 * (row - 1) + 2 * (column - 1) + 1)));
}

void push(DesktopRig& rig, const char* name) { rig.machine_.keyboard().push_key(*pc::key_by_name(name)); }

TEST_F(DesktopTest, HelpMenuShowsItsSevenLinesWithTheirTrailingBlanks) {
  pass_title();
  key("H");
  std::vector<std::string> rows;
  then([&] {
    rows.push_back(text_at(8, 18, 40));
    for (int r = 10; r <= 16; ++r) rows.push_back(text_at(r, 18, 47));
  });
  run();
  // Each line is followed by the panel's black inside, which reads as blanks.
  const std::vector<std::string> expected = {
      "   Please select aspect of help required",        "   1: Selecting and Running an application     ",
      "   2: Using the Icon Editor                    ", "   3: Using the PLF Editor                     ",
      "   4: Using the Screen Updater                 ", "   5: Setup, Print, Shell and Show             ",
      "   6: Using the mouse                          ", "   7: No more help required                    ",
  };
  EXPECT_EQ(rows, expected);
}

TEST_F(DesktopTest, HelpMenuKeepsTheClockCurrent) {
  pass_title();
  key("H");
  then([] {});  // the menu's first pass draws the clock
  std::string before, after;
  then([&] {
    before = text_at(20, 6, 9);
    advance(60);
  });
  then([&] { after = text_at(20, 6, 9); });
  run();
  EXPECT_EQ(before, " 10:00 am");
  EXPECT_EQ(after, " 10:01 am");
}

// What came of a key or a press in the help menu: a page, the desktop again, or nothing.
enum class Outcome { page, desktop, nothing };

struct MenuRun {
  Outcome outcome;
  std::string subject;
  int beeps;
  std::vector<int> colours;  // on a page: a frame cell, the subject, the first text line
};

MenuRun in_help_menu(std::function<void(DesktopRig&)> input) {
  DesktopRig rig;
  rig.pass_title();
  rig.key("H");
  rig.then([&] { input(rig); });
  MenuRun out{Outcome::nothing, "", 0, {}};
  rig.then([&] {
    if (rig.video_mode() == 3) {
      out.outcome = Outcome::page;
      out.subject = rig.text_at(6, 17, 40);
      out.subject = out.subject.substr(0, out.subject.find_last_not_of(' ') + 1);
      out.colours = {attribute(rig, 24, 40), attribute(rig, 6, 17), attribute(rig, 8, 3)};
    } else if (rig.text_at(8, 21, 12) != "Please selec") {
      out.outcome = Outcome::desktop;
    }
  });
  rig.run();
  out.beeps = rig.beeps();
  return out;
}

TEST(HelpMenu, KeysOneToSevenActOtherKeysBeep) {
  const std::vector<std::string> subjects = {"Selecting and Running an application", "Icon Editor",
                                             "Program Loading File (PLF) Editor",    "Screen Updater",
                                             "Setup, Print, Show and Shell options", "Using the Mouse"};
  for (int choice = 1; choice <= 6; ++choice) {
    std::string k(1, char('0' + choice));
    MenuRun run = in_help_menu([k](DesktopRig& rig) { push(rig, k.c_str()); });
    EXPECT_EQ(run.outcome, Outcome::page) << k;
    EXPECT_EQ(run.subject, subjects[size_t(choice - 1)]) << k;
    EXPECT_EQ(run.colours, (std::vector<int>{0x1E, 0x1F, 0x1F})) << k;
  }
  MenuRun seven = in_help_menu([](DesktopRig& rig) { push(rig, "7"); });
  EXPECT_EQ(seven.outcome, Outcome::desktop);
  for (const char* other : {"8", "x", "Esc", "Enter", "Down"}) {
    MenuRun run = in_help_menu([other](DesktopRig& rig) { push(rig, other); });
    EXPECT_EQ(run.outcome, Outcome::nothing) << other;
    EXPECT_EQ(run.beeps, 1) << other;
  }
}

// The bands are the menu rows 10 to 16 without their top pixel row, between x 136 and 480. A
// press anywhere else picks nothing and drops a key typed in the same pass.
TEST(HelpMenu, PressesPickTheLineUnderThePointer) {
  struct Case {
    int x, y;
    Outcome outcome;
    const char* subject;
  };
  const std::vector<Case> cases = {
      {136, 73, Outcome::page, "Selecting and Running an application"},
      {480, 79, Outcome::page, "Selecting and Running an application"},
      {300, 72, Outcome::nothing, ""},
      {300, 81, Outcome::page, "Icon Editor"},
      {300, 119, Outcome::page, "Using the Mouse"},
      {300, 121, Outcome::desktop, ""},
      {300, 128, Outcome::nothing, ""},
      {135, 100, Outcome::nothing, ""},
      {481, 100, Outcome::nothing, ""},
  };
  for (const Case& c : cases) {
    MenuRun run = in_help_menu([&c](DesktopRig& rig) { rig.press_now(c.x, c.y); });
    EXPECT_EQ(run.outcome, c.outcome) << c.x << "," << c.y;
    EXPECT_EQ(run.subject, c.subject) << c.x << "," << c.y;
    EXPECT_EQ(run.beeps, 0) << c.x << "," << c.y;
  }
  MenuRun dropped = in_help_menu([](DesktopRig& rig) {
    push(rig, "1");
    rig.press_now(100, 100);
  });
  EXPECT_EQ(dropped.outcome, Outcome::nothing);
  MenuRun right = in_help_menu([](DesktopRig& rig) { rig.press_now(300, 75, 1); });
  EXPECT_EQ(right.outcome, Outcome::nothing);
}

// The frame in yellow on blue from code page 437's double lines, the titles and the clock in
// bright white, and the clock kept current.
TEST_F(DesktopTest, HelpPageFrameColoursAndClock) {
  pass_title();
  then([] {});
  key("H");
  key("1");
  std::vector<std::string> rows;
  std::vector<int> colours;
  std::string clock_before, clock_after;
  then([&] {
    for (int r : {1, 2, 4, 5, 20, 22, 24}) rows.push_back(text_row(r));
    colours = {attribute(*this, 1, 1), attribute(*this, 4, 80),  attribute(*this, 2, 37),
               attribute(*this, 8, 3), attribute(*this, 21, 37), attribute(*this, 25, 1)};
    clock_before = text_at(21, 36, 9);
    advance(60);
  });
  then([&] { clock_after = text_at(21, 36, 9); });
  run();
  auto frame = [](const char* left, const char* fill, const char* right, bool blanks) {
    std::string s = left;
    for (int i = 0; i < 78; ++i) s += blanks ? " " : fill;
    return s + right;
  };
  std::string titled = frame("║", "", "║", true);
  titled.replace(std::string("║").size() + 35, 5, "Tolva");
  EXPECT_EQ(rows, (std::vector<std::string>{frame("╔", "═", "╗", false), titled, frame("╠", "═", "╣", false),
                                            frame("║", "", "║", true), frame("╠", "═", "╣", false),
                                            frame("╠", "═", "╣", false), frame("╚", "═", "╝", false)}));
  EXPECT_EQ(colours, (std::vector<int>{0x1E, 0x1E, 0x1F, 0x1F, 0x1F, 0x07}));
  EXPECT_EQ(clock_before, " 10:00 am");
  EXPECT_EQ(clock_after, " 10:01 am");
}

// A page ends on Space or a left press, and every other key or a right press is ignored; then
// the desktop is rebuilt in graphics mode.
TEST(HelpPage, OnlySpaceOrALeftPressEndIt) {
  struct Case {
    const char* what;
    std::function<void(DesktopRig&)> input;
    bool ends;
  };
  const std::vector<Case> cases = {
      {"Space", [](DesktopRig& rig) { push(rig, "Space"); }, true},
      {"left press", [](DesktopRig& rig) { rig.press_now(10, 10); }, true},
      {"right press", [](DesktopRig& rig) { rig.press_now(10, 10, 1); }, false},
      {"Esc", [](DesktopRig& rig) { push(rig, "Esc"); }, false},
      {"x", [](DesktopRig& rig) { push(rig, "x"); }, false},
      {"Enter", [](DesktopRig& rig) { push(rig, "Enter"); }, false},
  };
  for (const Case& c : cases) {
    DesktopRig rig;
    rig.pass_title();
    rig.key("H");
    rig.key("6");
    rig.then([&] { c.input(rig); });
    int mode = -1;
    rig.then([&] { mode = rig.video_mode(); });
    RunResult r = rig.run();
    EXPECT_FALSE(r.ended) << c.what;
    EXPECT_EQ(mode, c.ends ? 6 : 3) << c.what;
    EXPECT_EQ(rig.beeps(), 0) << c.what;
  }
}

}  // namespace
}  // namespace desktop_test
