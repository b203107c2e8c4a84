#pragma once
// A whole run of the PLF editor for the editor's fuzz targets, on a drive that holds what the
// editor needs from the installation (the interpreter, the editor's and iconscan's stubs, the
// icons, an empty records folder), made once for the fuzzing run.
//
// The run: at the command loop Edit (or Save, or Load) is chosen, the input's keys are typed
// while the editor is away from its command loop, and whatever step it is left in is finished
// (Esc, 1, Enter until the command loop is back); then the record is saved as FUZZ and the
// editor left. A run that does not end is a hang.
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "base/field_reader.h"
#include "base/plf.h"
#include "frontends/headless/screen_text.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/video_adapter.h"
#include "tests/fuzz/program_run.h"

namespace fuzz {

namespace fs = std::filesystem;

inline void check(bool ok) {
  if (!ok) std::abort();
}

inline pc::KeyStroke key(char c) { return pc::key_for_char(c); }
inline pc::KeyStroke extended(uint8_t scan) { return {scan, 0}; }

// Bytes as keys: a zero byte and the next one make a cursor or function key.
inline std::deque<pc::KeyStroke> keys_of(const uint8_t* data, size_t size, size_t limit = 200) {
  std::deque<pc::KeyStroke> keys;
  for (size_t i = 0; i < size && keys.size() < limit; ++i) {
    if (data[i] == 0 && i + 1 < size && data[i + 1] != 0)
      keys.push_back(extended(data[++i]));
    else if (data[i] != 0)
      keys.push_back(key(char(data[i])));
  }
  return keys;
}

// A drive made of parts of the built installation (files or folders, by their paths in it),
// made once for a fuzzing run and put back as it was after each input.
class ScratchDrive {
 public:
  ScratchDrive(const char* prefix, std::initializer_list<const char*> parts)
      : dir_(prefix), root_(dir_.path() / "c") {
    const fs::path tree = TOLVA_TREE_DIR;
    for (const char* part : parts) {
      fs::create_directories((root_ / part).parent_path());
      fs::copy(tree / part, root_ / part, fs::copy_options::recursive);
    }
  }

  const fs::path& root() const { return root_; }
  fs::path host(const std::string& relative) const { return root_ / relative; }

  // What the drive holds now is what every run starts from.
  void keep_as_start() { start_ = files(); }

  // After a run: nothing appeared beside the drive, every file that `may_change` does not name
  // (by its path on the drive) is as it was, and each one written or changed is handed to
  // `written` (its path, its bytes); then the drive is put back as it was.
  template <class MayChange, class Written>
  void check_and_restore(MayChange may_change, Written written) {
    for (const auto& e : fs::directory_iterator(dir_.path())) check(e.path() == root_);
    for (const auto& [name, bytes] : files()) {
      auto was = start_.find(name);
      if (was != start_.end() && was->second == bytes) continue;
      check(may_change(name));
      written(name, bytes);
      if (was == start_.end()) fs::remove(root_ / name);
    }
    for (const auto& [name, bytes] : start_) {
      check(fs::is_regular_file(root_ / name));
      if (os::read_host_file(root_ / name) != bytes) os::write_host_file(root_ / name, bytes);
    }
  }

 private:
  // Every file under the drive with its bytes.
  std::map<fs::path, std::string> files() const {
    std::map<fs::path, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
      if (e.is_regular_file())
        all[fs::relative(e.path(), root_)] = os::read_host_file(e.path());
      else
        check(e.is_directory());
    }
    return all;
  }

  os::TempDir dir_;
  fs::path root_;
  std::map<fs::path, std::string> start_;
};

// What the editor needs: the interpreter, its own and iconscan's stubs, the icons and records.
class EditorDrive : public ScratchDrive {
 public:
  EditorDrive()
      : ScratchDrive("tolva-fuzz-editor-", {"COMMAND.COM", "TOLVACGA/ENTRYEDT.EXE", "TOLVACGA/ICONSCAN.EXE",
                                            "TOLVACGA/ICONS", "TOLVACGA/PLF"}) {}

