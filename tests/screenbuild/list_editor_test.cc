// The list editor's edits at their bounds, run whole: what GO saves, and the bell for a refused
// entry (a tone in the trace).
#include <gtest/gtest.h>

#include <string>

#include "frontends/common/picture_files.h"
#include "tests/screenbuild/updater_run.h"

namespace {

using screenbuild_test::UpdaterRun;

std::string list_file(int count, const std::string& names) {
  return " " + std::to_string(count) + " \r\n" + names;
}

std::string numbered_names(int from, int to) {
  std::string names;
  for (int k = from; k <= to; ++k) names += "N" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "\r\n";
  return names;
}

int tones(const std::string& trace) {
  int n = 0;
  for (size_t at = trace.find("tone "); at != std::string::npos; at = trace.find("tone ", at + 1)) ++n;
  return n;
}

TEST(ListEditor, ClearingAnEntryOfAFullListMovesTheRestUpAndKeepsTheLast) {
  UpdaterRun run;
  std::filesystem::create_directories(run.host("TOLVACGA/FULL"));
  frontends::write_file(run.host("TOLVACGA/FULL/TOLVAFLS.DAT"), list_file(41, numbered_names(1, 41)));
  // Entry 5 cleared; GO saves, and the assembly then stops at the first record that is missing.
  EXPECT_EQ(run.run("\\TOLVACGA\\FULL",
                    "type 5\nkey Enter\nkey Enter\nidle\ntype GO\nkey Enter\nidle\nkey Esc\nidle\n"),
            0)
      << run.errors();
  EXPECT_EQ(frontends::read_file(run.host("TOLVACGA/FULL/TOLVAFLS.DAT")),
            list_file(40, numbered_names(1, 4) + numbered_names(6, 41)));
}

TEST(ListEditor, AnEntryIsFilledOnlyAfterTheOneBeforeIt) {
  UpdaterRun run;
  // In an empty list entry 2 is refused with the bell, then entry 3 after the first; each
  // refused number leaves the list as it was.
  EXPECT_EQ(run.run("\\TOLVACGA\\EMPTY",
                    "type 2\nkey Enter\nidle\ntype 1\nkey Enter\ntype FIRST\nkey Enter\nidle\n"
                    "type 3\nkey Enter\nidle\ntype 2\nkey Enter\ntype SECOND\nkey Enter\nidle\n"
                    "type GO\nkey Enter\nidle\nkey Esc\nidle\n"),
            0)
      << run.errors();
  EXPECT_EQ(tones(run.trace()), 2) << run.trace();
  EXPECT_EQ(frontends::read_file(run.host("TOLVACGA/EMPTY/TOLVAFLS.DAT")),
            list_file(2, "FIRST\r\nSECOND\r\n"));
}

}  // namespace
