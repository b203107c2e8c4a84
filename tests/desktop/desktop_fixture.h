#pragma once
// The desktop on a real machine and DOS kernel over a temporary drive C:, driven by steps that
// run one per keyboard poll, the way a user meets the desktop.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/screen_image.h"
#include "desktop/desktop.h"
#include "frontends/headless/screen_text.h"
#include "platform/command/interpreter.h"
#include "platform/dos/kernel.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/address.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video_adapter.h"
#include "platform/pc/video_bios.h"

namespace desktop_test {

// Thrown through the desktop when the steps have run out; like a power-off it is no failure
// the program could catch, but the machine stays usable for another start.
struct StepsDone {};

// Runs the queued steps at keyboard polls that find nothing waiting; with none left the run
// ends.
class StepHost : public pc::Host {
 public:
  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t) override {
    if (++idles > 2'000'000) throw StepsDone{};  // a program that no longer polls the keyboard
    if (kind == pc::IdleKind::mouse_poll && at_mouse_poll && at_mouse_poll()) at_mouse_poll = nullptr;
    if (kind != pc::IdleKind::keyboard_poll || machine.keyboard().key_pending()) return;
    if (steps.empty()) throw StepsDone{};
    auto step = std::move(steps.front());
    steps.pop_front();
    ++polls;
    step();
  }
  void tone(int frequency_hz, int64_t duration_us) override { tones.emplace_back(frequency_hz, duration_us); }
  void trace(std::string_view event) override { traces.emplace_back(event); }

  std::deque<std::function<void()>> steps;
  std::vector<std::pair<int, int64_t>> tones;
  std::vector<std::string> traces;  // program starts and ends, commands run
  // Runs at every poll of the mouse driver until it returns true: input that comes while the
  // program is busy between two keyboard polls.
  std::function<bool()> at_mouse_poll;
  int polls = 0;
  long idles = 0;
};

inline pc::MachineConfig test_machine(pc::MachineKind kind = pc::MachineKind::cga, bool mouse = true) {
  pc::MachineConfig config;
  config.kind = kind;
  config.mouse = mouse;
  config.virtual_clock = true;
  config.start_time_of_day_us = int64_t(10) * 3600 * 1'000'000;
  config.printer.file = "/dev/null";
  return config;
}

// The 16384 bytes of screen memory of a menu picture.
using ScreenBytes = std::vector<uint8_t>;