  // Only records are written; `written` gets each one's file name and bytes.
  template <class Written>
  void check_and_restore(Written written) {
    ScratchDrive::check_and_restore(
        [](const fs::path& name) { return name.parent_path() == fs::path("TOLVACGA") / "PLF"; },
        [&](const fs::path& name, const std::string& bytes) { written(name.filename().string(), bytes); });
  }
};

// Where the editor says what it waits for.
constexpr int kMessageRow = 19;
constexpr int kFirstColumn = 10;

inline bool at_command_loop(pc::Machine& machine) {
  static const std::u32string kMenu = U"Menu bar is active";
  return !machine.active_adapter().text_mode() &&
         headless::screen_text(machine)[kMessageRow - 1].compare(kFirstColumn - 1, kMenu.size(), kMenu) == 0;
}

// Drives one run as the file's head describes; `command` is the key that leaves the command
// loop for the input's keys.
class EditorHost : public pc::Host {
 public:
  EditorHost(char command, std::deque<pc::KeyStroke> keys) : command_(command), keys_(std::move(keys)) {}

  // Called whenever the editor waits for a key, with the screen as it shows then.
  std::function<void(pc::Machine&)> on_wait;

  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t) override {
    if (++idles_ > kIdleLimit) {
      hung_ = true;
      machine.power_off();
    }
    if (kind != pc::IdleKind::keyboard_poll || machine.keyboard().key_pending()) return;
    if (on_wait) on_wait(machine);
    const bool menu = at_command_loop(machine);
    switch (stage_) {
      case Stage::choose:
        if (!menu) {
          // Its start failed: the report waits for a key, then the editor ends.
          failed_start_ = true;
          stage_ = Stage::leave;
          push(machine, key('\r'));
          return;
        }
        push(machine, key(command_));
        stage_ = Stage::type;
        return;
      case Stage::type:
        if (!menu && !keys_.empty()) {
          push(machine, keys_.front());
          keys_.pop_front();
          return;
        }
        stage_ = Stage::finish;
        [[fallthrough]];
      case Stage::finish:
        if (!menu) {
          static const pc::KeyStroke cycle[] = {key('\x1b'), key('1'), key('\r')};
          push(machine, cycle[finishing_++ % 3]);
          return;
        }
        for (char c : std::string("sFUZZ\r")) pending_.push_back(key(c));
        stage_ = Stage::save;
        [[fallthrough]];
      case Stage::save:
        if (!pending_.empty()) {
          push(machine, pending_.front());
          pending_.pop_front();
          return;
        }
        if (!menu) {
          // A record saved before (Save's own test of a name) asks whether to keep it.
          push(machine, key('y'));
          return;
        }
        pending_ = {key('x'), key('y')};
        stage_ = Stage::leave;
        [[fallthrough]];
      case Stage::leave:
        if (!pending_.empty()) {
          push(machine, pending_.front());
          pending_.pop_front();
          return;
        }
        // Left, yet something still waits for a key: let it have Enter.
        push(machine, key('\r'));
        return;
    }
  }

  bool hung() const { return hung_; }
  bool failed_start() const { return failed_start_; }

 private:
  // Far more than any run of 200 keys takes; a run that gets there hangs.
  static constexpr long kIdleLimit = 2'000'000;
  enum class Stage { choose, type, finish, save, leave };

  void push(pc::Machine& machine, pc::KeyStroke k) { machine.keyboard().push_key(k); }

  char command_;
  std::deque<pc::KeyStroke> keys_;
  std::deque<pc::KeyStroke> pending_;
  Stage stage_ = Stage::choose;
  long idles_ = 0;
  int finishing_ = 0;
  bool hung_ = false;
  bool failed_start_ = false;
};

// Runs the editor through `host` on the drive.
inline void run_editor(EditorDrive& drive, EditorHost& host) {
  run_program(drive.root(), "C:\\TOLVACGA\\ENTRYEDT.EXE", host);
  check(!host.hung());
}

// A record file the editor wrote: one line of nine fields that reads back to the same bytes.
inline base::PlfRecord read_back(const std::string& written) {
  check(written.size() > 2 && written.find("\r\n") == written.size() - 2);
  base::FieldReader fields = base::FieldReader::from_text(written);
  base::PlfRecord record = base::parse_plf_v2(fields);
  check(fields.at_end());
  check(base::plf_line(record) == written);
  return record;
}

}  // namespace fuzz
