/*
 * Checks how many milliseconds the page sleeps when the machine goes idle. moment() builds a
 * snapshot of the machine's clock, the time of day and the page's clock, a test changes what it
 * needs, and idle_wait_ms() is compared with a worked figure. All times are passed in, so no test
 * really waits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frontends/headless/script.h"
#include "frontends/web/idle_wait.h"

namespace {

using pc::IdleKind;

constexpr int64_t kNoon_us = headless::kStartTimeOfDay_us;

// A moment 10 s into the page's life, the machine clock at 50 s, the next tick 20 ms away.
web::IdleMoment moment(IdleKind kind, double quiet_for_ms, int64_t time_of_day_us) {
  web::IdleMoment m;
  m.kind = kind;
  m.now_us = 50'000'000;
  m.wake_at_us = m.now_us + 20'000;
  m.time_of_day_us = time_of_day_us;
  m.page_now_ms = 10'000;
  // A quiet time longer than the page's life gives a negative start: 60,000 makes it -50,000.
  m.quiet_since_ms = m.page_now_ms - quiet_for_ms;
  return m;
}

TEST(WebIdleWait, AQuietPollSleepsPastTheTicksToTheNextSecond) {
  struct Case {
    const char* what;
    IdleKind kind;
    double quiet_for_ms;
    int64_t time_of_day_us;
    int expected_ms;
  };
  // At 0.3 s past noon 700 ms remain to the next second, and the extra millisecond lands just
  // after it. At 0.99 s that would be 11 ms, so the tick at 20 ms decides.
  const Case cases[] = {
      {"busy lately: the next tick", IdleKind::keyboard_poll, 500, kNoon_us + 300'000, 20},
      {"quiet keyboard poll: past 12:00:01", IdleKind::keyboard_poll, 2500, kNoon_us + 300'000, 701},
      {"quiet mouse poll too", IdleKind::mouse_poll, 2500, kNoon_us + 600'000, 401},
      {"the tick comes after the second anyway", IdleKind::keyboard_poll, 2500, kNoon_us + 990'000, 20},
      {"just past a second: the longest sleep", IdleKind::keyboard_poll, 60'000, kNoon_us + 1, 1000},
      {"across midnight", IdleKind::keyboard_poll, 2500, int64_t(86'399'600'000), 401},
      {"a program's own sleep is never stretched", IdleKind::sleep, 60'000, kNoon_us + 300'000, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(web::idle_wait_ms(moment(c.kind, c.quiet_for_ms, c.time_of_day_us)), c.expected_ms);
  }
}

TEST(WebIdleWait, DueWakesAndLongSleepsAreBounded) {
  web::IdleMoment m = moment(IdleKind::sleep, 0, kNoon_us);
  m.wake_at_us = m.now_us;
  EXPECT_EQ(web::idle_wait_ms(m), 0) << "a wake time that has come";
  m.wake_at_us = m.now_us - 5'000;
  EXPECT_EQ(web::idle_wait_ms(m), 0) << "one that has passed";
  // Rounding down would give 0 and bring the page back before the wake time.
  m.wake_at_us = m.now_us + 1;
  EXPECT_EQ(web::idle_wait_ms(m), 1) << "less than a millisecond still sleeps";
  m.wake_at_us = m.now_us + 30'000'000;
  EXPECT_EQ(web::idle_wait_ms(m), web::kMaxWait_ms);
}

// The cursor must blink on time however long the program sleeps or stays quiet.
TEST(WebIdleWait, TextModeWakesAtTheCursorsNextBlink) {
  web::IdleMoment m = moment(IdleKind::keyboard_poll, 60'000, kNoon_us + 300'000);
  m.text_mode = true;
  // Two half periods and 100 ms put the cursor 100 ms into a phase, so the rest of that phase is
  // the wait.
  m.page_now_ms = 2 * web::kBlinkHalfPeriod_ms + 100;
  m.quiet_since_ms = m.page_now_ms - 60'000;
  EXPECT_EQ(web::idle_wait_ms(m), int(web::kBlinkHalfPeriod_ms) - 100);
  // The wait must end in the other phase, not just short of it.
  EXPECT_NE(web::blink_on_at(m.page_now_ms), web::blink_on_at(m.page_now_ms + web::idle_wait_ms(m)));
  m.kind = IdleKind::sleep;
  m.wake_at_us = m.now_us + 5'000'000;
  EXPECT_EQ(web::idle_wait_ms(m), int(web::kBlinkHalfPeriod_ms) - 100);
  m.wake_at_us = m.now_us + 20'000;
  EXPECT_EQ(web::idle_wait_ms(m), 20) << "a tick before the blink";
}

}  // namespace
