/*
 * Builds the virtual PC's devices, powers them on, and runs the idle points at which a waiting
 * program gives way to the host. Polls, sleeps and waits on a descriptor all end in one idle step:
 * it delivers due timer ticks, asks the idle schedule for a wake time, hands control to the host,
 * then looks again for ticks and input. The adapters share one index that says whose picture is
 * shown. Once the machine is off or halted, the idle entry points throw instead of waiting.
 */
#include "platform/pc/machine.h"

#include <chrono>
#include <ctime>

#include "platform/pc/cga.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/hercules.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/printer.h"
#include "platform/pc/speaker.h"
#include "platform/pc/timer.h"
#include "platform/pc/video_bios.h"

namespace pc {

namespace {

// With the fraction of the second: whole seconds alone would start the machine's clock up to a
// second behind the host's, and a clock on the screen would turn its minute that late.
int64_t host_local_time_of_day_us() {
  const int64_t since_epoch_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
  const std::time_t seconds = std::time_t(since_epoch_us / 1'000'000);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The fraction can come straight from the epoch time because zone offsets are whole seconds.
  // 13:30:15.25 gives 48,615 s, so 48,615,250,000 us.
  return (int64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1'000'000 +
         since_epoch_us % 1'000'000;
}

}  // namespace

std::optional<MachineKind> parse_machine_kind(std::string_view name) {
  if (name == "cga") return MachineKind::cga;
  if (name == "hercules") return MachineKind::hercules;
  if (name == "hercules+cga") return MachineKind::hercules_cga;
  if (name == "leading-edge") return MachineKind::leading_edge;
  if (name == "ega") return MachineKind::ega;
  return std::nullopt;
}

// clock_ reads config_ and not the moved-from parameter, which works because config_ is declared
// before it.
Machine::Machine(MachineConfig config)
    : config_(std::move(config)), clock_(config_.virtual_clock ? Clock::virtual_time() : Clock::real_time()) {
  glyphs_ = std::make_unique<GlyphRom>();
  build_adapters();
  video_bios_ = std::make_unique<VideoBios>(*this);
  keyboard_ = std::make_unique<KeyboardBios>(*this);
  mouse_ = std::make_unique<MouseDriver>(*this, config_.mouse);
  timer_ = std::make_unique<Timer>(*this);
  speaker_ = std::make_unique<Speaker>(*this);
  printer_ = std::make_unique<Printer>(*this, config_.printer);
  // Has to come last: it goes through the timer and video BIOS pointers, which are null until the
  // lines above.
  power_on_self_test();
}

Machine::~Machine() = default;

void Machine::power_on_self_test() {
  bda_.set_memory_size_kb(640);
  timer_->set_time_of_day_us(config_.start_time_of_day_us.value_or(host_local_time_of_day_us()));
  video_bios_->power_on();
}

void Machine::build_adapters() {
  const MachineKind kind = config_.kind;
  if (kind == MachineKind::cga || kind == MachineKind::ega || kind == MachineKind::hercules_cga) {
    cga_ = std::make_unique<Cga>(*this);
    adapters_.push_back(cga_.get());
  }
  if (kind == MachineKind::hercules || kind == MachineKind::hercules_cga ||
      kind == MachineKind::leading_edge) {
    hercules_ = std::make_unique<Hercules>(*this, kind == MachineKind::leading_edge);
    adapters_.push_back(hercules_.get());
  }
}

void Machine::adapter_mode_set(const VideoAdapter& adapter) {
  for (size_t i = 0; i < adapters_.size(); ++i)
    if (adapters_[i] == &adapter) active_ = i;
}

bool Machine::show_adapter(std::string_view name) {
  for (size_t i = 0; i < adapters_.size(); ++i)
    if (adapters_[i]->name() == name) {
      active_ = i;
      return true;
    }
  return false;
}

// The sum is only ever compared for inequality, so it can stand for all three counters as long as
// none of them goes down.
uint64_t Machine::happenings() const {
  return timer_->ticks_delivered() + keyboard_->keys_stored() + mouse_->host_events();
}

void Machine::idle_point(IdleKind kind, int64_t sleep_until_us) {
  ++idle_points_;
  timer_->deliver_due_ticks();
  // Read after the delivery above, so ticks that have just come due count as well as input stored
  // since the last idle point.
  bool before = happenings() != happenings_seen_;
  happenings_seen_ = happenings();
  if (kind == IdleKind::keyboard_poll && !adapters_.empty()) {
    const uint64_t stamp = adapters_[active_]->change_stamp();
    // Switching adapters counts as drawing even if the stamps happen to match. The first poll does
    // too, because the remembered index starts at a value no adapter has.
    if (active_ != display_seen_adapter_ || stamp != display_seen_stamp_) idle_schedule_.drew();
    display_seen_adapter_ = active_;
    display_seen_stamp_ = stamp;
  }
  int64_t wake_at =
      idle_schedule_.wake_at(kind, before, clock_.now_us(), timer_->next_tick_due_us(), sleep_until_us);
  if (host_) host_->idle(*this, kind, wake_at);
  // Time has passed in the host, so ticks may be due again; they are delivered before the schedule
  // is told whether anything happened.
  timer_->deliver_due_ticks();
  idle_schedule_.after_idle(happenings() != happenings_seen_);
  happenings_seen_ = happenings();
}

void Machine::idle(IdleKind kind) {
  if (powered_off_) throw PowerOff{};
  idle_point(kind, clock_.now_us());
}

void Machine::sleep_us(int64_t duration_us) {
  if (powered_off_) throw PowerOff{};
  int64_t wake_at = clock_.now_us() + duration_us;
  // A virtual clock moves only when told to, so it jumps to the end of the sleep and one idle
  // point is enough. On a real clock the host may return early, for a key say, hence the loop
  // below.
  if (clock_.is_virtual()) {
    clock_.advance_us(duration_us);
    idle_point(IdleKind::sleep, wake_at);
    return;
  }
  do {
    idle_point(IdleKind::sleep, wake_at);
  } while (clock_.now_us() < wake_at);
}

void Machine::halt(const char* why) {
  trace(std::string("halt ") + why);
  powered_off_ = true;
  throw MachineHalted{why};
}

void Machine::idle_on(int fd, IdleKind kind, int64_t wake_at_us) {
  if (powered_off_) throw PowerOff{};
  struct Restore {
    // A destructor puts the old descriptor back even when the idle point throws, and nested calls
    // unwind to the outer one's descriptor.
    int& fd;
    int old;
    ~Restore() { fd = old; }
  } restore{wake_fd_, wake_fd_};
  wake_fd_ = fd;
  idle_point(kind, wake_at_us);
}

void Machine::power_off() {
  powered_off_ = true;
  throw PowerOff{};
}

}  // namespace pc
