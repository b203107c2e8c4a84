/*
 * Works out the page's sleep: the machine's wake time is the base, quiet polling may lengthen it,
 * and the cursor's blink and kMaxWait_ms cap it.
 */
#include "frontends/web/idle_wait.h"

#include <algorithm>
#include <cmath>

namespace web {

namespace {

constexpr int64_t kSecond_us = 1'000'000;

// Rounds up so that a sleep does not end early: 1200 us gives 2 ms.
int64_t ceil_ms(int64_t us) { return (us + 999) / 1000; }

}  // namespace

bool blink_on_at(double page_now_ms) { return int64_t(page_now_ms / kBlinkHalfPeriod_ms) % 2 == 0; }

int idle_wait_ms(const IdleMoment& m) {
  int64_t wait_ms = ceil_ms(m.wake_at_us - m.now_us);
  if (wait_ms <= 0) return 0;
  const bool polling = m.kind == pc::IdleKind::keyboard_poll || m.kind == pc::IdleKind::mouse_poll;
  if (polling && m.page_now_ms - m.quiet_since_ms >= kQuietAfter_ms) {
    // One millisecond past the second, so that the program reads the new second.
    const int64_t into_second = m.time_of_day_us % kSecond_us;
    // At 400,000 us into the second this gives 600 + 1 = 601 ms.
    wait_ms = std::max(wait_ms, ceil_ms(kSecond_us - into_second) + 1);
  }
  if (m.text_mode) {
    const double next_edge_ms = (std::floor(m.page_now_ms / kBlinkHalfPeriod_ms) + 1) * kBlinkHalfPeriod_ms;
    wait_ms = std::min(wait_ms, int64_t(std::ceil(next_edge_ms - m.page_now_ms)));
  }
  return int(std::clamp<int64_t>(wait_ms, 0, kMaxWait_ms));
}

}  // namespace web
