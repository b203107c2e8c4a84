// Whole runs of the PLF editor where a scenario script cannot reach: saves that fail on a
// write-protected or full drive, the catalogue's limit of 256 names and its reading rule, and
// the failure screen's colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/pc/address.h"
#include "platform/pc/memory.h"
#include "tests/entryedit/editor_run.h"
#include "tests/support/machine_fixture.h"

namespace {

using entryedit_test::EditorRun;

// Edit with a new description and the positions (1, 1), everything else skipped.
const std::string kEditRecord =
    "key e\ntype Changed description\nkey Enter\nkey Enter 3\nkey 1\nkey Enter\n"
    "type 1\nkey Enter\ntype 1\nkey Enter\n";

std::string icon_name(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "I%03d.CGA", i);
  return name;
}

TEST(Save, AFailedSaveKeepsTheOldRecordWholeAndForgetsTheName) {
  struct Case {
    const char* what;
    std::function<void(dos::Kernel&)> prepare;
  };
  const Case cases[] = {
      {"write-protected drive", [](dos::Kernel& dos) { dos.set_drive_read_only('C', true); }},
      // Room for the catalogue, not for the record.
      {"disk full part way", [](dos::Kernel& dos) { dos.set_drive_write_limit('C', 20); }},
  };
  const std::string old_record = "\"Old\",\"DOS\",\"\",\"C:\",\"\\\",\"OLD\",\"2\",\"2\",\"NONE\"\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    run.write("TOLVACGA/ICONS/A.CGA", "0\r\n");
    run.write("TOLVACGA/ICONS/ICONS.DAT", "A.CGA\r\n");
    run.write("TOLVACGA/PLF/KEEP.PLF", old_record);
    ASSERT_EQ(run.run("idle\n" + kEditRecord +
                          "key s\ntype keep\nkey Enter\nidle\n"
                          "expect-text 19 10 DOS error accessing KEEP.PLF   \n"
                          // The key that ends the wait is the next command: Save asks for a name.
                          "key s\nexpect-text 19 10 Save as:\n",
                      c.prepare),
              0)
        << run.errors();
    EXPECT_EQ(run.read("TOLVACGA/PLF/KEEP.PLF"), old_record);
    // Nothing half written is left beside it.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(run.host("TOLVACGA/PLF"))) entries += e.exists();
    EXPECT_EQ(entries, 1);
  }
}

TEST(IconCatalogue, TheEditorOffersTheFirst256Of300Icons) {
  EditorRun run;
  for (int i = 1; i <= 300; ++i) run.write("TOLVACGA/ICONS/" + icon_name(i), "0\r\n");
  ASSERT_EQ(run.run("idle\nkey e\nkey Enter 4\nkey 1\nkey Up\n"
                    "expect-text 19 10 Selected Icon: I001.CGA\n"
                    "key Up\nexpect-text 19 10 Selected Icon: I256.CGA\n"
                    "key Down\nexpect-text 19 10 Selected Icon: I001.CGA\n"
                    "key Up\nkey Enter\nexpect-text 15 10 Icon name: I256.CGA\n"),
            0)
      << run.errors();
  // iconscan listed all 300.
  EXPECT_EQ(run.read("TOLVACGA/ICONS/ICONS.DAT").size(), 300u * 10);
}

TEST(IconCatalogue, NamesAreReadALineAtATimeWithoutTheirBlanks) {
  EditorRun run;
  // A catalogue iconscan cannot replace: the editor reads whatever is there.
  std::string catalogue = "  SPACED.CGA  \r\n";
  for (int i = 2; i <= 300; ++i) catalogue += icon_name(i) + "\r\n";
  run.write("TOLVACGA/ICONS/ICONS.DAT", catalogue);
  ASSERT_EQ(run.run("idle\nkey e\nkey Enter 4\nkey 1\nkey Up\nkey Up\n"
                    "expect-text 19 10 Selected Icon: I256.CGA\n"
                    "key Down\nexpect-text 19 10 Selected Icon: SPACED.CGA        \n"
                    "key Enter\ntype 1\nkey Enter\ntype 1\nkey Enter\n"
                    "key s\ntype spaced\nkey Enter\nidle\n",
                    [](dos::Kernel& dos) {
                      dos.set_attributes("\\TOLVACGA\\ICONS\\ICONS.DAT", dos::attr::read_only);
                    }),
            0)
      << run.errors();
  EXPECT_NE(run.trace().find("start C:\\TOLVACGA\\ICONSCAN.EXE\nexit 70\n"), std::string::npos)
      << run.trace();
  EXPECT_EQ(run.read("TOLVACGA/PLF/SPACED.PLF"),
            "\"\",\"DOS\",\"SPACED.CGA\",\"c:\",\"\\\",\"\",\"1\",\"1\",\"NONE\"\r\n");
}

// iconscan is a batch file here that leaves a catalogue only the first time, so New fails.
TEST(FailureScreen, IsWrittenInBrightWhiteFromTheTop) {
  EditorRun run;
  run.write("TOLVACGA/ICONS/SPARE.DAT", "A.CGA\r\n");
  run.write("TOLVACGA/ICONSCAN.BAT",
            "echo off\r\ndel \\tolvacga\\icons\\icons.dat\r\nren \\tolvacga\\icons\\spare.dat icons.dat\r\n");
  const std::vector<std::string> lines = {"Tolva PLF Editor",
                                          "",
                                          "Unfortunately an error (Code:  53 ) has occurred",
                                          "Contact author if this persists",
                                          "",
                                          "Press a key to return to desktop"};
  ASSERT_EQ(
      run.run(
          "idle\nkey n\nkey y\nwait 2s\n", [](dos::Kernel& dos) { dos.remove("\\TOLVACGA\\ICONSCAN.EXE"); },
          [&](pc::Machine& machine) {
            for (int row = 0; row < 6; ++row) {
              EXPECT_EQ(support::text_row(machine, row), lines[size_t(row)]) << row;
              for (size_t col = 0; col < lines[size_t(row)].size(); ++col)
                EXPECT_EQ(
                    machine.memory().read8(pc::linear(pc::kCgaSegment, uint16_t((row * 80 + col) * 2 + 1))),
                    0x0F)
                    << row << "," << col;
            }
          }),
      0)
      << run.errors();
}

}  // namespace
