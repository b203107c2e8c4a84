#pragma once
#include <cstdint>
#include <functional>

#include "platform/pc/ports.h"
#include "platform/pc/registration.h"

namespace pc {

class Machine;
struct Regs;

// The 8253 timer and the BIOS time of day. Channel 0 ticks at 1193182/65536 Hz (about
// 18.2 Hz); every tick is raised through the int 08h vector, so a resident handler in front of
// the BIOS sees it and chains. The BIOS handler counts ticks in 0040:006C, wraps them at
// midnight (1573040 ticks, setting 0040:0070) and raises int 1Ch. int 1Ah 00h/01h read and set
// the tick count. Channel 2 drives the speaker (see Speaker).
class Timer : public PortDevice {
 public:
  static constexpr int64_t kInputHz = 1193182;
  static constexpr int64_t kTickDivisor = 65536;
  static constexpr uint32_t kTicksPerDay = 1573040;  // 0x1800B0
  static constexpr int64_t kDay_us = 86'400'000'000;

  explicit Timer(Machine& machine);

  // Raises int 08h once for every tick due by now. Called at idle points.
  void deliver_due_ticks();

  // Time of day from the BIOS tick count, refined by how far the machine clock has moved since
  // the last tick (so readings are not stuck at 55 ms steps). Setting it moves the tick count
  // and the phase of the ticks; the host clock is never touched.
  void set_time_of_day_us(int64_t time_us);
  int64_t time_of_day_us() const;
  // Seconds since midnight in hundredths, as programs read their clock.
  double seconds_since_midnight() const;

  // Ticks raised since power-on (for tests and traces).
  uint64_t ticks_delivered() const { return delivered_total_; }
  // The machine time at which the next tick falls due (in the past while ticks are overdue).
  int64_t next_tick_due_us() const;

  // The 16-bit divisor last loaded into a channel (0..2); 65536 for 0.
  uint32_t channel_divisor(int channel) const;
  // Called when channel 2's divisor changes (the speaker follows it).
  void set_channel2_listener(std::function<void()> listener) { channel2_listener_ = std::move(listener); }

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

 private:
  struct Channel {
    uint16_t reload = 0;  // 0 stands for 65536
    uint8_t access = 3;   // 1 low byte, 2 high byte, 3 low then high
    uint8_t mode = 3;
    bool write_high_next = false;
    bool read_high_next = false;
    bool latched = false;
    uint16_t latch = 0;
    int64_t loaded_at_us = 0;
  };

  void int08(Regs& regs);
  void int1a(Regs& regs);
  void add_ticks(uint64_t count);
  int64_t ticks_due_since_anchor(int64_t now_us) const;
  uint16_t current_count(int channel) const;

  Machine& machine_;
  // The tick schedule: ticks fall due at anchor + (k * 65536e6 - anchor_phase) / 1193182 us.
  int64_t anchor_us_ = 0;
  int64_t anchor_phase_ = 0;  // in units of 1/1193182 us, below one tick (65536e6)
  int64_t delivered_since_anchor_ = 0;
  uint64_t delivered_total_ = 0;
  Channel channels_[3];
  std::function<void()> channel2_listener_;
  Registration int08_, int1c_, int1a_, ports_;
};

}  // namespace pc
