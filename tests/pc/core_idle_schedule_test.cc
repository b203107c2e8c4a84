#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/mouse.h"
#include "platform/pc/regs.h"
#include "platform/pc/timer.h"
#include "tests/pc/devices_host.h"

namespace pc {
namespace {

using testing::kSecond_us;
using testing::virtual_machine;

// Stands in for the window: at each idle point it may deliver input, which ends its wait at
// once, as an event does; otherwise it sleeps until the wake time by moving the clock there.
class SleepingHost : public Host {
 public:
  struct Point {
    IdleKind kind;
    bool sleeps;
  };
  std::vector<Point> points;
  std::function<bool(Machine&, int)> deliver;  // true: input went in at this idle point (from 1)
  int sleeps = 0;

  void idle(Machine& m, IdleKind kind, int64_t wake_at_us) override {
    int64_t now = m.clock().now_us();
    bool sleeping = wake_at_us > now;
    if (sleeping) {
      EXPECT_EQ(wake_at_us, m.timer().next_tick_due_us()) << "a poll sleeps until the next tick";
    }
    points.push_back({kind, sleeping});
    if (deliver && deliver(m, int(points.size()))) return;
    if (sleeping) {
      ++sleeps;
      m.clock().advance_us(wake_at_us - now);
    }
  }
};

// The shape of the desktop's main loop: a keyboard check, then both press counters; a key or
// a left press is answered by drawing into display memory.
struct PassLoop {
  Machine& machine;
  std::vector<std::string> answers;
  void pass() {
    Regs peek;
    peek.set_ah(0x01);
    machine.int86(0x16, peek);
    if (!peek.zero()) {
      Regs take;
      take.set_ah(0x00);
      machine.int86(0x16, take);
      answer("key");
    }
    for (uint16_t button : {0, 1}) {
      Regs presses;
      presses.ax = 5;
      presses.bx = button;
      machine.int86(0x33, presses);
      if (presses.bx != 0) answer(button == 0 ? "left press" : "right press");
    }
  }
  void answer(const std::string& what) {
    answers.push_back(what);
    machine.memory().write8(linear(kCgaSegment, uint16_t(answers.size())), 0xFF);
  }
};

std::string shape(const std::vector<SleepingHost::Point>& points, size_t from, size_t count) {
  std::string s;
  for (size_t i = from; i < from + count && i < points.size(); ++i) {
    s += points[i].kind == IdleKind::keyboard_poll ? 'K' : points[i].kind == IdleKind::mouse_poll ? 'M' : 'S';
    s += points[i].sleeps ? "z " : " ";
  }
  return s;
}

class IdlePoints : public ::testing::Test {
 protected:
  IdlePoints() {
    machine.set_host(&host);
    machine.int86(0x33, reset);
  }
  ~IdlePoints() override { machine.set_host(nullptr); }
  Machine machine{virtual_machine(0)};
  SleepingHost host;
  PassLoop loop{machine, {}};
  Regs reset;
};

TEST_F(IdlePoints, AnIdlePassSleepsOnceATickAndAnsweredInputDoesNotWait) {
  for (int i = 0; i < 11; ++i) loop.pass();
  // Idle, the program comes round to the keyboard twice after each tick; the second time it
  // sleeps until the next one.
  EXPECT_EQ(shape(host.points, 0, 12), "K M M Kz M M K M M Kz M M ");
  EXPECT_EQ(host.sleeps, 5);

  // A key comes while the keyboard poll sleeps: nothing waits until the key is answered and
  // the program has polled the keyboard again.
  const size_t typed_at = host.points.size() + 1;  // the next poll is a sleeping one
  host.deliver = [&](Machine& m, int n) {
    if (size_t(n) != typed_at) return false;
    m.keyboard().push_key(key_for_char('a'));
    return true;
  };
  loop.pass();
  ASSERT_EQ(host.points[typed_at - 1].kind, IdleKind::keyboard_poll);
  ASSERT_TRUE(host.points[typed_at - 1].sleeps);
  ASSERT_EQ(loop.answers, std::vector<std::string>{"key"});
  loop.pass();
  loop.pass();
  EXPECT_EQ(shape(host.points, typed_at - 1, 9), "Kz M M K M M Kz M M ");

  // A press while the keyboard poll after next sleeps: the other counter's read and the next
  // keyboard poll do not wait either.
  const size_t pressed_at = host.points.size() + 4;
  host.deliver = [&](Machine& m, int n) {
    if (size_t(n) != pressed_at) return false;
    m.mouse().host_button(0, true);
    return true;
  };
  for (int i = 0; i < 4; ++i) loop.pass();
  EXPECT_EQ(loop.answers, (std::vector<std::string>{"key", "left press"}));
  EXPECT_EQ(shape(host.points, pressed_at - 1, 8), "Kz M K M M Kz M M ");
}

// A program that draws after its idle passes (the desktop's clock after its menu, its menu
// after its title) has the poll that follows answered at once, so what it draws next is not a
// tick late; one that draws in every pass still sleeps at every tick, after a few passes.
TEST_F(IdlePoints, ADrawingStartsAPassAFewTimesBetweenTicks) {
  for (int i = 0; i < 3; ++i) loop.pass();
  ASSERT_EQ(shape(host.points, 0, 9), "K M M Kz M M K M M ");
  machine.memory().write8(linear(kCgaSegment, 100), 0x55);
  loop.pass();
  loop.pass();
  EXPECT_EQ(shape(host.points, 9, 6), "K M M Kz M M ");
  // Two drawings before a tick (a title, then a menu): neither waits for it.
  machine.memory().write8(linear(kCgaSegment, 100), 0x66);
  loop.pass();
  machine.memory().write8(linear(kCgaSegment, 100), 0x77);
  loop.pass();
  loop.pass();
  EXPECT_EQ(shape(host.points, 15, 9), "K M M K M M Kz M M ");

  const int sleeps = host.sleeps;
  const uint32_t ticks = machine.bda().tick_count();
  for (int i = 0; i < 300; ++i) {
    machine.memory().write8(linear(kCgaSegment, 200), uint8_t(i));
    loop.pass();
  }
  EXPECT_EQ(host.sleeps - sleeps, 300 / (IdleSchedule::kDrawnPassesBetweenHappenings + 1));
  EXPECT_EQ(machine.bda().tick_count() - ticks, uint32_t(host.sleeps - sleeps));
}

// When tick n falls due on a clock that started at tick 0.
int64_t tick_due_us(int64_t n) {
  return (n * Timer::kTickDivisor * 1'000'000 + Timer::kInputHz - 1) / Timer::kInputHz;
}

TEST_F(IdlePoints, TicksComeOnTimeWithOneWakeUpEach) {
  while (machine.bda().tick_count() < 182) loop.pass();
  EXPECT_EQ(host.sleeps, 182);
  EXPECT_EQ(machine.clock().now_us(), tick_due_us(182)) << "no sleep went past a tick";
}

TEST_F(IdlePoints, AShortWaitTimedByTheTickCountEndsAtItsTick) {
  // Wait two ticks by the BIOS count while polling the keyboard, as programs time beeps and
  // pauses; a poll that slept past a tick would make the wait longer.
  for (int late_us : {0, 1'000, 54'000}) {
    machine.clock().advance_us(late_us);
    loop.pass();
    uint32_t start = machine.bda().tick_count();
    while (machine.bda().tick_count() < start + 2) {
      Regs peek;
      peek.set_ah(0x01);
      machine.int86(0x16, peek);
    }
    EXPECT_EQ(machine.clock().now_us(), tick_due_us(start + 2)) << "started " << late_us << " us late";
  }
}

TEST_F(IdlePoints, AProgramThatPollsOnlyTheMouseStillSleeps) {
  for (int i = 0; i < 100; ++i) {
    Regs position;
    position.ax = 3;
    machine.int86(0x33, position);
  }
  // After each tick, a handful of polls go by without a sleep, then one sleeps to the next.
  EXPECT_EQ(host.sleeps, 100 / (IdleSchedule::kMousePollsBeforeSleep + 1));
  EXPECT_EQ(machine.bda().tick_count(), uint32_t(host.sleeps));
}

TEST(IdleScheduleSleep, ASleepWakesAtEachTickAndAtItsOwnTime) {
  pc::IdleSchedule schedule;
  EXPECT_EQ(schedule.wake_at(IdleKind::sleep, false, 1'000, 54'925, 200'000), 54'925);
  EXPECT_EQ(schedule.wake_at(IdleKind::sleep, false, 54'925, 109'850, 60'000), 60'000);
  EXPECT_EQ(schedule.wake_at(IdleKind::sleep, true, 70'000, 109'850, 60'000), 70'000);
}

}  // namespace
}  // namespace pc
