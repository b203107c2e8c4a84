// Files paged through by the viewer: the first byte is how many of the next bytes are keys
// (each one of Up, Down, PgUp, PgDn, Home, End by its value), the rest is the file. Whatever the
// file holds, the run ends, and whenever the viewer waits for a key the screen shows rows of the
// file as its rule makes them (a line ends at LF, a CR just before the LF belongs to the end,
// every other byte is shown, a line longer than 80 goes on in the next rows): 23 rows in a row,
// from one on the first screen down to one that shows the end, blanks after the last, and the
// top bar naming the top row's line and the file's count of lines; Home shows the first row,
// End the last screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "frontends/headless/screen_text.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/video_adapter.h"
#include "tests/fuzz/program_run.h"

namespace fs = std::filesystem;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

struct Drive {
  Drive() : dir("tolva-fuzz-show-"), root(dir.path() / "c") {
    const fs::path tree = TOLVA_TREE_DIR;
    fs::create_directories(root / "TOLVACGA");
    fs::copy_file(tree / "COMMAND.COM", root / "COMMAND.COM");
    fs::copy_file(tree / "TOLVACGA" / "SHOW.EXE", root / "TOLVACGA" / "SHOW.EXE");
  }
  os::TempDir dir;
  fs::path root;
};

struct Row {
  std::string text;
  size_t line;
};

std::vector<Row> rows_of(const std::string& file, size_t& lines) {
  std::vector<Row> rows;
  lines = 0;
  size_t start = 0;
  while (start < file.size() || lines == 0) {
    size_t end = std::min(file.find('\n', start), file.size());
    std::string line = file.substr(start, end - start);
    if (end < file.size() && !line.empty() && line.back() == '\r') line.pop_back();
    ++lines;
    do {
      rows.push_back({line.substr(0, 80), lines});
      line.erase(0, std::min<size_t>(80, line.size()));
    } while (!line.empty());
    start = end + 1;
  }
  return rows;
}

const uint8_t kKeys[] = {pc::scan::up,        pc::scan::down, pc::scan::page_up,
                         pc::scan::page_down, pc::scan::home, pc::scan::end};

class ViewerHost : public pc::Host {
 public:
  ViewerHost(std::deque<uint8_t> keys, const std::string& file) : keys_(std::move(keys)) {
    rows_ = rows_of(file, lines_);
  }

  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t) override {
    if (++idles_ > 200'000) {
      hung_ = true;
      machine.power_off();
    }
    if (kind != pc::IdleKind::keyboard_poll || machine.keyboard().key_pending()) return;
    check_screen(machine);
    if (keys_.empty()) {
      machine.keyboard().push_key(pc::key_for_char(leaving_++ == 0 ? 'q' : '\r'));
      return;
    }
    last_ = keys_.front();
    machine.keyboard().push_key({last_, 0});
    keys_.pop_front();
  }

  bool hung() const { return hung_; }
  int screens() const { return screens_; }

 private:
  std::string row_text(const std::string& memory, int row) const {
    std::string text;
    for (int column = 0; column < 80; ++column) text += memory[size_t(row * 80 + column) * 2];
    return text;
  }

  void check_screen(pc::Machine& machine) {
    check(machine.active_adapter().text_mode());
    const std::string memory = headless::display_memory(machine);
    const std::string bar = row_text(memory, 0);
    const size_t at = bar.rfind(" Line ");
    check(at != std::string::npos);
    const std::string where = bar.substr(at + 6);
    const size_t of = where.find(" of ");
    check(of != std::string::npos);
    const size_t line = std::stoul(where.substr(0, of));
    check(where.substr(of + 4) == std::to_string(lines_) + " ");

    const size_t last_top = rows_.size() > 23 ? rows_.size() - 23 : 0;
    // The rows shown from `top`; a line of several rows may be on top with any of them.
    auto shows_from = [&](size_t top) {
      for (int r = 0; r < 23; ++r) {
        const size_t index = top + size_t(r);
        std::string expected = index < rows_.size() ? rows_[index].text : "";
        expected.resize(80, ' ');
        if (row_text(memory, 1 + r) != expected) return false;
      }
      return true;
    };
    bool shown = false;
    for (size_t top = 0; top <= last_top && !shown; ++top) shown = rows_[top].line == line && shows_from(top);
    check(shown);
    if (last_ == pc::scan::home) check(shows_from(0));
    if (last_ == pc::scan::end) check(shows_from(last_top));
    ++screens_;
  }

  std::deque<uint8_t> keys_;
  std::vector<Row> rows_;
  size_t lines_ = 0;
  uint8_t last_ = 0;
  long idles_ = 0;
  int leaving_ = 0;
  int screens_ = 0;
  bool hung_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static Drive drive;
  const size_t key_count = std::min<size_t>(data[0] % 64, size - 1);
  std::deque<uint8_t> keys;
  for (size_t i = 0; i < key_count; ++i) keys.push_back(kKeys[data[1 + i] % 6]);
  const std::string file(reinterpret_cast<const char*>(data + 1 + key_count), size - 1 - key_count);
  os::write_host_file(drive.root / "FILE.TXT", file);

  ViewerHost host(std::move(keys), file);
  fuzz::run_program(drive.root, "C:\\TOLVACGA\\SHOW.EXE C:\\FILE.TXT", host);
  check(!host.hung());
  check(host.screens() == int(key_count) + 1);
  check(os::read_host_file(drive.root / "FILE.TXT") == file);
  return 0;
}
