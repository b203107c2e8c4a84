#include "platform/pc/idle_schedule.h"

#include <algorithm>

namespace pc {

int64_t IdleSchedule::wake_at(IdleKind kind, bool happened, int64_t now_us, int64_t next_tick_us,
                              int64_t sleep_until_us) {
  if (happened) something_happened();
  bool may_sleep = false;
  switch (kind) {
    case IdleKind::sleep:
    case IdleKind::host_waiting:
    case IdleKind::host_busy:
      // The program asked for the time to pass (a host program's loop, for its terminal's
      // sake); the ticks in between still come on time.
      return std::max(now_us, std::min(sleep_until_us, next_tick_us));
    case IdleKind::keyboard_poll:
      mouse_polls_ = 0;
      if (drew_ && drawn_passes_ < kDrawnPassesBetweenHappenings) {
        keyboard_polls_ = 0;
        ++drawn_passes_;
      }
      drew_ = false;
      may_sleep = ++keyboard_polls_ >= 2;
      break;
    case IdleKind::break_look:
      return now_us;  // the batch file goes on at once
    case IdleKind::mouse_poll:
      may_sleep = keyboard_polls_ >= 2 || ++mouse_polls_ > kMousePollsBeforeSleep;
      break;
  }
  if (happened || !may_sleep) return now_us;
  return std::max(now_us, next_tick_us);
}

void IdleSchedule::after_idle(bool happened) {
  if (happened) something_happened();
}

}  // namespace pc
