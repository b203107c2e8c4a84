// Print, shOw and shEll: what each hands to DOS, and how the desktop comes back.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

const std::string kShowBatch = "echo off\r\n\r\ncommand /c show\r\necho off\r\ncd\\tolvacga\r\ntolva\r\n";

std::vector<std::string> commands_run(const DesktopRig& rig) {
  std::vector<std::string> out;
  for (const std::string& t : rig.host_.traces)
    if (t.starts_with("command ")) out.push_back(t.substr(8));
  return out;
}

// Print with a printer file of its own; the steps type the entry after P.
class Print : public ::testing::Test {
 protected:
  Print() : rig_(machine_config()) {
    rig_.with_interpreter();
    rig_.write("TOLVACGA/NOTE.TXT", "first line\r\nsecond line\r\n");
    rig_.pass_title();
    rig_.key("Right");
    rig_.key("P");
  }
  pc::MachineConfig machine_config() {
    pc::MachineConfig config = test_machine();
    config.printer.file = (printer_dir_.path() / "printer.txt").string();
    return config;
  }
  void type_line(const std::string& entry) {
    for (char c : entry)
      rig_.then([this, c] { rig_.machine_.keyboard().push_key(*pc::key_by_name(std::string(1, c))); });
    rig_.key("Enter");
  }
  std::string printed() { return os::read_host_file(printer_dir_.path() / "printer.txt"); }

  os::TempDir printer_dir_{"tolva-printer-"};
  DesktopRig rig_;
};

TEST_F(Print, CopiesTheFileToThePrinterAndRestarts) {
  std::vector<std::string> panel;
  rig_.then([&] { panel = {rig_.text_at(11, 18, 21), rig_.text_at(13, 18, 24)}; });
  type_line("note.txt");
  int cursor_x = -1;
  rig_.then([&] { cursor_x = rig_.state().grid.cursor_x(); });
  RunResult r = rig_.run();
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(panel, (std::vector<std::string>{"Print file to Printer", "Enter filename to print:"}));
  EXPECT_EQ(commands_run(rig_), (std::vector<std::string>{"copy note.txt prn: >nul"}));
  EXPECT_EQ(printed(), "first line\r\nsecond line\r\n");
  EXPECT_EQ(cursor_x, 1);
}

// The line over the prompt while the copy runs: reading from CON keeps the copy waiting at a
// keyboard poll, where the screen can be looked at.
TEST_F(Print, ShowsItsFiftyCharacterLineWhileTheCopyRuns) {
  type_line("con");
  std::string line;
  rig_.then([&] { line = rig_.text_at(13, 18, 51); });
  rig_.then([&] { rig_.machine_.keyboard().push_key(pc::KeyStroke{0x2C, 0x1A}); });
  rig_.key("Enter");
  rig_.run();
  EXPECT_EQ(line, "Please Wait - Printing File......                  ");
  EXPECT_EQ(commands_run(rig_), (std::vector<std::string>{"copy con prn: >nul"}));
}

// The whole line goes to COPY as typed; an empty one runs nothing, one that would redirect is
// not run, and a missing file gives no message: each time the desktop restarts.
TEST(PrintEntries, EachRestartsTheDesktop) {
  struct Case {
    std::string entry;
    std::vector<std::string> commands;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"my notes.txt", {"copy my notes.txt prn: >nul"}},
      {"nothere.txt", {"copy nothere.txt prn: >nul"}},
      {"note.txt >made.txt", {}},
      {"note.txt|more", {}},
      {"<note.txt", {}},
  };
  for (const Case& c : cases) {
    DesktopRig rig;
    rig.with_interpreter();
    rig.write("TOLVACGA/NOTE.TXT", "text\r\n");
    rig.pass_title();
    rig.key("Right");
    rig.key("p");
    for (char ch : c.entry)
      rig.then([&rig, ch] { rig.machine_.keyboard().push_key(*pc::key_by_name(std::string(1, ch))); });
    rig.key("Enter");
    int cursor_x = -1;
    bool graphics = false;
    rig.then([&] {
      cursor_x = rig.state().grid.cursor_x();
      graphics = rig.video_mode() == 6;
    });
    RunResult r = rig.run();
    EXPECT_FALSE(r.ended) << c.entry;
    EXPECT_EQ(commands_run(rig), c.commands) << c.entry;
    EXPECT_EQ(cursor_x, 1) << c.entry;
    EXPECT_TRUE(graphics) << c.entry;
    EXPECT_FALSE(rig.exists("TOLVACGA/MADE.TXT")) << c.entry;
  }
}

TEST_F(Print, ACommandOverTheLimitEndsOnTheSoftwareErrorScreen) {
  type_line(std::string(110, 'a'));  // "copy " + 110 + " prn: >nul" is 125 characters
  rig_.run();
  EXPECT_EQ(rig_.text_row(1), "Software error - Please contact author if this persists");
  EXPECT_TRUE(commands_run(rig_).empty());
}

