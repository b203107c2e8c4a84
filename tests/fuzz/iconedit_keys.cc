// Keys typed into the icon editor, whatever mode or question they meet (each byte one key; a zero
// byte and the next one make a cursor or function key): Edit's drawing, Save's and Load's names,
// the questions. Then whatever waits is finished (Enter, N) until the menu bar is back, and the
// editor is left. The run ends; nothing but the icons' folder changes; every icon written has
// an 8.3 name that is no device and holds exactly the installation's form of an icon; the
// catalogue names only icons that are there.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "base/icon_format.h"
#include "base/name_checks.h"
#include "tests/fuzz/editor_run.h"

namespace {

using fuzz::check;
namespace fs = std::filesystem;

fuzz::ScratchDrive& drive() {
  static fuzz::ScratchDrive made("tolva-fuzz-iconedit-", {"COMMAND.COM", "TOLVACGA/ICONEDIT.EXE",
                                                          "TOLVACGA/ICONSCAN.EXE", "TOLVACGA/ICONS"});
  static const bool kept = (made.keep_as_start(), true);
  (void)kept;
  return made;
}

bool at_menu_bar(pc::Machine& machine) {
  static const std::u32string kMenu = U"Menu bar is active";
  return !machine.active_adapter().text_mode() &&
         headless::screen_text(machine)[20].compare(2, kMenu.size(), kMenu) == 0;
}

class Host : public pc::Host {
 public:
  explicit Host(std::deque<pc::KeyStroke> keys) : keys_(std::move(keys)) {}

  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t) override {
    if (++idles_ > kIdleLimit) {
      hung_ = true;
      machine.power_off();
    }
    if (kind != pc::IdleKind::keyboard_poll || machine.keyboard().key_pending()) return;
    if (!keys_.empty()) {
      machine.keyboard().push_key(keys_.front());
      keys_.pop_front();
      return;
    }
    if (!leaving_ && at_menu_bar(machine)) {
      leaving_ = true;
      keys_ = {fuzz::key('x'), fuzz::key('y')};
      return;
    }
    // Enter ends edit mode and a typed name; N answers a question (and at the menu bar asks
    // New's, which the next N answers).
    static const pc::KeyStroke cycle[] = {fuzz::key('\r'), fuzz::key('n')};
    machine.keyboard().push_key(cycle[finishing_++ % 2]);
  }

  bool hung() const { return hung_; }

 private:
  static constexpr long kIdleLimit = 2'000'000;
  std::deque<pc::KeyStroke> keys_;
  long idles_ = 0;
  int finishing_ = 0;
  bool leaving_ = false;
  bool hung_ = false;
};

void check_icon(const fs::path& name, const std::string& bytes) {
  const std::string file = name.filename().string();
  const size_t dot = file.find('.');
  check(dot != std::string::npos && dot >= 1 && dot <= 8 && file.size() - dot - 1 <= 3);
  check(!base::is_device_name(file) && file.find_first_of("*? ") == std::string::npos);
  const std::optional<base::Icon> icon = base::icon_of_file_text(bytes);
  check(icon && base::icon_file_text(*icon) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host host(fuzz::keys_of(data, size));
  fuzz::run_program(drive().root(), "\\tolvacga\\iconedit", host);
  check(!host.hung());
  const fs::path icons = fs::path("TOLVACGA") / "ICONS";
  // The catalogue is checked before the drive is put back, while the icons it names are there.
  const fs::path catalogue = drive().host((icons / "ICONS.DAT").string());
  if (fs::exists(catalogue)) {
    auto lines = base::FieldReader::from_text(os::read_host_file(catalogue));
    while (!lines.at_end()) check(fs::is_regular_file(drive().host((icons / lines.read_line()).string())));
  }
  drive().check_and_restore([&](const fs::path& name) { return name.parent_path() == icons; },
                            [&](const fs::path& name, const std::string& bytes) {
                              if (name.filename() != "ICONS.DAT") check_icon(name, bytes);
                            });
  return 0;
}
