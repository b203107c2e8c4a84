// Launching: leaving for DOS, the launch batch file of an ordinary program, the cells that
// decide by themselves, the disk request.
#include <string>
#include <vector>

#include "desktop/launch_batch.h"
#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

const std::string kExitBatch = "echo off\r\n\\tolvacga\\dosbat\r\n";

TEST(Leaving, ExitKeysWriteTheExitBatchAndEndInTextMode) {
  for (const char* k : {"Esc", "x", "X"}) {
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
  dos_.remove("\\TOLVACGA\\TOLVAFLS.DAT");
  key("x");
  RunResult r = run();
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(read("TOLVACGA/TEMP.BAT"), kExitBatch);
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

// The disk request needs the confirmation dialog, which is not built yet: an item that asks
// for a disk is refused with a beep and nothing is launched. Only "NONE" exactly asks for none.
TEST(Launching, AnItemThatAsksForADiskIsRefusedForNow) {
  for (const char* disk : {"", "none", "DISK 1"}) {
    DesktopRig rig;
    rig.plf("APP", "An application", "DOS", 1, 1, disk);
    rig.item_list({"APP"});
    rig.pass_title();
    rig.key("Enter");
    RunResult r = rig.run();
    EXPECT_FALSE(r.ended) << disk;
    EXPECT_EQ(rig.beeps(), 1) << disk;
    EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), DesktopRig::kOldBatch) << disk;
  }
}

TEST(LaunchBatch, TheOtherVariants) {
  EXPECT_EQ(desktop::show_viewer_batch(),
            "echo off\r\n\r\ncommand /c show\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n");
  EXPECT_EQ(desktop::display_not_usable_batch(), "\r\n");
  struct Case {
    const char *drive, *expected;
  };
  for (Case c : {Case{"C:", "echo off\r\ncall STARS\r\nC:\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
                 {"", "echo off\r\ncall STARS\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"},
                 {"C:\\", "echo off\r\ncall STARS\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n"}})
    EXPECT_EQ(desktop::external_saver_batch("STARS", c.drive), c.expected) << c.drive;
}

}  // namespace
}  // namespace desktop_test
