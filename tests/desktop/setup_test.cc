// The Setup dialog: its questions and echoes, the interval entry, the stored line, and the
// restart that reads it back.
#include <string>
#include <vector>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

// Runs Setup with these keys (names as the script's, one character, or "type:" and a text) and
// returns what the configuration file then holds and what the restarted desktop read back.
struct SetupRun {
  std::string file;
  desktop::DesktopConfig config;
  int cursor_x = -1;
  bool ended = false;
};

// A key that stands for typing the rest of its text, one key a character.
constexpr std::string_view kType = "type:";

SetupRun run_setup(const std::vector<std::string>& keys, DesktopRig* given = nullptr) {
  DesktopRig own;
  DesktopRig& rig = given ? *given : own;
  rig.pass_title();
  rig.key("Right");
  rig.key("S");
  for (const std::string& k : keys) {
    if (k == "Ctrl-Z") {
      rig.then([&rig] { rig.machine_.keyboard().push_key(pc::KeyStroke{0x2C, 0x1A}); });
    } else if (k.starts_with(kType)) {
      for (char c : k.substr(kType.size()))
        rig.then([&rig, c] { rig.machine_.keyboard().push_key(*pc::key_by_name(std::string(1, c))); });
    } else {
      rig.key(k);
    }
  }
  SetupRun out;
  rig.then([&] {
    out.config = rig.state().setup.config();
    out.cursor_x = rig.state().grid.cursor_x();
  });
  out.ended = rig.run().ended;
  out.file = rig.read("TOLVACGA/TOLVA.CFG");
  return out;
}

TEST(Setup, StoresTheAnswersInOneLineAndRestartsWithThem) {
  struct Case {
    std::vector<std::string> keys;
    std::string line;
  };
  const std::vector<Case> cases = {
      // Enter at once stores the shortest interval.
      {{"y", "C", "Enter", "y"}, "30,\"Timer on\",\"C:\",\"DEFAULT\""},
      {{"N", "c", "5", "Enter", "Y"}, "30,\"Timer off\",\"c:\",\"DEFAULT\""},
      // The fourth character ends the entry; the next key answers the saver question.
      {{"Y", "D", "1", "2", "0", "0", "Y"}, "900,\"Timer on\",\"D:\",\"DEFAULT\""},
      {{"Y", "D", "4", "5", ".", "5", "y"}, "45.5,\"Timer on\",\"D:\",\"DEFAULT\""},
      // Backspace on an empty entry is no character; on a full one it drops the last.
      {{"Y", "C", "Backspace", "1", "2", "0", "0", "Y"}, "900,\"Timer on\",\"C:\",\"DEFAULT\""},
      {{"Y", "C", "4", "5", "0", "Backspace", "Enter", "Y"}, "45,\"Timer on\",\"C:\",\"DEFAULT\""},
      {{"Y", "C", "x", "Enter", "Y"}, "30,\"Timer on\",\"C:\",\"DEFAULT\""},
      // Other keys are passed over at the two questions.
      {{"Enter", "Esc", "x", "Up", "n", "C", "Enter", "Enter", "Esc", "q", "Y"},
       "30,\"Timer off\",\"C:\",\"DEFAULT\""},
      // A cursor key at the drive prompt is taken as its two characters; a key the file could
      // not hold is passed over.
      {{"Y", "Left", "Enter", "Y"}, std::string("30,\"Timer on\",\"\0K:\",\"DEFAULT\"", 29)},
      {{"Y", "\"", "Enter", "Ctrl-Z", "e", "Enter", "Y"}, "30,\"Timer on\",\"e:\",\"DEFAULT\""},
      // N and an empty name is the built-in saver; a name is kept without its outer blanks,
      // and a double quote, <, > and | are not taken.
      {{"Y", "C", "Enter", "N", "Enter"}, "30,\"Timer on\",\"C:\",\"DEFAULT\""},
      {{"Y", "C", "Enter", "n", "type:  STARS /Q ", "Enter"}, "30,\"Timer on\",\"C:\",\"STARS /Q\""},
      {{"Y", "C", "Enter", "N", "type:\"a<b>c|d", "Enter"}, "30,\"Timer on\",\"C:\",\"abcd\""},
  };
  for (const Case& c : cases) {
    std::string keys;
    for (const std::string& k : c.keys) keys += k + " ";
    SetupRun r = run_setup(c.keys);
    EXPECT_FALSE(r.ended) << keys;
    EXPECT_EQ(r.file, c.line + "\r\n") << keys;
    // Restarted: the cursor is back on (1, 1) and the values are those read back.
    EXPECT_EQ(r.cursor_x, 1) << keys;
    EXPECT_EQ(r.config.clock_mode,
              c.line.substr(c.line.find(",\"") + 2, c.line.find("\",\"") - c.line.find(",\"") - 2))
        << keys;
  }
}

