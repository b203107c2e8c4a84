/*
 * Keeps the system tick and time of day by the machine clock and answers the 8253's ports. Nothing
 * runs by itself: deliver_due_ticks() compares the ticks due since an anchor with those already
 * delivered and raises int 08h for the difference; that handler advances the count in the BIOS
 * data area and raises int 1Ch. Setting the time moves anchor, phase and count together, and
 * reading it combines them. The schedule uses a fixed divisor, so loading channel 0 does not alter
 * it.
 */
#include "platform/pc/timer.h"

#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"

namespace pc {

namespace {

using Wide = __int128;

// Time is kept in "phase units": microseconds times the timer's input frequency, so a tick is
// exactly 65536 * 10^6 units and no rounding ever accumulates.
constexpr int64_t kUnitsPerTick = Timer::kTickDivisor * 1'000'000;

// In a window the host may stall (a suspended laptop); beyond this many overdue ticks the
// count jumps forward instead of raising every missed interrupt.
constexpr int64_t kMaxCatchUpTicks = 5 * 18;

enum : uint16_t { kChannel0 = 0x40, kChannel1 = 0x41, kChannel2 = 0x42, kCommand = 0x43 };
constexpr uint8_t kAccessLatch = 0;
constexpr uint8_t kAccessLow = 1;
constexpr uint8_t kAccessHigh = 2;

}  // namespace

Timer::Timer(Machine& machine) : machine_(machine) {
  Interrupts& ints = machine_.interrupts();
  FarPtr at08 = ints.next_rom_address();
  FarPtr at1c = ints.next_rom_address();
  FarPtr at1a = ints.next_rom_address();
  int08_ = ints.install(at08, [this](Regs& r) { int08(r); });
  int1c_ = ints.install(at1c, [](Regs&) {});
  int1a_ = ints.install(at1a, [this](Regs& r) { int1a(r); });
  ints.set_vector(bios::kTimerInterrupt, at08);
  ints.set_vector(bios::kUserTickInterrupt, at1c);
  ints.set_vector(bios::kTimeOfDayInterrupt, at1a);
  ports_ = machine_.ports().attach(*this, {{kChannel0, "8253 timer channel 0 (system tick)"},
                                           {kChannel1, "8253 timer channel 1 (memory refresh)"},
                                           {kChannel2, "8253 timer channel 2 (speaker tone)"},
                                           {kCommand, "8253 timer mode and command"}});
  anchor_us_ = machine_.clock().now_us();
}

int64_t Timer::ticks_due_since_anchor(int64_t now_us) const {
  if (now_us < anchor_us_) return 0;
  Wide units = Wide(now_us - anchor_us_) * kInputHz + anchor_phase_;
  return int64_t(units / kUnitsPerTick);
}

int64_t Timer::next_tick_due_us() const {
  // The first microsecond at which ticks_due_since_anchor reaches the next tick.
  Wide units = Wide(delivered_since_anchor_ + 1) * kUnitsPerTick - anchor_phase_;
  // Rounds up, since a tick is not a whole number of microseconds: with phase 0 the first falls at
  // 54925.4 us, so the answer is anchor + 54926.
  return anchor_us_ + int64_t((units + kInputHz - 1) / kInputHz);
}

// The modulo takes in a jump of many ticks as well as a single one: 1573039 + 1 is stored as 0.
// The flag says only that midnight passed, not how often.
void Timer::add_ticks(uint64_t count) {
  BiosData& bda = machine_.bda();
  uint64_t ticks = uint64_t(bda.tick_count()) + count;
  if (ticks >= kTicksPerDay) {
    ticks %= kTicksPerDay;
    bda.set_midnight_flag(1);
  }
  bda.set_tick_count(uint32_t(ticks));
}

void Timer::deliver_due_ticks() {
  int64_t now = machine_.clock().now_us();
  int64_t backlog = ticks_due_since_anchor(now) - delivered_since_anchor_;
  if (!machine_.clock().is_virtual() && backlog > kMaxCatchUpTicks) {
    // With 200 overdue ticks, 110 go straight into the count without an interrupt or a place in
    // delivered_total_, and 90 are raised below.
    int64_t skipped = backlog - kMaxCatchUpTicks;
    add_ticks(uint64_t(skipped));
    delivered_since_anchor_ += skipped;
  }
  // Recomputed each time round: a handler may set the time while it runs.
  while (delivered_since_anchor_ < ticks_due_since_anchor(now)) {
    // Counted before the interrupt: a handler that sets the time zeroes this counter, and an
    // increment afterwards would lose the first tick of the new schedule.
    ++delivered_since_anchor_;
    ++delivered_total_;
    Regs regs;
    machine_.interrupts().raise(0x08, regs);
  }
}

void Timer::int08(Regs& /*regs*/) {
  add_ticks(1);
  Regs user;
  machine_.interrupts().raise(0x1C, user);
}

void Timer::int1a(Regs& r) {
  BiosData& bda = machine_.bda();
  switch (r.ah()) {
    case bios::time_of_day::kReadTicks: {
      uint32_t ticks = bda.tick_count();
      r.cx = uint16_t(ticks >> 16);
      r.dx = uint16_t(ticks);
      r.set_al(bda.midnight_flag());
      // Reading clears the flag, so only the first reader after midnight learns that the day
      // changed.
      bda.set_midnight_flag(0);
      break;
    }
    case bios::time_of_day::kSetTicks:
      // Only the count moves here; the anchor and phase stay, so the next tick falls due when it
      // would have anyway.
      bda.set_tick_count((uint32_t(r.cx) << 16) | r.dx);
      bda.set_midnight_flag(0);
      break;
    default:
      break;
  }
}

void Timer::set_time_of_day_us(int64_t time_us) {
  time_us %= kDay_us;
  if (time_us < 0) time_us += kDay_us;
  Wide units = Wide(time_us) * kInputHz;
  int64_t ticks = int64_t(units / kUnitsPerTick);
  int64_t phase = int64_t(units % kUnitsPerTick);
  // The BIOS day (1573040 ticks) ends about 0.15 s before 24:00; a time in that gap is held
  // at its last tick, with midnight due at once.
  if (ticks >= kTicksPerDay) {
    ticks = kTicksPerDay - 1;
    phase = kUnitsPerTick - 1;
  }
  machine_.bda().set_tick_count(uint32_t(ticks));
  anchor_us_ = machine_.clock().now_us();
  anchor_phase_ = phase;
  delivered_since_anchor_ = 0;
}

int64_t Timer::time_of_day_us() const {
  int64_t now = machine_.clock().now_us();
  Wide units = Wide(now > anchor_us_ ? now - anchor_us_ : 0) * kInputHz + anchor_phase_;
  // Ticks that are due but not yet raised are missing from the stored count, so they are added
  // here; otherwise a reading would lag until the next delivery.
  int64_t pending = int64_t(units / kUnitsPerTick) - delivered_since_anchor_;
  int64_t into_tick = int64_t(units % kUnitsPerTick);
  uint64_t ticks =
      (uint64_t(machine_.bda().tick_count()) + uint64_t(pending > 0 ? pending : 0)) % kTicksPerDay;
  int64_t us = int64_t((Wide(ticks) * kUnitsPerTick + into_tick) / kInputHz);
  return us < kDay_us ? us : kDay_us - 1;
}

// Integer division cuts to hundredths first: 12,349,000 us gives 1234, then 12.34.
double Timer::seconds_since_midnight() const { return double(time_of_day_us() / 10'000) / 100.0; }

uint32_t Timer::channel_divisor(int channel) const {
  if (channel < 0 || channel > 2) return 0;
  uint16_t reload = channels_[channel].reload;
  return reload == 0 ? 65536u : reload;
}

// Counts down from the divisor to 1 and starts over: with divisor 1193, 1193 cycles have passed
// after 1000 us and the count is 1193 again. A full 65536 reads as 0. The channel must be 0 to 2.
uint16_t Timer::current_count(int channel) const {
  const Channel& c = channels_[channel];
  uint32_t divisor = channel_divisor(channel);
  int64_t elapsed_us = machine_.clock().now_us() - c.loaded_at_us;
  if (elapsed_us < 0) elapsed_us = 0;
  Wide cycles = Wide(elapsed_us) * kInputHz / 1'000'000;
  return uint16_t(divisor - uint32_t(cycles % divisor));
}

uint8_t Timer::in(uint16_t port) {
  if (port == kCommand) return 0xFF;
  Channel& c = channels_[port - kChannel0];
  uint16_t value = c.latched ? c.latch : current_count(port - kChannel0);
  bool high;
  if (c.access == kAccessLow) {
    high = false;
  } else if (c.access == kAccessHigh) {
    high = true;
  } else {
    high = c.read_high_next;
    c.read_high_next = !c.read_high_next;
  }
  // A latched value is held until its last byte is read, so in low-then-high access both halves
  // come from the same moment.
  if (c.access != 3 || !c.read_high_next) c.latched = false;
  return high ? uint8_t(value >> 8) : uint8_t(value);
}

void Timer::out(uint16_t port, uint8_t value) {
  int64_t now = machine_.clock().now_us();
  if (port == kCommand) {
    int index = value >> 6;
    if (index == 3) return;  // the 8254's read-back command; an 8253 ignores it
    Channel& c = channels_[index];
    uint8_t access = (value >> 4) & 3;
    if (access == kAccessLatch) {
      c.latch = current_count(index);
      c.latched = true;
      c.read_high_next = false;
      return;
    }
    c.access = access;
    c.mode = (value >> 1) & 7;
    c.write_high_next = false;
    c.read_high_next = false;
    c.latched = false;
    return;
  }
  int index = port - kChannel0;
  Channel& c = channels_[index];
  // The first byte of a pair neither restarts the count nor calls the listener; with 0xA9 then
  // 0x04 both happen at the second write, when reload is 0x04A9 (1193).
  bool complete = true;
  if (c.access == kAccessLow) {
    c.reload = value;
  } else if (c.access == kAccessHigh) {
    c.reload = uint16_t(value << 8);
  } else if (!c.write_high_next) {
    c.reload = uint16_t((c.reload & 0xFF00) | value);
    c.write_high_next = true;
    complete = false;
  } else {
    c.reload = uint16_t((c.reload & 0x00FF) | (value << 8));
    c.write_high_next = false;
  }
  if (!complete) return;
  c.loaded_at_us = now;
  if (index == 2 && channel2_listener_) channel2_listener_();
}

}  // namespace pc
