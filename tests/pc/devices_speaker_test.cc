/*
 * Listens to the speaker through the host's record of tones and traces. A tone comes either from
 * play, which lets its whole length pass on the virtual clock, or from timer channel 2 and port
 * 0x61, where it lasts until the program changes or stops it. Such a port tone is traced when it
 * ends, since its length is unknown before.
 */
#include <gtest/gtest.h>

#include "platform/pc/speaker.h"
#include "platform/pc/timer.h"
#include "tests/pc/devices_host.h"

namespace pc {
namespace {

using testing::TestHost;
using testing::virtual_machine;

struct SpeakerTest : ::testing::Test {
  TestHost host;
  Machine machine{virtual_machine(0)};
  SpeakerTest() { machine.set_host(&host); }
};

TEST_F(SpeakerTest, PlayTracesTheToneAndLetsItsTimePass) {
  machine.speaker().play(900, 60'000);
  machine.speaker().play(1200, 60'000);
  EXPECT_EQ(host.traces, (std::vector<std::string>{"tone 900 60000", "tone 1200 60000"}));
  EXPECT_EQ(host.tones, (std::vector<std::pair<int, int64_t>>{{900, 60'000}, {1200, 60'000}}));
  EXPECT_EQ(machine.clock().now_us(), 120'000);
  // A tick takes about 54.9 ms, so 120 ms hold two whole ones.
  EXPECT_EQ(machine.bda().tick_count(), 2u) << "ticks go on while a tone plays";
  EXPECT_EQ(host.idles, std::vector<IdleKind>(2, IdleKind::sleep));
}

TEST_F(SpeakerTest, BellAndRests) {
  machine.speaker().beep();
  EXPECT_EQ(host.traces, std::vector<std::string>{"tone 896 500000"});
  machine.speaker().play(0, 250'000);
  machine.speaker().play(440, -5);
  // A rest of 0 Hz leaves no trace but takes its 250 ms; a negative length counts as 0.
  EXPECT_EQ(host.traces, (std::vector<std::string>{"tone 896 500000", "tone 440 0"}));
  EXPECT_EQ(machine.clock().now_us(), 750'000);
}

TEST_F(SpeakerTest, PortToneLastsUntilTheGateCloses) {
  Ports& ports = machine.ports();
  ports.out(0x43, 0xB6);
  // The divisor goes in low byte first: 1193182 / 1193 is about 1000 Hz.
  ports.out(0x42, 1193 & 0xFF);
  ports.out(0x42, 1193 >> 8);
  ports.out(0x61, ports.in(0x61) | 0x01);
  EXPECT_TRUE(host.tones_on.empty()) << "the gate alone does not reach the speaker";
  ports.out(0x61, ports.in(0x61) | 0x03);
  EXPECT_EQ(host.tones_on, std::vector<int>{1000});
  EXPECT_EQ(machine.speaker().sounding_hz(), 1000);
  machine.sleep_us(250'000);
  // A new divisor while sounding changes the tone.
  ports.out(0x42, 2386 & 0xFF);
  ports.out(0x42, 2386 >> 8);
  EXPECT_EQ(host.tones_on, (std::vector<int>{1000, 500}));
  machine.sleep_us(100'000);
  ports.out(0x61, ports.in(0x61) & ~0x03);
  // Two tones were started, at 1000 and 500 Hz, and each gets its own off.
  EXPECT_EQ(host.tones_off, 2);
  EXPECT_EQ(machine.speaker().sounding_hz(), 0);
  EXPECT_EQ(host.traces, (std::vector<std::string>{"tone 1000 250000", "tone 500 100000"}));
}

TEST_F(SpeakerTest, RefreshBitChangesAtEveryRead) {
  // Delay loops wait for it; with a virtual clock it must not depend on time passing.
  uint8_t a = machine.ports().in(0x61), b = machine.ports().in(0x61);
  EXPECT_NE(a & 0x10, b & 0x10);
}

}  // namespace
}  // namespace pc
