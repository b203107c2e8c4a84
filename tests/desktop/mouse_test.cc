// Mouse presses on the desktop: cells, the menu band, places that refuse, and the driver
// services around them.
#include <string>
#include <vector>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

// Points inside the hit areas of some cells.
constexpr int kCell1x = 30, kCell2x = 100, kCell3x = 170, kRow1y = 40;

class MousePress : public DesktopTest {
 protected:
  void SetUp() override {
    plf("EDITOR", "An editor", "DOS", 2, 1, "NONE", "D:", "\\EDIT", "ED");
    item_list({"EDITOR"});
    pass_title();
  }
  bool launched() { return read("TOLVACGA/TEMP.BAT") != kOldBatch; }
};

TEST_F(MousePress, OnACellMovesTheBoxAndASecondPressRunsIt) {
  int x_after_first = 0;
  click(kCell2x, kRow1y);
  then([&] { x_after_first = state().grid.cursor_x(); });
  click(kCell2x, kRow1y);
  RunResult r = run();
  EXPECT_EQ(x_after_first, 2);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(read("TOLVACGA/TEMP.BAT"),
            "echo off\r\nD:\r\ncd \\EDIT\r\ncall ED\r\nC:\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n");
}

TEST_F(MousePress, OnAnEmptyCellMovesThereAndASecondPressBeeps) {
  click(kCell3x, kRow1y);
  int beeps_after_first = -1;
  then([&] { beeps_after_first = beeps(); });
  click(kCell3x, kRow1y);
  RunResult r = run();
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(beeps_after_first, 0);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(state().grid.cursor_x(), 3);
  EXPECT_EQ(state().grid.cursor_y(), 1);
}

TEST_F(MousePress, SeveralPressesBetweenTwoPassesCountAsOne) {
  then([&] {
    press_now(kCell2x, kRow1y);
    press_now(kCell2x, kRow1y);
  });
  RunResult r = run();
  EXPECT_FALSE(r.ended);
  EXPECT_FALSE(launched());
  EXPECT_EQ(state().grid.cursor_x(), 2);
}

TEST_F(MousePress, APressAndAKeyInOnePassTheKeyIsLost) {
  then([&] {
    machine_.keyboard().push_key(*pc::key_by_name("Right"));
    press_now(kCell3x, kRow1y);
  });
  run();
  EXPECT_EQ(state().grid.cursor_x(), 3);
}

TEST_F(MousePress, RightButtonDoesNothing) {
  click(kCell2x, kRow1y, 1);
  run();
  EXPECT_EQ(state().grid.cursor_x(), 1);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(MousePress, PressesMadeBeforeTheMenuShowsAreDropped) {
  host_.steps.clear();
  then([&] { press_now(kCell2x, kRow1y); });  // at the title
  run();
  EXPECT_EQ(state().grid.cursor_x(), 1);
}

// Blocked cells of the bottom row, the gaps between cells and the frame beep and leave the box
// where it was, drawn.
TEST(MousePlaces, RefusedPressesBeepAndLeaveTheBoxDrawn) {
  struct Case {
    int x, y;
    const char* what;
  };
  for (Case c : {Case{240, 177, "blocked cell (4, 5)"},
                 {380, 177, "blocked cell (6, 5)"},
                 {70, kRow1y, "between cells"},
                 {kCell1x, 52, "below a hit area"},
                 {3, 100, "frame"}}) {
    DesktopRig rig;
    rig.pass_title();
    rig.click(c.x, c.y);
    int outline = -1;
    rig.then([&] { outline = rig.pixel(5, 26) + rig.pixel(66, 54); });
    rig.run();
    EXPECT_EQ(rig.beeps(), 1) << c.what;
    EXPECT_EQ(rig.state().grid.cursor_x(), 1) << c.what;
    EXPECT_EQ(rig.state().grid.cursor_y(), 1) << c.what;
    EXPECT_EQ(outline, 2) << c.what;
  }
}

// The band's words give their letters; outside them a press in the band is a grid press. The
// words of commands that leave the loop are tested with their commands.
TEST(MousePlaces, MenuBandWordsGiveTheirLetters) {
  using desktop::Token;
  struct Case {
    int x, y;
    desktop::Token token;
    int beeps;
  };
  // Help and "B" beep not.
  const std::vector<Case> cases = {
      {586, 15, Token::help, 0},       {638, 23, Token::help, 0},       {300, 21, Token::band, 0},
      {11, 20, Token::mouse_press, 1}, {60, 20, Token::mouse_press, 1}, {585, 20, Token::mouse_press, 1},
      {30, 24, Token::mouse_press, 1}, {30, 14, Token::mouse_press, 1}, {230, 19, Token::mouse_press, 1},
  };
  for (const Case& c : cases) {
    DesktopRig rig;
    rig.pass_title();
    rig.click(c.x, c.y);
    desktop::Token token = desktop::Token::none;
    rig.then([&] { token = rig.state().command_token; });
    rig.run();
    EXPECT_EQ(token, c.token) << c.x << "," << c.y;
    EXPECT_EQ(rig.beeps(), c.beeps) << c.x << "," << c.y;
  }
}

TEST_F(MousePress, PointerIsShownWhileTheLoopWaitsAndHiddenAfterLeaving) {
  bool shown = false;
  then([&] { shown = machine_.mouse().pointer_shown(); });
  key("Esc");
  RunResult r = run();
  EXPECT_TRUE(r.ended);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(machine_.mouse().pointer_shown());
}

TEST(MouseAbsent, PressesAreNotReadWithoutADriver) {
  DesktopRig rig(test_machine(pc::MachineKind::cga, false));
  rig.pass_title();
  rig.click(kCell3x, kRow1y);
  rig.run();
  EXPECT_FALSE(rig.state().pointer.present());
  EXPECT_EQ(rig.state().grid.cursor_x(), 1);
}

}  // namespace
}  // namespace desktop_test
