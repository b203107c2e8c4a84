// The confirmation dialog through the disk request and the About box: its keys and presses,
// the highlight and the hint line, and what each choice leads to.
#include <string>
#include <vector>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

const std::string kAppBatch =
    "echo off\r\nC:\r\ncd \\APPS\r\ncall APP\r\nC:\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n";

// Points on the buttons, between them, on their bottom row and above them.
constexpr int kOkX = 300, kCancelX = 350, kButtonY = 115;

// An item on (2, 1) that asks for a disk; the steps open the dialog.
void open_disk_request(DesktopRig& rig, const std::string& disk = "DISK 1", const std::string& drive = "C:") {
  rig.plf("APP", "An application", "DOS", 2, 1, disk, drive);
  rig.item_list({"APP"});
  rig.pass_title();
  rig.key("Right");
  rig.key("Enter");
}

class DiskRequest : public DesktopTest {
 protected:
  void open(const std::string& disk = "DISK 1", const std::string& drive = "a:") {
    open_disk_request(*this, disk, drive);
  }
  // Ok: the launch went on; Cancel: the menu was rebuilt with the cursor on (1, 1).
  bool launched() { return read("TOLVACGA/TEMP.BAT") != kOldBatch; }
  struct Look {
    int ok = -1, cancel = -1;  // highlight outlines, white or not
    std::string hint;
  };
  void look(Look& seen) {
    then([this, &seen] {
      std::string hint = text_at(23, 20, 33);
      seen = {pixel(264, 108), pixel(328, 108), hint.substr(0, hint.find_last_not_of(' ') + 1)};
    });
  }
};

TEST_F(DiskRequest, ShowsTheDriveAndTheDiskInCapitalsOverTheMenuWithOkHighlighted) {
  open("disk 1", "a:");
  std::vector<std::string> lines;
  Look seen;
  then([&] {
    lines = {text_at(9, 25, 32), text_at(11, 34, 14), text_at(13, 34, 6), text_at(15, 37, 2),
             text_at(15, 43, 6)};
  });
  look(seen);
  run();
  // The button outlines cross the label row's cells left and right of the words.
  EXPECT_EQ(lines, (std::vector<std::string>{"Please insert disk into drive A:", "Disk required:", "DISK 1",
                                             "Ok", "Cancel"}));
  EXPECT_EQ(seen.ok, 1);
  EXPECT_EQ(seen.cancel, 0);
  EXPECT_EQ(seen.hint, "Ok - Confirm the action");
}

// Only "NONE" exactly asks for no disk; the dialog shows an empty or capitalised name.
TEST(DiskRequestWhen, OnlyNoneInCapitalsAsksForNoDisk) {
  struct Case {
    const char* disk;
    bool asks;
    const char* shown;
  };
  for (Case c : {Case{"NONE", false, ""}, {"none", true, "NONE"}, {"", true, ""}}) {
    DesktopRig rig;
    rig.plf("APP", "An application", "DOS", 1, 1, c.disk);
    rig.item_list({"APP"});
    rig.pass_title();
    rig.key("Enter");
    std::string row11, row13;
    rig.then([&] {
      row11 = rig.text_at(11, 34, 14);
      row13 = rig.text_at(13, 34, 8);
    });
    RunResult r = rig.run();
    EXPECT_EQ(r.ended, !c.asks) << c.disk;
    if (c.asks) {
      EXPECT_EQ(row11, "Disk required:") << c.disk;
      EXPECT_EQ(row13, std::string(c.shown) + std::string(8 - std::string(c.shown).size(), ' ')) << c.disk;
    }
  }
}

// Esc, letters, Up and Down do nothing; Right on Cancel and Left on Ok do nothing.
TEST(DialogKeys, OnlyLeftRightAndEnterAct) {
  struct Case {
    std::vector<const char*> keys;
    bool ok;
  };
  const std::vector<Case> cases = {
      {{"Enter"}, true},
      {{"Esc", "x", "s", "Up", "Down", "F1", "Enter"}, true},
      {{"Left", "Enter"}, true},
      {{"Right", "Enter"}, false},
      {{"Right", "Right", "Up", "Enter"}, false},
      {{"Right", "Left", "Enter"}, true},
  };
  for (const Case& c : cases) {
    DesktopRig rig;
    open_disk_request(rig);
    for (const char* k : c.keys) rig.key(k);
    int cursor_after = -1;
    rig.then([&] { cursor_after = rig.state().grid.cursor_x(); });
    RunResult r = rig.run();
    std::string keys;
    for (const char* k : c.keys) keys += std::string(k) + " ";
    EXPECT_EQ(r.ended, c.ok) << keys;
    EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), c.ok ? kAppBatch : std::string(DesktopRig::kOldBatch)) << keys;
    // Cancel: the menu rebuilt, the cursor on (1, 1).
    if (!c.ok) {
      EXPECT_EQ(cursor_after, 1) << keys;
    }
    EXPECT_EQ(rig.beeps(), 0) << keys;
  }
}

