#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/bda.h"
#include "platform/pc/clock.h"
#include "platform/pc/host.h"
#include "platform/pc/idle_schedule.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/memory.h"
#include "platform/pc/ports.h"

namespace pc {

class GlyphRom;
class Cga;
class Hercules;
class VideoBios;
class VideoAdapter;
class KeyboardBios;
class MouseDriver;
class Timer;
class Speaker;
class Printer;

enum class MachineKind { cga, hercules, hercules_cga, leading_edge, ega };

std::optional<MachineKind> parse_machine_kind(std::string_view name);

struct PrinterConfig {
  // PRN output is appended to this host file...
  std::filesystem::path file;
  // ...or, when not empty, fed to this host command (argv form, never through a shell).
  std::vector<std::string> command;
};

struct MachineConfig {
  MachineKind kind = MachineKind::cga;
  bool mouse = true;
  bool virtual_clock = false;
  // Time of day at power-on in microseconds since midnight; the host's local time when unset.
  std::optional<int64_t> start_time_of_day_us;
  PrinterConfig printer;
};

// The virtual PC. It owns every device and all machine state; two machines can live side by
// side.
class Machine {
 public:
  explicit Machine(MachineConfig config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  Memory& memory() { return memory_; }
  BiosData& bda() { return bda_; }
  Interrupts& interrupts() { return interrupts_; }
  Ports& ports() { return ports_; }
  Clock& clock() { return clock_; }

  const GlyphRom& glyphs() const { return *glyphs_; }
  Cga* cga() { return cga_.get(); }  // nullptr on a machine without a CGA
  const Cga* cga() const { return cga_.get(); }
  Hercules* hercules() { return hercules_.get(); }  // nullptr on a machine without one
  const Hercules* hercules() const { return hercules_.get(); }
  VideoBios& video_bios() { return *video_bios_; }
  KeyboardBios& keyboard() { return *keyboard_; }
  MouseDriver& mouse() { return *mouse_; }
  Timer& timer() { return *timer_; }
  Speaker& speaker() { return *speaker_; }
  Printer& printer() { return *printer_; }

  // The display adapters this kind of machine has, the colour one first.
  const std::vector<const VideoAdapter*>& adapters() const { return adapters_; }
  // The adapter whose picture the monitor shows: the one whose mode was set last. With two
  // adapters the user may look at the other one for a while (F12 in the window).
  const VideoAdapter& active_adapter() const { return *adapters_[active_]; }
  // Called by an adapter whenever its mode is programmed.
  void adapter_mode_set(const VideoAdapter& adapter);
  void show_next_adapter() { active_ = (active_ + 1) % adapters_.size(); }
  // Shows the adapter of that name; false when the machine has none such.
  bool show_adapter(std::string_view name);

  // INT n from program code.
  void int86(uint8_t number, Regs& regs) { interrupts_.raise(number, regs); }

  void set_host(Host* host) { host_ = host; }
  Host* host() const { return host_; }

  // Idle points: a poll that found nothing pending, and a wait for time to pass.
  void idle(IdleKind kind = IdleKind::keyboard_poll);
  // How many idle points have been passed since power-on.
  uint64_t idle_points() const { return idle_points_; }
  void sleep_us(int64_t duration_us);
  // An idle point while a host program runs: the host also wakes as soon as `fd` is readable.
  void idle_on(int fd, IdleKind kind, int64_t wake_at_us);
  // The descriptor the idle point in progress also waits for; -1 for none.
  int wake_descriptor() const { return wake_fd_; }

  [[noreturn]] void power_off();
  bool powered_off() const { return powered_off_; }
  // Stops the machine for good: nothing runs any more.
  [[noreturn]] void halt(const char* why);

  void trace(std::string_view event) {
    if (host_) host_->trace(event);
  }

 private:
  void build_adapters();
  void power_on_self_test();
  void idle_point(IdleKind kind, int64_t sleep_until_us);
  // Ticks delivered and input stored since power-on: a change means something happened.
  uint64_t happenings() const;

  MachineConfig config_;
  Memory memory_;
  BiosData bda_{memory_};
  Interrupts interrupts_{memory_};
  Ports ports_;
  Clock clock_;
  Host* host_ = nullptr;
  bool powered_off_ = false;
  int wake_fd_ = -1;
  IdleSchedule idle_schedule_;
  uint64_t idle_points_ = 0;
  uint64_t happenings_seen_ = 0;
  // The display shown at the last keyboard poll: which adapter, and its change stamp.
  size_t display_seen_adapter_ = ~size_t(0);
  uint64_t display_seen_stamp_ = 0;

  std::unique_ptr<GlyphRom> glyphs_;
  std::unique_ptr<Cga> cga_;
  std::unique_ptr<Hercules> hercules_;
  std::vector<const VideoAdapter*> adapters_;
  size_t active_ = 0;
  std::unique_ptr<VideoBios> video_bios_;
  std::unique_ptr<KeyboardBios> keyboard_;
  std::unique_ptr<MouseDriver> mouse_;
  std::unique_ptr<Timer> timer_;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<Printer> printer_;
};

}  // namespace pc
