#pragma once
#include <cstdint>

#include "platform/pc/ports.h"
#include "platform/pc/registration.h"

namespace pc {

class Machine;

// The PC speaker. Programs play timed tones; port 61h (bit 0 gate of timer channel 2, bit 1
// speaker data) with channel 2 makes a tone that lasts until the bits are cleared.
// Every tone is traced as "tone FREQUENCY_HZ DURATION_US" once its length is known.
class Speaker : public PortDevice {
 public:
  // The console bell (character 7): 896 Hz (the PC BIOS's divisor 1331) for half a second.
  static constexpr int kBellHz = 896;
  static constexpr int64_t kBell_us = 500'000;

  explicit Speaker(Machine& machine);
  ~Speaker() override;

  // Sounds the tone and waits for it to end (virtual time moves in the script runner).
  // A frequency of 0 or below is a rest: only the wait.
  void play(int frequency_hz, int64_t duration_us);
  void beep() { play(kBellHz, kBell_us); }

  // The tone port 61h makes now, 0 when silent.
  int sounding_hz() const { return sounding_hz_; }

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

 private:
  void update_port_tone();

  Machine& machine_;
  uint8_t port61_ = 0;
  int sounding_hz_ = 0;
  int64_t sounding_since_us_ = 0;
  Registration ports_;
};

}  // namespace pc