TEST_F(DesktopTest, SetupShowsItsQuestionsAndEchoesTheAnswers) {
  plf("APP", "An application", "DOS", 1, 1);
  item_list({"APP"});
  std::vector<std::string> seen;
  auto at = [&](int row, int column, size_t length) {
    then([this, row, column, length, &seen] { seen.push_back(text_at(row, column, length)); });
  };
  pass_title();
  key("S");
  at(10, 18, 32);
  at(12, 18, 38);
  key("y");
  at(12, 56, 1);
  at(13, 18, 34);
  key("d");
  at(13, 53, 2);
  at(14, 18, 39);
  at(15, 18, 17);
  key("1");
  key("2");
  at(15, 35, 4);
  key("Backspace");
  at(15, 35, 4);
  key("Enter");
  at(16, 18, 31);
  key("N");
  for (const char* k : {"S", "T", "A", "R", "S"}) key(k);
  at(17, 18, 14);
  key("Enter");
  run();
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                "Setup Options for Tolva Desktop ", "Do you want an On-Screen Clock (Y/N)? ", "y",
                "Press the drive letter for Tolva: ", "d:", "Enter interval in seconds before screen",
                "saver activates: ", "12  ", "1   ", "Use Default Screen Saver (Y/N)?", "Filename:STARS"}));
  EXPECT_EQ(read("TOLVACGA/TOLVA.CFG"), "30,\"Timer on\",\"d:\",\"STARS\"\r\n");
}

// The clock is kept current at the clock question, the drive prompt and the interval entry,
// not at the saver question; once switched off it stays as it was drawn.
TEST(SetupClock, IsKeptCurrentWhereTheDialogSaysAndFollowsTheAnswer) {
  struct Case {
    const char* answer;
    std::vector<std::string> seen;  // after a minute at each of the four questions
  };
  for (Case c : {Case{"y", {" 10:01 am", " 10:02 am", " 10:03 am", " 10:03 am"}},
                 Case{"n", {" 10:01 am", " 10:01 am", " 10:01 am", " 10:01 am"}}}) {
    DesktopRig rig;
    rig.pass_title();
    rig.key("S");
    std::vector<std::string> seen;
    auto a_minute_then = [&](const char* key) {
      rig.then([&] { rig.advance(60); });
      rig.then([&] { seen.push_back(rig.text_at(20, 6, 9)); });
      rig.key(key);
    };
    a_minute_then(c.answer);
    a_minute_then("C");
    a_minute_then("Enter");
    a_minute_then("Y");
    rig.run();
    EXPECT_EQ(seen, c.seen) << c.answer;
  }
}

// A file that cannot be written ends on the software-error screen, the old file whole.
TEST(SetupFailure, AFileThatCannotBeWrittenEndsOnTheSoftwareErrorScreen) {
  DesktopRig rig;
  rig.dos_.set_drive_read_only('C', true);
  SetupRun r = run_setup({"Y", "C", "Enter", "Y"}, &rig);
  EXPECT_EQ(r.file, "300,\"Timer on\",\"C:\",\"DEFAULT\"\r\n");
  EXPECT_EQ(rig.text_row(1), "Software error - Please contact author if this persists");
}

}  // namespace
}  // namespace desktop_test