TEST_F(DiskRequest, RightMovesTheHighlightAndTheHint) {
  open();
  key("Right");
  Look seen;
  look(seen);
  run();
  EXPECT_EQ(seen.ok, 0);
  EXPECT_EQ(seen.cancel, 1);
  EXPECT_EQ(seen.hint, "Cancel and return to desktop");
}

// Presses between or beside the buttons, on their bottom row, above or below them beep and
// change nothing.
TEST(DialogPresses, OutsideTheButtonsBeepAndChangeNothing) {
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {326, kButtonY}, {266, kButtonY}, {390, kButtonY}, {kOkX, 120}, {kOkX, 109}, {kCancelX, 125}}) {
    DesktopRig rig;
    open_disk_request(rig);
    rig.click(x, y);
    int ok = -1;
    rig.then([&] { ok = rig.pixel(264, 108); });
    RunResult r = rig.run();
    EXPECT_FALSE(r.ended) << x << "," << y;
    EXPECT_EQ(rig.beeps(), 1) << x << "," << y;
    EXPECT_EQ(ok, 1) << x << "," << y;
  }
}

TEST_F(DiskRequest, APressOnTheHighlightedButtonConfirmsIt) {
  open();
  click(kOkX, kButtonY);
  RunResult r = run();
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(read("TOLVACGA/TEMP.BAT"),
            "echo off\r\na:\r\ncd \\APPS\r\ncall APP\r\nC:\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n");
}

TEST_F(DiskRequest, APressOnTheOtherButtonMovesTheHighlightAndASecondOneConfirms) {
  open();
  click(kCancelX, kButtonY);
  Look seen;
  look(seen);
  click(kCancelX, kButtonY);
  int cursor_x = -1;
  then([&] { cursor_x = state().grid.cursor_x(); });
  RunResult r = run();
  EXPECT_EQ(seen.ok, 0);
  EXPECT_EQ(seen.cancel, 1);
  EXPECT_EQ(seen.hint, "Cancel and return to desktop");
  EXPECT_FALSE(r.ended);
  EXPECT_FALSE(launched());
  EXPECT_EQ(cursor_x, 1);
  EXPECT_EQ(beeps(), 0);
}

// A press on Cancel made once the panel was drawn, before the dialog took input.
TEST_F(DiskRequest, PressesMadeBeforeItOpenedAreDropped) {
  open();
  host_.at_mouse_poll = [&] {
    if (pixel(155, 55) == 0) return false;  // the panel's corner, black in the checkerboard
    press_now(kCancelX, kButtonY);
    return true;
  };
  key("Enter");
  RunResult r = run();
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(read("TOLVACGA/TEMP.BAT"),
            "echo off\r\na:\r\ncd \\APPS\r\ncall APP\r\nC:\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n");
}

TEST(DialogWithoutMouse, KeysStillWork) {
  DesktopRig rig(test_machine(pc::MachineKind::cga, false));
  rig.plf("APP", "An application", "DOS", 1, 1, "DISK 1", "C:");
  rig.item_list({"APP"});
  rig.pass_title();
  rig.key("Enter");
  rig.key("Right");
  rig.key("Enter");
  RunResult r = rig.run();
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), DesktopRig::kOldBatch);
}

// A press on the title opens the About box; either button closes it and the menu is rebuilt.
TEST(AboutBox, ShowsTheVersionAndClosesOnEitherButton) {
  for (const char* close : {"Enter", "Right"}) {
    DesktopRig rig;
    rig.pass_title();
    rig.key("Right");
    rig.click(300, 10);
    std::string version, release;
    rig.then([&] {
      version = rig.text_at(9, 25, 27);
      release = rig.text_at(11, 25, 29);
    });
    rig.key(close);
    if (std::string(close) == "Right") rig.key("Enter");
    int cursor_x = -1;
    bool menu = false;
    rig.then([&] {
      cursor_x = rig.state().grid.cursor_x();
      menu = rig.pixel(160, 60) == 0 && rig.pixel(161, 60) == 1;  // the panel's frame is gone
    });
    RunResult r = rig.run();
    EXPECT_FALSE(r.ended) << close;
    EXPECT_EQ(version, "    The Tolva Desktop v2.10") << close;
    EXPECT_EQ(release, "    Released in December 2026") << close;
    EXPECT_EQ(cursor_x, 1) << close;
    EXPECT_TRUE(menu) << close;
    EXPECT_EQ(rig.beeps(), 0) << close;
  }
}

}  // namespace
}  // namespace desktop_test
