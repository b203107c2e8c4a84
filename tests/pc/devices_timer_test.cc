/*
 * Checks the PC timer as a program sees it: the tick count in the BIOS data area, the time of day,
 * the tick interrupts and the counter ports. Most tests start a machine at a known time, let
 * simulated time pass and compare counts worked out from 1193182 / 65536, about 18.2 ticks a
 * second. Sleeping both moves the clock and delivers the ticks that came due, while advancing the
 * clock alone leaves them waiting until the machine idles. The count and the time of day are two
 * views of one state, so setting either moves the other.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "platform/pc/regs.h"
#include "platform/pc/timer.h"
#include "tests/pc/devices_host.h"

namespace pc {
namespace {

using testing::kSecond_us;
using testing::virtual_machine;

constexpr int64_t hms_us(int h, int m, int s) { return ((h * 60 + m) * 60 + s) * kSecond_us; }

TEST(DevicesTimer, TickCountAfterAnHourIsExact) {
  Machine machine(virtual_machine(0));
  machine.sleep_us(3600 * kSecond_us);
  // 3600 s * 1193182 Hz / 65536 = 65543.2...
  EXPECT_EQ(machine.timer().ticks_delivered(), 65543u);
  EXPECT_EQ(machine.bda().tick_count(), 65543u);
}

// The host's time to within a fraction of a second, not truncated to its second.
TEST(DevicesTimer, WithoutAStartTimeTheMachineStartsAtTheHostsLocalTime) {
  auto host_us = [] {
    const int64_t since_epoch_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
    const std::time_t seconds = std::time_t(since_epoch_us / kSecond_us);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The seconds come from the local calendar and the fraction from the epoch time, which works
    // because local time differs from it by whole seconds.
    return hms_us(local.tm_hour, local.tm_min, local.tm_sec) + since_epoch_us % kSecond_us;
  };
  // How far time goes from a to b on the clock face (across midnight too).
  auto from = [](int64_t a, int64_t b) {
    // In C++ the remainder keeps the sign of b - a, so a day is added and the remainder taken
    // again. From 23:59:59 to 00:00:01 this gives 2 s, not a negative number.
    return ((b - a) % Timer::kDay_us + Timer::kDay_us) % Timer::kDay_us;
  };
  MachineConfig config = virtual_machine();
  config.start_time_of_day_us.reset();
  const int64_t before = host_us() - 1000;  // a margin for the tick arithmetic's rounding
  Machine machine(config);
  const int64_t after = host_us() + 1000;
  const int64_t started = machine.timer().time_of_day_us();
  // Both distances are measured from the first reading, so the check still holds when midnight
  // falls between the two readings.
  EXPECT_LE(from(before, started), from(before, after))
      << "the machine started at " << started << " us, the host read " << before << " to " << after;
}

TEST(DevicesTimer, ManySmallWaitsDoNotDrift) {
  Machine one(virtual_machine(0)), many(virtual_machine(0));
  one.sleep_us(10 * kSecond_us);
  // Each wait is only about 0.018 of a tick, so the remainder has to carry over from wait to wait.
  // If it were dropped, this count would stay far below the 182 of the single wait.
  for (int i = 0; i < 10'000; ++i) many.sleep_us(1'000);
  EXPECT_EQ(one.bda().tick_count(), 182u);
  EXPECT_EQ(many.bda().tick_count(), 182u);
  // And a wait that ends between two idle points delivers nothing until the next one.
  Machine late(virtual_machine(0));
  late.clock().advance_us(kSecond_us);
  EXPECT_EQ(late.bda().tick_count(), 0u);
  late.idle();
  EXPECT_EQ(late.bda().tick_count(), 18u);
}

TEST(DevicesTimer, TimeOfDayIsExactAfterWaits) {
  Machine machine(virtual_machine(hms_us(12, 0, 0)));
  EXPECT_EQ(machine.timer().time_of_day_us(), hms_us(12, 0, 0));
  machine.sleep_us(60 * kSecond_us);
  EXPECT_EQ(machine.timer().time_of_day_us(), hms_us(12, 1, 0));
  machine.sleep_us(12'345);
  // The exact time is 43260.012345 s: 12:01:00 plus the 12,345 us just slept.
  EXPECT_DOUBLE_EQ(machine.timer().seconds_since_midnight(), 43260.01) << "hundredths, cut not rounded";

  // A tick lasts about 54.9 ms, so a time held only as a tick count could not give back this half
  // second to the microsecond.
  machine.timer().set_time_of_day_us(hms_us(9, 5, 0) + 500'000);
  EXPECT_EQ(machine.timer().time_of_day_us(), hms_us(9, 5, 0) + 500'000);
  machine.sleep_us(kSecond_us);
  EXPECT_EQ(machine.timer().time_of_day_us(), hms_us(9, 5, 1) + 500'000);
}

TEST(DevicesTimer, TimeOfDayFollowsTheTickCount) {
  Machine machine(virtual_machine(hms_us(1, 0, 0)));
  // A program moving the count (int 1Ah 01h) moves the time of day with it.
  Regs set;
  set.set_ah(0x01);
  // CX carries the high word of the count and DX the low word. The machine started at about 65543
  // ticks, so this sets it back by seven.
  set.cx = 0x0001;
  set.dx = 0x0000;  // 65536 ticks = 3599.6 s
  machine.int86(0x1A, set);
  int64_t t = machine.timer().time_of_day_us();
  EXPECT_GT(t, hms_us(0, 59, 59));
  EXPECT_LT(t, hms_us(1, 0, 0));
  Regs get;
  get.set_ah(0x00);
  machine.int86(0x1A, get);
  EXPECT_EQ(get.cx, 1);
  EXPECT_EQ(get.dx, 0);
}

TEST(DevicesTimer, MidnightWrapsTheCountAndRaisesTheFlag) {
  Machine machine(virtual_machine(hms_us(23, 59, 59)));
  machine.sleep_us(2 * kSecond_us);
  // One second past midnight is about 18 ticks; 37 is just over two seconds' worth, so a count
  // that had not wrapped would fail.
  EXPECT_LT(machine.bda().tick_count(), 37u);
  EXPECT_EQ(machine.bda().midnight_flag(), 1);
  int64_t t = machine.timer().time_of_day_us();
  EXPECT_GT(t, 0);
  EXPECT_LT(t, 2 * kSecond_us);
  Regs r;
  r.set_ah(0x00);
  machine.int86(0x1A, r);
  EXPECT_EQ(r.al(), 1);
  EXPECT_EQ(machine.bda().midnight_flag(), 0) << "reading the count takes the flag";
}

TEST(DevicesTimer, TheTickThatEndsTheDayWrapsTheCountToZeroAndRaisesTheFlag) {
  Machine machine(virtual_machine(0));
  Regs set;
  set.set_ah(0x01);
  set.cx = 0x0018;
  set.dx = 0x00AF;  // 1,573,039: the last tick of the BIOS day
  machine.int86(0x1A, set);
  ASSERT_EQ(machine.bda().tick_count(), 1573039u);
  ASSERT_EQ(machine.bda().midnight_flag(), 0);
  const uint64_t before = machine.timer().ticks_delivered();
  // Steps of 1 ms are much shorter than a tick, so the loop stops right after the first one and
  // sees the count on both sides of it. The limit of 100 ms is longer than one tick and keeps a
  // stopped timer from hanging the test.
  for (int ms = 0; ms < 100 && machine.timer().ticks_delivered() == before; ++ms) {
    machine.sleep_us(1000);
    ASSERT_NE(machine.bda().tick_count(), 1573040u) << "the count never reaches the length of the day";
  }
  EXPECT_EQ(machine.timer().ticks_delivered(), before + 1);
  EXPECT_EQ(machine.bda().tick_count(), 0u);
  EXPECT_EQ(machine.bda().midnight_flag(), 1);
}

TEST(DevicesTimer, TimeInTheLastFractionOfTheDayStaysBeforeMidnight) {
  // The BIOS day of 1573040 ticks ends about 0.15 s before 24:00.
  Machine machine(virtual_machine(hms_us(23, 59, 59) + 950'000));
  // This start time lies after the last tick of the BIOS day, yet the count has to stay in range
  // while the time of day still reads as before midnight.
  EXPECT_LT(machine.bda().tick_count(), Timer::kTicksPerDay);
  EXPECT_GT(machine.timer().time_of_day_us(), hms_us(23, 59, 59));
  machine.sleep_us(100'000);
  EXPECT_EQ(machine.bda().midnight_flag(), 1);
  EXPECT_LT(machine.timer().time_of_day_us(), 200'000);
}

struct TickHooks : ::testing::Test {
  Machine machine{virtual_machine(0)};
  // Refers into the machine, which must therefore be declared first.
  Interrupts& ints = machine.interrupts();
};

TEST_F(TickHooks, UserHookRunsOncePerTick) {
  int calls = 0;
  Registration hook = ints.install(FarPtr{0x2000, 0x0000}, [&](Regs&) { ++calls; });
  // The BIOS tick handler calls vector 1Ch on each tick, so a program can hook it without
  // replacing the handler that counts.
  ints.set_vector(0x1C, FarPtr{0x2000, 0x0000});
  machine.sleep_us(10 * kSecond_us);
  EXPECT_EQ(calls, 182);
}

TEST_F(TickHooks, ResidentHandlerInFrontSeesEveryTickAndChains) {
  // The old vector has to be read before it is replaced below; afterwards the handler would chain
  // to itself.
  FarPtr bios = ints.vector(0x08);
  std::vector<uint32_t> seen;
  Registration tsr = ints.install(FarPtr{0x3000, 0x0100}, [&](Regs& r) {
    ints.call(bios, r);
    seen.push_back(machine.bda().tick_count());
  });
  ints.set_vector(0x08, FarPtr{0x3000, 0x0100});
  machine.sleep_us(kSecond_us);
  ASSERT_EQ(seen.size(), 18u);
  EXPECT_EQ(seen.front(), 1u) << "the BIOS had counted the tick when the chain returned";
  EXPECT_EQ(seen.back(), 18u);
  // Eighteen ticks are only 0.989 s, so reading a full 100 hundredths shows that the time since
  // the last tick is added in.
  EXPECT_EQ(machine.timer().time_of_day_us() / 10'000, 100) << "the time the chained handler counted";
}

TEST_F(TickHooks, HandlerThatDoesNotChainStopsTheCount) {
  int calls = 0;
  Registration swallow = ints.install(FarPtr{0x3000, 0x0200}, [&](Regs&) { ++calls; });
  ints.set_vector(0x08, FarPtr{0x3000, 0x0200});
  machine.sleep_us(kSecond_us);
  EXPECT_EQ(calls, 18);
  // The interrupt still arrives 18 times, but the count is kept by the BIOS handler, which is no
  // longer reached.
  EXPECT_EQ(machine.bda().tick_count(), 0u);
}

TEST(DevicesTimer, PortsAreClaimedAndChannelsCount) {
  Machine machine(virtual_machine(0));
  Ports& ports = machine.ports();
  for (uint16_t p = 0x40; p <= 0x43; ++p) EXPECT_NE(ports.describe(p), "") << p;
  EXPECT_NE(ports.describe(0x42).find("speaker"), std::string::npos);

  ports.out(0x43, 0xB6);  // channel 2, low then high byte, square wave
  ports.out(0x42, 0xA9);
  ports.out(0x42, 0x04);
  EXPECT_EQ(machine.timer().channel_divisor(2), 0x04A9u);

  machine.clock().advance_us(100);  // 119 input cycles
  // Latching freezes the count, so the two reads below, low byte first, belong to the same moment.
  ports.out(0x43, 0x80);            // latch channel 2
  uint16_t count = ports.in(0x42);
  count |= uint16_t(ports.in(0x42) << 8);
  EXPECT_EQ(count, 0x04A9 - 119);
  // Channel 0 keeps its full-range divisor, one more than 16 bits can hold, although channel 2 was
  // programmed.
  EXPECT_EQ(machine.timer().channel_divisor(0), 65536u);
}

}  // namespace
}  // namespace pc
