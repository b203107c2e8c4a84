// Every error screen of the desktop from a real cause, word for word, with its ending.
#include <string>
#include <vector>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

using Lines = std::vector<std::string>;

// Shared by three causes below: no list at all, a list shorter than its count, and a list of more
// than 50 names.
const Lines kItemList = {"The file TOLVAFLS.DAT is missing or incorrect"};
const Lines kFileNotFound = {"A DOS error has occured - file not found", "most likely."};
const Lines kNotCga = {"Tolva is only suitable for use under CGA",
                       "Hercules users type the following:",
                       "",
                       "CD\\TOLVACGA",
                       "DEL TOLVA.BAT",
                       "COPY HERCULES.BAT TOLVA.BAT",
                       "TOLVA",
                       "",
                       "This will enable emulation...."};
// The name goes in exactly as the item list spells it, with no change of case: "Starter" gives
// "PLF file: Starter.PLF contains...".
Lines plf_screen(const std::string& name) {
  return {"PLF file: " + name + ".PLF contains a mistake or does not exist."};
}
// Takes its own copy, so the shared constants stay without the tail. The not-CGA screen is
// compared without it because that screen asks for no key.
Lines with_tail(Lines lines) {
  lines.push_back("");
  lines.push_back("Tap SPACE to exit");
  return lines;
}

// Rows count from 1 and lose their trailing blanks, so an empty screen row compares equal to "".
Lines rows(DesktopRig& rig, size_t count) {
  Lines out;
  for (size_t r = 1; r <= count; ++r) out.push_back(rig.text_row(int(r)));
  return out;
}

// make runs on a rig that already holds a complete set of files and spoils just one thing; screen
// is the expected text without the tail.
struct Cause {
  const char* what;
  std::function<void(DesktopRig&)> make;
  Lines screen;
};

// Screens that wait for a key: the program is found waiting at a keyboard poll with its lines
// shown, any key ends it, and the launch batch file is left alone.
TEST(ErrorScreens, FromTheirCausesWaitForAKeyAndEnd) {
  // The count always matches the names, so names(51) breaks nothing but the limit. None of N1 to
  // N51 has a record, yet the item list screen is expected, not a record's.
  auto names = [](int n) {
    std::string t = " " + std::to_string(n) + " \r\n";
    for (int k = 1; k <= n; ++k) t += "N" + std::to_string(k) + "\r\n";
    return t;
  };
  const std::vector<Cause> causes = {
      {"no item list", [](DesktopRig& r) { r.dos_.remove("\\TOLVACGA\\TOLVAFLS.DAT"); }, kItemList},
      {"fewer names than the count",
       [](DesktopRig& r) {
         // The one listed name has a good record, which leaves the missing second name as the only
         // cause.
         r.plf("A", "a", "DOS", 1, 1);
         r.write("TOLVACGA/TOLVAFLS.DAT", " 2 \r\nA\r\n");
       },
       kItemList},
      {"more than 50 names", [&](DesktopRig& r) { r.write("TOLVACGA/TOLVAFLS.DAT", names(51)); }, kItemList},
      {"missing record", [](DesktopRig& r) { r.item_list({"STARTER"}); }, plf_screen("STARTER")},
      {"record named as listed",
       [](DesktopRig& r) {
         r.plf("GOOD", "g", "DOS", 1, 1);
         r.item_list({"GOOD", "Starter"});
       },
       plf_screen("Starter")},
      {"record of two fields",
       [](DesktopRig& r) {
         r.write("TOLVACGA/PLF/SHORT.PLF", "\"a\",\"b\"\r\n");
         r.item_list({"SHORT"});
       },
       plf_screen("SHORT")},
      {"name with a path", [](DesktopRig& r) { r.item_list({"..\\X"}); }, plf_screen("..\\X")},
      {"old record on a write-protected disk",
       [](DesktopRig& r) {
         // Eight fields, without the disk field that plf() writes as the ninth.
         r.write("TOLVACGA/PLF/OLD.PLF", "\"o\",\"DOS\",\"I.CGA\",\"C:\",\"\\\",\"F\",\"1\",\"1\"\r\n");
         r.item_list({"OLD"});
         r.dos_.set_drive_read_only('C', true);
       },
       plf_screen("OLD")},
      {"old record holding a double quote",
       [](DesktopRig& r) {
         r.write("TOLVACGA/PLF/OLD.PLF", "\"o\",\"DOS\",ab\"c,\"C:\",\"\\\",\"F\",\"1\",\"1\"\r\n");
         r.item_list({"OLD"});
       },
       plf_screen("OLD")},
      {"newer record whose stray quote left eight fields",
       [](DesktopRig& r) {
         // The quote before o closes only at the one before DOS, so those two run together and
         // nine written fields count as eight.
         r.write("TOLVACGA/PLF/OLD.PLF",
                 "\"o,\"DOS\",\"I.CGA\",\"C:\",\"\\\",\"F\",\"1\",\"1\",\"NONE\"\r\n");
         r.item_list({"OLD"});
       },
       plf_screen("OLD")},
      {"no menu picture", [](DesktopRig& r) { r.dos_.remove("\\TOLVACGA\\TLVSCR.TLV"); }, kFileNotFound},
      {"no configuration", [](DesktopRig& r) { r.dos_.remove("\\TOLVACGA\\TOLVA.CFG"); }, kFileNotFound},
      {"configuration of three fields",
       [](DesktopRig& r) { r.write("TOLVACGA/TOLVA.CFG", "300,\"Timer on\",\"C:\"\r\n"); }, kFileNotFound},
  };
  for (const Cause& c : causes) {
    DesktopRig rig;
    c.make(rig);
    std::string before = rig.read("TOLVACGA/PLF/OLD.PLF");
    Lines shown;
    int mode = -1;
    // Uses up the title screen's poll; the next step then runs at the error screen's own poll.
    rig.pass_title();
    rig.then([&] {
      // The three extra rows are the blank one, the prompt, and one more that must be empty. A
      // one-line screen is thus read as four rows.
      shown = rows(rig, c.screen.size() + 3);
      mode = rig.video_mode();
      // Without this key the next poll would find no steps left and the run would stop with ended
      // still false.
      rig.machine_.keyboard().push_key(*pc::key_by_name("q"));
    });
    RunResult result = rig.run();
    EXPECT_TRUE(result.ended) << c.what;
    EXPECT_EQ(result.exit_code, 0) << c.what;
    // A program that ended without polling would leave the checking step in the queue.
    EXPECT_TRUE(rig.host_.steps.empty()) << c.what << ": the screen did not wait for its key";
    Lines expected = with_tail(c.screen);
    expected.push_back("");
    EXPECT_EQ(shown, expected) << c.what;
    EXPECT_EQ(mode, 3) << c.what;
    EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), DesktopRig::kOldBatch) << c.what;
    EXPECT_EQ(rig.read("TOLVACGA/PLF/OLD.PLF"), before) << c.what;
  }
}

