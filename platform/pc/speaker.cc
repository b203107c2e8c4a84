/*
 * Makes tones in two ways: play sends a timed tone to the host and sleeps for its length, while
 * port 61h keeps a tone going at the pitch of timer channel 2. Port writes and the timer's
 * listener both lead to update_port_tone, which acts only when the pitch changes.
 */
#include "platform/pc/speaker.h"

#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/timer.h"

namespace pc {

namespace {

constexpr uint16_t kSystemControlPort = 0x61;
constexpr uint8_t kTimer2Gate = 0x01;
constexpr uint8_t kSpeakerData = 0x02;
constexpr uint8_t kRefreshToggle = 0x10;
constexpr uint8_t kTimer2Output = 0x20;

void trace_tone(Machine& machine, int frequency_hz, int64_t duration_us) {
  machine.trace("tone " + std::to_string(frequency_hz) + " " + std::to_string(duration_us));
}

}  // namespace

Speaker::Speaker(Machine& machine) : machine_(machine) {
  ports_ = machine_.ports().attach(*this, {{kSystemControlPort, "system control (speaker gate and data)"}});
  machine_.timer().set_channel2_listener([this] { update_port_tone(); });
}

// The listener holds `this`, so it must be removed before the object goes.
Speaker::~Speaker() { machine_.timer().set_channel2_listener(nullptr); }

void Speaker::play(int frequency_hz, int64_t duration_us) {
  if (duration_us < 0) duration_us = 0;
  if (frequency_hz > 0) {
    if (Host* host = machine_.host()) host->tone(frequency_hz, duration_us);
    trace_tone(machine_, frequency_hz, duration_us);
  }
  if (duration_us > 0) machine_.sleep_us(duration_us);
}

void Speaker::update_port_tone() {
  int hz = 0;
  if ((port61_ & (kTimer2Gate | kSpeakerData)) == (kTimer2Gate | kSpeakerData)) {
    uint32_t divisor = machine_.timer().channel_divisor(2);
    // Adding half the divisor rounds to the nearest hertz.
    hz = int((Timer::kInputHz + divisor / 2) / divisor);
  }
  // An unchanged pitch keeps its start time, so the trace gives one tone with its whole length.
  if (hz == sounding_hz_) return;
  int64_t now = machine_.clock().now_us();
  Host* host = machine_.host();
  if (sounding_hz_ > 0) {
    if (host) host->tone_off();
    trace_tone(machine_, sounding_hz_, now - sounding_since_us_);
  }
  sounding_hz_ = hz;
  sounding_since_us_ = now;
  if (hz > 0 && host) host->tone_on(hz);
}

uint8_t Speaker::in(uint16_t /*port*/) {
  // Delay loops wait for the refresh bit to change; it changes at every read, so they end
  // whatever the clock does.
  port61_ ^= kRefreshToggle;
  uint8_t value = port61_ & uint8_t(~kTimer2Output);
  // With the gate on, the output bit follows the refresh bit: from 0x01, reads give 0x31, then
  // 0x01.
  if ((port61_ & kTimer2Gate) && (port61_ & kRefreshToggle)) value |= kTimer2Output;
  return value;
}

void Speaker::out(uint16_t /*port*/, uint8_t value) {
  // Programs cannot set the two status bits: writing 0xFF while the refresh bit is clear stores
  // 0xCF.
  port61_ = uint8_t((port61_ & kRefreshToggle) | (value & ~(kRefreshToggle | kTimer2Output)));
  update_port_tone();
}

}  // namespace pc