// No \COMMAND.COM: Print and Shell cannot start their interpreter.
TEST(WithoutInterpreter, PrintAndShellEndOnTheSoftwareErrorScreen) {
  for (const char* command : {"P", "E"}) {
    DesktopRig rig;
    rig.pass_title();
    rig.key(command);
    for (const char* k : {"a", "Enter"}) rig.key(k);
    rig.run();
    EXPECT_EQ(rig.text_row(1), "Software error - Please contact author if this persists") << command;
    EXPECT_EQ(rig.text_row(3), "Tap SPACE to exit") << command;
  }
}

TEST_F(DesktopTest, ShowWritesItsBatchFileAndEndsInTextMode) {
  pass_title();
  key("o");
  RunResult r = run();
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read("TOLVACGA/TEMP.BAT"), kShowBatch);
  EXPECT_EQ(video_mode(), 3);
}

// The shell: its four lines, an interpreter until EXIT, then the desktop's drive and folder.
class Shell : public DesktopTest {
 protected:
  void SetUp() override {
    with_interpreter();
    pass_title();
    key("Right");
    key("E");
  }
  void exit_prompt() {
    for (const char* k : {"e", "x", "i", "t", "Enter"}) key(k);
  }
  struct Seen {
    int cursor_x = -1;
    char drive = 0;
    std::string directory;
  };
  void look(Seen& seen) {
    then([this, &seen] { seen = {state().grid.cursor_x(), dos_.current_drive(), current_directory()}; });
  }
};

TEST_F(Shell, ComesBackOnTheDesktopsDriveInItsFolder) {
  os::TempDir d_dir("tolva-d-");
  std::filesystem::copy(root_ / "TOLVACGA", d_dir.path() / "TOLVACGA",
                        std::filesystem::copy_options::recursive);
  os::write_host_file(d_dir.path() / "TOLVACGA" / "TOLVA.CFG", "300,\"Timer on\",\"D:\",\"DEFAULT\"\r\n");
  write("TOLVACGA/TOLVA.CFG", "300,\"Timer on\",\"D:\",\"DEFAULT\"\r\n");
  dos_.map_drive('D', d_dir.path());
  dos_.set_env("COMSPEC", "C:\\COMMAND.COM");  // as the system sets it: found from any drive
  std::vector<std::string> screen;
  then([&] {
    for (int row = 1; row <= 5; ++row) screen.push_back(text_row(row));
  });
  for (const char* k : {"c", "d", " ", "\\", "Enter"}) key(k);  // wander off first
  exit_prompt();
  Seen seen;
  look(seen);
  run();
  EXPECT_EQ(screen, (std::vector<std::string>{"Tolva Dos Shell", "", "To return to TOLVA type EXIT", "",
                                              "C:\\TOLVACGA>"}));
  EXPECT_EQ(commands_run(*this), (std::vector<std::string>{"cd \\", "exit", "D:", "cd\\tolvaCGA"}));
  EXPECT_EQ(seen.drive, 'D');
  EXPECT_EQ(seen.directory, "\\TOLVACGA");
  EXPECT_EQ(seen.cursor_x, 1);
}

// Only possible with a hand-edited file: an empty drive runs a second interpreter.
TEST_F(Shell, AnEmptyDriveStartsASecondInterpreter) {
  write("TOLVACGA/TOLVA.CFG", "300,\"Timer on\",\"\",\"DEFAULT\"\r\n");
  exit_prompt();
  bool text_again = false;
  then([&] { text_again = video_mode() == 3; });
  exit_prompt();
  Seen seen;
  look(seen);
  run();
  EXPECT_TRUE(text_again);
  EXPECT_EQ(commands_run(*this), (std::vector<std::string>{"exit", "exit", "cd\\tolvaCGA"}));
  EXPECT_EQ(seen.cursor_x, 1);
}

// The words of the menu bar start the commands as their keys do.
TEST(MenuWords, StartTheirCommands) {
  struct Case {
    int x;
    int row;
    const char* text;
  };
  for (Case c : {Case{30, 11, "Print file to Printer"},
                 {130, 10, "Setup Options for Tolva Desktop"},
                 {190, 1, "Tolva Dos Shell"}}) {
    DesktopRig rig;
    rig.with_interpreter();
    rig.pass_title();
    rig.click(c.x, 20);
    std::string seen;
    rig.then([&] { seen = rig.text_at(c.row, c.row == 1 ? 1 : 18, std::string(c.text).size()); });
    rig.run();
    EXPECT_EQ(seen, c.text) << c.x;
    EXPECT_EQ(rig.beeps(), 0) << c.x;
  }
  DesktopRig rig;
  rig.pass_title();
  rig.click(80, 20);
  EXPECT_TRUE(rig.run().ended);
  EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), kShowBatch);
}

}  // namespace
}  // namespace desktop_test