// Without a usable display, or without the title picture, the not-CGA screen ends the program
// at once and leaves a launch batch file that launches nothing.
TEST(ErrorScreens, NotCgaEndsAtOnceWithAnEmptyLaunchBatch) {
  struct Case {
    const char* what;
    pc::MachineKind kind;
    bool title;
  };
  for (Case c : {Case{"Hercules card", pc::MachineKind::hercules, true},
                 {"no title picture", pc::MachineKind::cga, false}}) {
    DesktopRig rig(test_machine(c.kind));
    if (!c.title) rig.dos_.remove("\\TOLVACGA\\TOLVATIT.TLE");
    rig.pass_title();
    RunResult result = rig.run();
    EXPECT_TRUE(result.ended) << c.what;
    // The queued title step must stay unused: a single keyboard poll with no key waiting would
    // make this 1.
    EXPECT_EQ(rig.host_.polls, 0) << c.what;
    EXPECT_EQ(rig.read("TOLVACGA/TEMP.BAT"), "\r\n") << c.what;
  }
  // The lines, on the colour text screen.
  DesktopRig rig;
  rig.dos_.remove("\\TOLVACGA\\TOLVATIT.TLE");
  // The machine outlives the run, so the final screen can still be read afterwards.
  rig.run();
  Lines expected = kNotCga;
  expected.push_back("");  // and nothing after it: no key is asked for
  EXPECT_EQ(rows(rig, expected.size()), expected);
}

// A failure in the main loop (here the launch batch file cannot be written) ends on the
// software-error screen.
TEST_F(DesktopTest, AFailureInTheLoopGivesTheSoftwareErrorScreen) {
  pass_title();
  Lines shown;
  then([&] {
    // Protected only once the menu is up, so the start itself succeeds and the failure comes from
    // the write that Esc leads to.
    dos_.set_drive_read_only('C', true);
    machine_.keyboard().push_key(*pc::key_by_name("Esc"));
  });
  then([&] {
    shown = rows(*this, 3);
    machine_.keyboard().push_key(*pc::key_by_name("Space"));
  });
  RunResult result = run();
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(shown, with_tail({"Software error - Please contact author if this persists"}));
  EXPECT_EQ(read("TOLVACGA/TEMP.BAT"), kOldBatch);
}

}  // namespace
}  // namespace desktop_test