// The menu background: white where x + y is odd.
inline ScreenBytes checkerboard() {
  ScreenBytes m(0x4000, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      if ((x + y) % 2) m[pc::cga::pixel_offset(x, y)] |= pc::cga::pixel_mask(x);
  return m;
}

inline std::string screen_image_file(const ScreenBytes& memory) {
  auto header = base::screen_image_header();
  std::string file(header.begin(), header.end());
  file.append(memory.begin(), memory.end());
  return file;
}

struct RunResult {
  bool ended = false;  // the desktop ended by itself (not by the steps running out)
  int exit_code = -1;
};

// One machine with the desktop's files on drive C: (a white title picture, a checkerboard menu
// picture, a configuration, an empty item list) and the current directory \TOLVACGA.
class DesktopRig {
 public:
  explicit DesktopRig(pc::MachineConfig config = test_machine())
      : root_dir_("tolva-desktop-"), root_(root_dir_.path()), machine_(config), dos_(machine_, programs_) {
    dos_.map_drive('C', root_);
    dos_.set_current_drive('C');
    machine_.set_host(&host_);
    ScreenBytes title(0x4000, 0xFF);
    write("TOLVACGA/TOLVATIT.TLE", screen_image_file(title));
    write("TOLVACGA/TLVSCR.TLV", screen_image_file(checkerboard()));
    write("TOLVACGA/TOLVA.CFG", "300,\"Timer on\",\"C:\",\"DEFAULT\"\r\n");
    write("TOLVACGA/TEMP.BAT", kOldBatch);
    item_list({});
    dos_.change_directory("\\TOLVACGA");
  }
  ~DesktopRig() { machine_.set_host(nullptr); }

  static std::filesystem::path make_root() { return os::make_temp_dir("tolva-desktop-"); }

  static constexpr std::string_view kOldBatch = "rem not written by this run\r\n";

  void write(const std::string& relative, std::string_view bytes) {
    os::write_host_file(root_ / relative, bytes);
  }
  std::string read(const std::string& relative) { return os::read_host_file(root_ / relative); }
  bool exists(const std::string& relative) { return std::filesystem::exists(root_ / relative); }

  // The item list of a level folder (relative to C:), in the console number format.
  void item_list(const std::vector<std::string>& names, const std::string& level = "TOLVACGA") {
    std::string text = " " + std::to_string(names.size()) + " \r\n";
    for (const std::string& n : names) text += n + "\r\n";
    write(level + "/TOLVAFLS.DAT", text);
  }
  // A version-2 record with these fields after the description.
  void plf(const std::string& name, const std::string& description, const std::string& type, int x, int y,
           const std::string& disk = "NONE",
           const std::string& drive = "C:", const std::string& directory = "\\APPS",
           const std::string& file = "APP") {
    write("TOLVACGA/PLF/" + name + ".PLF",
          "\"" + description + "\",\"" + type + "\",\"ICON.CGA\",\"" + drive + "\",\"" + directory + "\",\"" +
              file + "\",\"" + std::to_string(x) + "\",\"" + std::to_string(y) + "\",\"" + disk + "\"\r\n");
  }

  // The command interpreter as \COMMAND.COM, for the commands the desktop runs.
  void with_interpreter() {
    command::register_program(programs_);
    write("COMMAND.COM", "TOLVA-PROGRAM command\r\n");
  }
  std::string current_directory() { return dos_.current_directory(); }

  // A record of any fields, each written in double quotes.
  void plf_fields(const std::string& name, std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& f : fields) line += (line.empty() ? "\"" : ",\"") + f + "\"";
    write("TOLVACGA/PLF/" + name + ".PLF", line + "\r\n");
  }

  // Steps, one per keyboard poll. The first poll of a start is the title screen's.
  void then(std::function<void()> step) { host_.steps.push_back(std::move(step)); }
  void key(std::string_view name, int times = 1) {
    for (int i = 0; i < times; ++i)
      then([this, name] { machine_.keyboard().push_key(*pc::key_by_name(name)); });
  }
  void press_now(int x, int y, int button = 0) {
    machine_.mouse().host_move(x, y);
    machine_.mouse().host_button(button, true);
    machine_.mouse().host_button(button, false);
  }
  void click(int x, int y, int button = 0) {
    then([this, x, y, button] { press_now(x, y, button); });
  }
  void pass_title() {
    then([] {});
  }
  // Seconds on the virtual clock.
  void advance(double seconds) { machine_.clock().advance_us(int64_t(seconds * 1e6)); }

  RunResult run() {
    RunResult result;
    desktop_ = std::make_unique<desktop::Desktop>(start_);
    try {
      result.exit_code = desktop_->run();
      result.ended = true;
    } catch (const StepsDone&) {
    }
    host_.idles = 0;
    return result;
  }
  const desktop::State& state() const { return desktop_->state(); }

  int pixel(int x, int y) {
    uint32_t at = pc::linear(pc::kCgaSegment, uint16_t(pc::cga::pixel_offset(x, y)));
    return (machine_.memory().read8(at) >> (7 - x % 8)) & 1;
  }
  // A row of the screen as characters (both modes), trailing blanks dropped.
  std::string text_row(int row) {
    std::string s = headless::to_utf8(headless::screen_text(machine_)[size_t(row - 1)]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  std::string text_at(int row, int column, size_t length) {
    return headless::to_utf8(
        headless::screen_text(machine_)[size_t(row - 1)].substr(size_t(column - 1), length));
  }
  int video_mode() { return machine_.bda().video_mode(); }
  int beeps() const {
    int n = 0;
    for (size_t i = 0; i + 1 < host_.tones.size(); ++i)
      if (host_.tones[i].first == 900 && host_.tones[i + 1].first == 1200) ++n;
    return n;
  }

  // Characters the video BIOS was asked to write on a text screen, in order: what a text
  // screen showed even when it was cleared before any poll could look at it.
  void record_text_output() {
    saved_int10_ = machine_.interrupts().vector(pc::bios::kVideoInterrupt);
    pc::FarPtr spy = machine_.interrupts().next_rom_address();
    spy_ = machine_.interrupts().install(spy, [this](pc::Regs& r) {
      if (r.ah() == 0x09 && machine_.active_adapter().text_mode()) text_output_ += char(r.al());
      machine_.interrupts().call(saved_int10_, r);
    });
    machine_.interrupts().set_vector(pc::bios::kVideoInterrupt, spy);
  }

  os::TempDir root_dir_;
  std::filesystem::path root_;
  StepHost host_;
  pc::Machine machine_;
  dos::ProgramTable programs_;
  dos::Kernel dos_;
  dos::ProgramStart start_{dos_, machine_, "C:\\TOLVACGA\\DESKTOP.EXE", ""};
  std::unique_ptr<desktop::Desktop> desktop_;
  pc::FarPtr saved_int10_;
  pc::Registration spy_;
  std::string text_output_;
};

class DesktopTest : public ::testing::Test, public DesktopRig {};

}  // namespace desktop_test
