// Keys typed into the screen updater's list editor (field numbers and item names) on the root
// menu level of the installation; each byte is one key (a zero byte and the next one make a
// cursor or function key). Once they are typed, the entry asked for is left as it is and GO
// saves the list and builds the screen. Whatever was typed, the run ends, nothing but the
// level's item list and screen is written, and a list written is one the desktop reads back to
// the same bytes, without a device name or a name the list cannot hold.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "base/item_list.h"
#include "base/name_checks.h"
#include "tests/fuzz/editor_run.h"

namespace {

using fuzz::check;
namespace fs = std::filesystem;

fuzz::ScratchDrive& drive() {
  static fuzz::ScratchDrive made(
      "tolva-fuzz-updater-",
      {"COMMAND.COM", "TOLVACGA/SCRNBLD.EXE", "TOLVACGA/FRAMEPNT.EXE", "TOLVACGA/BUILDSCR.BAT",
       "TOLVACGA/CGA.BGI", "TOLVACGA/ICONS", "TOLVACGA/PLF", "TOLVACGA/TOLVAFLS.DAT", "TOLVACGA/TLVSCR.TLV"});
  static const bool kept = (made.keep_as_start(), true);
  (void)kept;
  return made;
}

const std::u32string kFieldPrompt = U"Please specify field to change (Go to Build screen, Q to Quit): ";

bool at_field_prompt(pc::Machine& machine) {
  return headless::screen_text(machine)[21].compare(6, kFieldPrompt.size(), kFieldPrompt) == 0;
}

class UpdaterHost : public pc::Host {
 public:
  explicit UpdaterHost(std::deque<pc::KeyStroke> keys) : keys_(std::move(keys)) {}

  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t) override {
    if (++idles_ > 400'000) {
      hung_ = true;
      machine.power_off();
    }
    if (kind != pc::IdleKind::keyboard_poll || machine.keyboard().key_pending()) return;
    std::deque<pc::KeyStroke>& from = keys_.empty() ? finish_ : keys_;
    if (from.empty()) {
      // A report waits for Space. Enter ends whatever was typed at a prompt, so the field prompt
      // that follows it has nothing typed yet and takes GO.
      if (machine.active_adapter().text_mode()) {
        finish_.push_back(fuzz::key(' '));
      } else if (after_enter_ && at_field_prompt(machine)) {
        for (char c : std::string("GO\r")) finish_.push_back(fuzz::key(c));
      } else {
        finish_.push_back(fuzz::key('\r'));
      }
    }
    after_enter_ = &from == &finish_ && from.front() == fuzz::key('\r');
    machine.keyboard().push_key(from.front());
    from.pop_front();
  }

  bool hung() const { return hung_; }

 private:
  std::deque<pc::KeyStroke> keys_;
  std::deque<pc::KeyStroke> finish_;
  long idles_ = 0;
  bool after_enter_ = false;
  bool hung_ = false;
};

void check_list(const std::string& bytes) {
  base::FieldReader fields = base::FieldReader::from_text(bytes);
  const base::ItemList list = base::parse_item_list(fields);
  check(base::item_list_text(list) == bytes);
  for (const std::string& name : list.entries)
    check(name.empty() || (base::item_name_fits(name) && !base::is_device_name(name)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDrive& d = drive();
  UpdaterHost host(fuzz::keys_of(data, size));
  {
    SystemOptions options;
    options.machine.virtual_clock = true;
    options.machine.printer.file = "/dev/null";
    options.root = d.root();
    System system(options);
    system.machine().set_host(&host);
    try {
      system.dos().set_current_drive('C');
      system.dos().change_directory("\\TOLVACGA");
      system.dos().exec("C:\\TOLVACGA\\SCRNBLD.EXE", "");
    } catch (const pc::PowerOff&) {
    }
    system.machine().set_host(nullptr);
  }
  check(!host.hung());
  d.check_and_restore(
      [](const fs::path& name) { return name == "TOLVACGA/TOLVAFLS.DAT" || name == "TOLVACGA/TLVSCR.TLV"; },
      [](const fs::path& name, const std::string& bytes) {
        if (name.filename() == "TOLVAFLS.DAT") check_list(bytes);
      });
  return 0;
}
