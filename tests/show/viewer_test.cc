// The file viewer: paging, every byte as its glyph, the file and line it tells, and the
// prompt with its answers.
#include "show/viewer.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "tests/support/machine_fixture.h"

namespace {

// Runs a step at every keyboard poll that finds nothing waiting; with none left the machine is
// switched off.
class StepHost : public pc::Host {
 public:
  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t) override {
    if (kind != pc::IdleKind::keyboard_poll || machine.keyboard().key_pending()) return;
    if (steps.empty()) machine.power_off();
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
  }
  std::deque<std::function<void()>> steps;
};

pc::MachineConfig config() {
  pc::MachineConfig c;
  c.virtual_clock = true;
  c.printer.file = "/dev/null";
  return c;
}

class Viewer : public ::testing::Test, public support::MachineFixture {
 protected:
  Viewer() : MachineFixture("tolva-show-", config()) {
    machine.set_host(&host_);
    dos.set_current_drive('C');
    std::string lines;
    for (int i = 1; i <= 60; ++i) lines += "line " + std::to_string(i) + "\r\n";
    write_host("TOLVACGA/LONG.TXT", lines);
    dos.change_directory("\\TOLVACGA");
  }
  ~Viewer() { machine.set_host(nullptr); }

  // Runs the viewer with this command tail; true when it ended by itself.
  bool run(const std::string& tail) {
    show::Viewer viewer({dos, machine, "C:\\TOLVACGA\\SHOW.EXE", tail});
    try {
      exit_code_ = viewer.run();
      return true;
    } catch (const pc::PowerOff&) {
      return false;
    }
  }
  void key(const char* name) {
    host_.steps.push_back([this, name] { machine.keyboard().push_key(*pc::key_by_name(name)); });
  }
  void type(const std::string& text) {
    for (char c : text)
      host_.steps.push_back([this, c] { machine.keyboard().push_key(pc::key_for_char(c)); });
  }
  // What the screen shows at the next poll: the rows asked for.
  void look(std::vector<std::string>& seen, std::vector<int> rows) {
    host_.steps.push_back([this, &seen, rows] {
      seen.clear();
      for (int r : rows) seen.push_back(row(r));
    });
  }
  std::string row(int r) { return support::text_row(machine, r - 1); }
  uint8_t cell(int r, int c) {
    return machine.memory().read8(pc::linear(pc::kCgaSegment, uint16_t(((r - 1) * 80 + c - 1) * 2)));
  }
  std::string status(const std::string& name, const std::string& where) {
    std::string bar = " " + name;
    return bar + std::string(80 - bar.size() - where.size() - 1, ' ') + where;
  }

  StepHost host_;
  int exit_code_ = -1;
};

TEST_F(Viewer, PagesThroughTheFileAndTellsTheLine) {
  struct Look {
    const char* key;
    std::string where, first, last;
  };
  const std::vector<Look> looks = {
      {nullptr, "Line 1 of 60", "line 1", "line 23"},  {"Up", "Line 1 of 60", "line 1", "line 23"},
      {"Down", "Line 2 of 60", "line 2", "line 24"},   {"PgDn", "Line 25 of 60", "line 25", "line 47"},
      {"PgDn", "Line 38 of 60", "line 38", "line 60"}, {"Down", "Line 38 of 60", "line 38", "line 60"},
      {"PgUp", "Line 15 of 60", "line 15", "line 37"}, {"Home", "Line 1 of 60", "line 1", "line 23"},
      {"End", "Line 38 of 60", "line 38", "line 60"},  {"x", "Line 38 of 60", "line 38", "line 60"},
  };
  std::vector<std::vector<std::string>> seen(looks.size());
  for (size_t i = 0; i < looks.size(); ++i) {
    if (looks[i].key) key(looks[i].key);
    look(seen[i], {1, 2, 24, 25});
  }
  key("q");
  EXPECT_TRUE(run(" long.txt"));
  EXPECT_EQ(exit_code_, 0);
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(looks[i].key ? looks[i].key : "start");
    ASSERT_EQ(seen[i].size(), 4u);
    EXPECT_EQ(seen[i][0], status("C:\\TOLVACGA\\LONG.TXT", looks[i].where));
    EXPECT_EQ(seen[i][1], looks[i].first);
    EXPECT_EQ(seen[i][2], looks[i].last);
    EXPECT_EQ(seen[i][3], " Up Down PgUp PgDn Home End: move   Esc or Q: leave");
  }
  EXPECT_EQ(row(2), "");  // the screen is left clear
}

// Every byte but the line end is a glyph, CR and Ctrl-Z included; a line longer than the screen
// goes on below.
TEST_F(Viewer, ShowsEveryByteAsItsGlyph) {
  std::string bytes;
  for (int b = 0; b < 256; ++b)
    if (b != '\n') bytes += char(b);
  write_host("TOLVACGA/BYTES.BIN", bytes + "\r\nnext\n");
  std::vector<uint8_t> cells;
  std::vector<std::string> seen;
  host_.steps.push_back([&] {
    for (int r = 2; r <= 5; ++r)
      for (int c = 1; c <= 80; ++c) cells.push_back(cell(r, c));
  });
  look(seen, {1, 6});
  key("Esc");
  EXPECT_TRUE(run(" \\tolvacga\\bytes.bin"));
  ASSERT_EQ(cells.size(), 320u);
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(cells[i], uint8_t(bytes[i])) << i;
  for (size_t i = bytes.size(); i < cells.size(); ++i) EXPECT_EQ(cells[i], ' ') << i;
  EXPECT_EQ(seen, (std::vector<std::string>{status("C:\\TOLVACGA\\BYTES.BIN", "Line 1 of 2"), "next"}));
}

// Without a name, or with one that is no file, it asks; DOS's message answers a missing file,
// and an empty name leaves.
TEST_F(Viewer, AsksForANameAndAnswersAMissingFile) {
  std::vector<std::string> prompt, after_missing, shown;
  look(prompt, {1});
  type("nothere.txt");
  key("Enter");
  look(after_missing, {1, 2, 3});
  type("..\\tolvacga\\long.txt");
  key("Enter");
  look(shown, {2});
  key("Esc");
  EXPECT_TRUE(run(""));
  EXPECT_EQ(prompt, (std::vector<std::string>{"File to show:"}));
  EXPECT_EQ(after_missing,
            (std::vector<std::string>{"File to show: nothere.txt", "File not found", "File to show:"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"line 1"}));
}

TEST_F(Viewer, AnEmptyNameLeavesAndADeviceIsNoFile) {
  std::vector<std::string> seen;
  look(seen, {1, 2, 3});
  key("Enter");
  EXPECT_TRUE(run(" CON"));
  EXPECT_EQ(seen, (std::vector<std::string>{"File not found", "File to show:", ""}));
  EXPECT_EQ(exit_code_, 0);
}

TEST_F(Viewer, AnEmptyFileShowsOneEmptyLine) {
  write_host("TOLVACGA/EMPTY.TXT", "");
  std::vector<std::string> seen;
  look(seen, {1, 2});
  key("q");
  EXPECT_TRUE(run(" empty.txt"));
  EXPECT_EQ(seen, (std::vector<std::string>{status("C:\\TOLVACGA\\EMPTY.TXT", "Line 1 of 1"), ""}));
}

}  // namespace
