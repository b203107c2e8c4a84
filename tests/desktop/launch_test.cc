// Launching: leaving for DOS, the launch batch file of an ordinary program, the cells that
// decide by themselves, the disk request.
#include <string>
#include <vector>

#include "desktop/launch_batch.h"
#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

// The tests compare the batch file byte for byte, so the line ends and the small letters count.
const std::string kExitBatch = "echo off\r\n\\tolvacga\\dosbat\r\n";

TEST(Leaving, ExitKeysWriteTheExitBatchAndEndInTextMode) {
  for (const char* k : {"Esc", "x", "X"}) {
    // Each key needs a rig of its own, since the run before it has ended the desktop.
    DesktopRig rig;
    rig.pass_title();
    rig.key(k);
    RunResult r = rig.run();
    EXPECT_TRUE(r.ended) << k;
    EXPECT_EQ(r.exit_code, 0) << k;
    EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), kExitBatch) << k;
    EXPECT_EQ(rig.video_mode(), 3) << k;
  }
}

// At the title the exit key leaves before anything of the level is read.
TEST_F(DesktopTest, ExitKeyAtTheTitleLeavesBeforeTheLevelIsRead) {
  // Without the item list, loading the level could not succeed, so a clean exit shows that the key
  // was handled first.
  dos_.remove("\\TOLVACGA\\TOLVAFLS.DAT");
  key("x");
  RunResult r = run();
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(read("TOLVACGA/TEMP.BAT"), kExitBatch);
  // A complaint about the level would appear in the top row, so an empty row rules one out.
  EXPECT_EQ(text_row(1), "");
}

