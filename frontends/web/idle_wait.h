#pragma once
#include <cstdint>

#include "platform/pc/host.h"

namespace web {

// What the page knows at an idle point where it may sleep.
struct IdleMoment {
  pc::IdleKind kind = pc::IdleKind::keyboard_poll;
  int64_t now_us = 0;          // the machine clock
  int64_t wake_at_us = 0;      // the machine's wake time
  int64_t time_of_day_us = 0;  // the machine's time of day
  double page_now_ms = 0;      // the page's clock
  double quiet_since_ms = 0;   // the page's clock when input, a tone or a new picture last came
  bool text_mode = false;      // the cursor blinks
};

// Every wake costs the browser about a millisecond, and a program that only polls wakes at
// every timer tick. Once nothing has happened for kQuietAfter_ms, a poll sleeps past the ticks
// to the next whole second of the machine's time of day: a clock on the screen still turns on
// time and a saver starts within a second, while the page wakes once a second. Input ends any
// sleep at once. A program's own sleep ends when it asked; in a text mode the page also wakes
// at the cursor's next blink.
inline constexpr double kQuietAfter_ms = 2000;
inline constexpr double kBlinkHalfPeriod_ms = 267;  // 16 frames of 60 Hz
inline constexpr int kMaxWait_ms = 1000;

// How long the page sleeps, in whole milliseconds (0: not at all).
int idle_wait_ms(const IdleMoment& moment);

// The cursor's blink phase at the page's time `page_now_ms`.
bool blink_on_at(double page_now_ms);

}  // namespace web
