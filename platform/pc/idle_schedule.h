#pragma once
#include <cstdint>

#include "platform/pc/host.h"

namespace pc {

// How long the host may sleep at an idle point. A program answers input, or a timer tick, in
// the pass that follows it, and that pass may poll several times (the desktop polls the
// keyboard and reads two press counters): none of those polls may sleep, or the answer is
// drawn a sleep late. Once the program has come round to the keyboard twice with nothing
// having happened, it is idle and a poll sleeps until the next tick; its input wakes the host
// sooner. A program that polls only the mouse sleeps after a handful of polls.
// A program that has drawn since its last keyboard poll is at work too (the desktop draws its
// clock in the pass after the poll that follows its menu, and its title and its menu may both
// be drawn before the first tick comes): that poll starts a pass, up to
// kDrawnPassesBetweenHappenings times between two happenings, so a program that draws in
// every pass still sleeps at each tick.
class IdleSchedule {
 public:
  // Mouse polls in a row, without a keyboard poll, after which a mouse poll sleeps anyway.
  static constexpr int kMousePollsBeforeSleep = 8;
  // Keyboard polls after a drawing that start a pass between two happenings.
  static constexpr int kDrawnPassesBetweenHappenings = 3;

  // The machine time the host may sleep until at this idle point: `now_us` when it must
  // return at once, else the next tick (or, for a sleep and a host program's wait, the
  // program's own wake time before it).
  // `happened` tells whether a tick or input came since the last idle point's end.
  int64_t wake_at(IdleKind kind, bool happened, int64_t now_us, int64_t next_tick_us, int64_t sleep_until_us);

  // After the host returned: a tick or input that came during the idle point starts a pass.
  void after_idle(bool happened);

  // The display shown changed since the program's last keyboard poll; told before the
  // keyboard poll's wake_at.
  void drew() { drew_ = true; }

 private:
  void something_happened() {
    keyboard_polls_ = mouse_polls_ = 0;
    drawn_passes_ = 0;
  }

  int keyboard_polls_ = 0;  // keyboard polls since something happened
  int mouse_polls_ = 0;     // mouse polls since the last keyboard poll or happening
  bool drew_ = false;
  int drawn_passes_ = 0;  // passes drawings have started since the last happening
};

}  // namespace pc