TEST(Launching, AnOrdinaryProgramGoesToTheLaunchBatch) {
  struct Case {
    std::string drive, desktop_drive, expected;
  };
  const std::vector<Case> cases = {
      {"D:", "C:", "echo off\r\nD:\r\ncd \\APPS\r\ncall APP\r\nC:\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
      {"", "C:", "echo off\r\n\r\ncd \\APPS\r\ncall APP\r\nC:\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
      {"a:", "", "echo off\r\na:\r\ncd \\APPS\r\ncall APP\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
      // A drive setting that would redirect gets no line: C:>\TOLVACGA\TOLVA.CFG would empty it.
      {"D:", "C:>\\TOLVACGA\\TOLVA.CFG",
       "echo off\r\nD:\r\ncd \\APPS\r\ncall APP\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
  };
  for (const Case& c : cases) {
    DesktopRig rig;
    rig.write("TOLVACGA/TOLVA.CFG", "300,\"Timer on\",\"" + c.desktop_drive + "\",\"DEFAULT\"\r\n");
    rig.plf("APP", "An application", "dos", 1, 1, "NONE", c.drive);
    rig.item_list({"APP"});
    rig.pass_title();
    rig.key("Enter");
    RunResult r = rig.run();
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), c.expected) << c.drive << " " << c.desktop_drive;
    EXPECT_EQ(rig.video_mode(), 3);
  }
}

TEST_F(DesktopTest, TheBottomLeftCellAlwaysLeavesForDos) {
  // Type TOLVA would normally run a child, and "DISK 1" would ask for a disk; in cell (1, 5)
  // neither has a say, and the exit batch is written.
  plf("RUNNER", "Runs something", "TOLVA", 1, 5, "DISK 1");
  item_list({"RUNNER"});
  pass_title();
  key("Down", 4);
  key("Enter");
  RunResult r = run();
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(read("TOLVACGA/TEMP.BAT"), kExitBatch);
}

TEST_F(DesktopTest, AnEmptyBottomLeftCellBeeps) {
  pass_title();
  key("Down", 4);
  key("Enter");
  RunResult r = run();
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(beeps(), 1);
}

TEST(LaunchBatch, TheOtherVariants) {
  EXPECT_EQ(desktop::show_viewer_batch(),
            "echo off\r\n\r\ncommand /c show\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n");
  EXPECT_EQ(desktop::display_not_usable_batch(), "\r\n");
  struct Case {
    const char *drive, *expected;
  };
  // A drive with a trailing backslash is treated like an empty one: "C:\" gives no drive line,
  // whereas "C:" gives one after the call.
  for (Case c : {Case{"C:", "echo off\r\ncall STARS\r\nC:\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
                 {"", "echo off\r\ncall STARS\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
                 {"C:\\", "echo off\r\ncall STARS\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"}})
    EXPECT_EQ(desktop::external_saver_batch("STARS", c.drive), c.expected) << c.drive;
}

// Through the command interpreter: menu levels and programs of the desktop's own kind.
class ThroughTheInterpreter : public DesktopTest {
 protected:
  void SetUp() override {
    with_interpreter();
    pass_title();
  }
  struct Seen {
    int cursor_x = 0, cursor_y = 0;
    std::string directory;
  };
  // What the rebuilt menu shows at the next poll.
  void look(Seen& seen) {
    then([this, &seen] { seen = {state().grid.cursor_x(), state().grid.cursor_y(), current_directory()}; });
  }
};

TEST_F(ThroughTheInterpreter, AMenuItemChangesTheLevelAndItsPicture) {
  plf("SUB", "Sub level", "Menu", 2, 1, "NONE", "C:", "\\TOLVACGA\\SUB");
  plf("BACK", "Back up", "mEnU", 3, 2, "NONE", "C:", "\\TOLVACGA");
  item_list({"SUB"});
  item_list({"BACK"}, "TOLVACGA/SUB");
  write("TOLVACGA/SUB/TLVSCR.TLV", screen_image_file(ScreenBytes(0x4000, 0)));
  key("Right");
  key("Enter");
  Seen down, up;
  int picture = -1, item = -1;
  look(down);
  then([&] {
    picture = pixel(639, 0);
    item = state().grid.item_at(3, 2);
  });
  key("Right", 2);
  key("Down");
  key("Enter");
  look(up);
  run();
  EXPECT_EQ(down.directory, "\\TOLVACGA\\SUB");
  EXPECT_EQ(down.cursor_x, 1);
  EXPECT_EQ(down.cursor_y, 1);
  EXPECT_EQ(picture, 0);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(up.directory, "\\TOLVACGA");
}

TEST_F(ThroughTheInterpreter, AMissingLevelKeepsTheDirectoryAndRebuilds) {
  plf("GONE", "Nowhere", "MENU", 2, 1, "NONE", "C:", "\\NOWHERE");
  item_list({"GONE"});
  key("Right");
  key("Enter");
  Seen seen;
  look(seen);
  run();
  EXPECT_EQ(seen.directory, "\\TOLVACGA");
  // Right had moved the cursor to column 2; finding it at 1 again shows that the menu was rebuilt
  // even though the directory change failed.
  EXPECT_EQ(seen.cursor_x, 1);
}

// The child is started from \tolvacga but runs in the level shown, and what it changes there
// shows at the rebuild.
TEST_F(ThroughTheInterpreter, AProgramOfOwnKindRunsAsAChildAndTheMenuIsRebuilt) {
  plf("TOOL", "A tool", "tolva", 2, 1, "NONE", "C:", "\\ELSEWHERE", "CHILD");
  plf("MORE", "Added by the tool", "DOS", 4, 3);
  item_list({"TOOL"}, "TOLVACGA/SUB");
  write("TOLVACGA/SUB/TLVSCR.TLV", screen_image_file(checkerboard()));
  write("TOLVACGA/NEWLIST.DAT", " 2 \r\nTOOL\r\nMORE\r\n");
  write("TOLVACGA/CHILD.BAT", "copy \\tolvacga\\newlist.dat tolvafls.dat >nul\r\n");
  dos_.change_directory("\\TOLVACGA\\SUB");
  key("Right");
  key("Enter");
  Seen seen;
  int added = -1;
  look(seen);
  then([&] { added = state().grid.item_at(4, 3); });
  run();
  EXPECT_EQ(seen.cursor_x, 1);
  EXPECT_EQ(seen.directory, "\\TOLVACGA\\SUB");
  EXPECT_EQ(added, 2);
  EXPECT_EQ(beeps(), 0);
}

// (8, 5) and (9, 5) always run their program as the desktop's own kind, with no disk request;
// a program that cannot be found is the interpreter's to report, and the menu comes back.
TEST_F(ThroughTheInterpreter, TheBottomRightCellsRunTheirProgramWhateverTheRecordSays) {
  // Type, disk request, drive and directory would each lead elsewhere if obeyed; the batch file is
  // in \TOLVACGA on the desktop's drive.
  plf("EIGHT", "Eight", "DOS", 8, 5, "DISK 2", "A:", "\\X", "EIGHTRUN");
  plf("NINE", "Nine", "MENU", 9, 5, "NONE", "A:", "\\X", "NOSUCH");
  item_list({"EIGHT", "NINE"});
  write("TOLVACGA/EIGHTRUN.BAT", "echo ran>\\tolvacga\\ran.txt\r\n");
  key("Down", 4);
  // From (1, 5) three moves reach column 8 and four reach column 9, as the cursor skips cells in
  // this row.
  key("Right", 3);
  key("Enter");
  Seen after_eight, after_nine;
  look(after_eight);
  // The rebuild put the cursor back at (1, 1), so the way to the bottom row starts over.
  key("Down", 4);
  key("Right", 4);
  key("Enter");
  look(after_nine);
  RunResult r = run();
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(read("TOLVACGA/RAN.TXT"), "ran\r\n");
  EXPECT_EQ(after_eight.cursor_x, 1);
  EXPECT_EQ(after_nine.cursor_x, 1);
  EXPECT_EQ(after_nine.directory, "\\TOLVACGA");
  EXPECT_EQ(beeps(), 0);
}

}  // namespace
}  // namespace desktop_test
