// Keys typed into the desktop's Setup and Print dialogs, on the installation. The first byte
// picks the dialog (P for Print, anything else Setup); each further byte is one key (a zero
// byte and the next one make a cursor or function key), typed only while the dialog is on the
// screen. Whatever was typed, the run ends and nothing lands outside the drive;
// - Setup: a file it wrote is one line that the desktop reads back the same: an interval from
//   30 to 900, the clock on or off, a drive, and a saver without a quote or a redirection;
// - Print: nothing but the printer output is written, so no entry turned the copy into a
//   redirection or a copy to a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <string>

#include "base/field_reader.h"
#include "frontends/headless/screen_text.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/video_adapter.h"
#include "tests/fuzz/installation_copy.h"
#include "tests/fuzz/program_run.h"

namespace fs = std::filesystem;

namespace {

const fs::path& scratch() { return fuzz::installation_copy("tolva-fuzz-dialogs-"); }

void check(bool ok) {
  if (!ok) std::abort();
}

// The dialog's heading where it stands on the graphics screen.
struct Dialog {
  char key;
  int row, column;
  std::u32string heading;
};
const Dialog kSetup{'S', 10, 18, U"Setup Options for Tolva Desktop"};
const Dialog kPrint{'P', 11, 18, U"Print file to Printer"};

bool shown(pc::Machine& machine, const Dialog& dialog) {
  return !machine.active_adapter().text_mode() &&
         headless::screen_text(machine)[size_t(dialog.row - 1)].compare(
             size_t(dialog.column - 1), dialog.heading.size(), dialog.heading) == 0;
}

// Passes the title (its key check drops one key), opens the dialog, then types the input while
// the dialog shows; with nothing left to type it lets the desktop settle and switches off.
class DialogHost : public pc::Host {
 public:
  DialogHost(const Dialog& dialog, std::deque<pc::KeyStroke> keys)
      : dialog_(dialog), keys_(std::move(keys)) {}
  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t) override {
    if (++idles_ > 400'000) machine.power_off();
    if (kind != pc::IdleKind::keyboard_poll || machine.keyboard().key_pending()) return;
    if (opening_ < 2) {
      machine.keyboard().push_key(pc::key_for_char(opening_++ == 0 ? 'z' : dialog_.key));
      return;
    }
    if (!keys_.empty() && shown(machine, dialog_)) {
      machine.keyboard().push_key(keys_.front());
      keys_.pop_front();
      return;
    }
    if (++after_ > 50) machine.power_off();
  }

 private:
  const Dialog& dialog_;
  std::deque<pc::KeyStroke> keys_;
  int opening_ = 0;
  long idles_ = 0;
  int after_ = 0;
};

std::set<fs::path> files_under(const fs::path& folder) {
  std::set<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) files.insert(e.path());
  return files;
}

void check_setup_file(const std::string& written) {
  check(written.size() > 2 && written.find("\r\n") == written.size() - 2);
  base::FieldReader fields = base::FieldReader::from_text(written);
  base::Number interval = fields.read_number();
  std::string clock = fields.read_text(), drive = fields.read_text(), saver = fields.read_text();
  check(fields.at_end());
  check(interval >= 30 && interval <= 900);
  check(clock == "Timer on" || clock == "Timer off");
  check((drive.size() == 2 || drive.size() == 3) && drive.back() == ':');
  check(!saver.empty() && saver.find_first_of("\"<>|") == std::string::npos);
  // What was read back is what was written: nothing was cut at a quote or a line end.
  check(written ==
        base::shortest_number(interval) + ",\"" + clock + "\",\"" + drive + "\",\"" + saver + "\"\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fs::path& base = scratch();
  fs::path root = base / "c";
  fs::path config_file = root / "TOLVACGA" / "TOLVA.CFG";
  const std::string installed = "300,\"Timer on\",\"C:\",\"DEFAULT\"\r\n";
  os::write_host_file(config_file, installed);
  fs::remove(base / "printer.txt");
  const std::set<fs::path> before = files_under(root);
  const Dialog& dialog = data[0] == 'P' ? kPrint : kSetup;

  std::deque<pc::KeyStroke> keys;
  for (size_t i = 1; i < size && keys.size() < 200; ++i) {
    if (data[i] == 0 && i + 1 < size && data[i + 1] != 0)
      keys.push_back({data[++i], 0});
    else if (data[i] != 0)
      keys.push_back(pc::key_for_char(char(data[i])));
  }

  {
    DialogHost host(dialog, std::move(keys));
    fuzz::run_program(root, std::nullopt, host, base / "printer.txt");
  }

  std::string written = os::read_host_file(config_file);
  if (&dialog == &kSetup && written != installed) check_setup_file(written);
  if (&dialog == &kPrint) {
    check(written == installed);
    check(files_under(root) == before);
  }
  for (const auto& e : fs::directory_iterator(base)) {
    std::string name = e.path().filename().string();
    check(name == "c" || name == "printer.txt");
  }
  return 0;
}
