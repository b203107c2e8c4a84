/*
 * Checks the table that routes port reads and writes to devices. A test builds its own Ports,
 * attaches Latch devices under lists of numbered and named ports, and then looks at what each
 * Latch recorded. The Registration that attach returns owns the claim, so it has to stay in a live
 * variable for as long as the routing is expected to last.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/pc/ports.h"

namespace pc {
namespace {

struct Latch : PortDevice {
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  // The answer depends on the port number, so a read also proves which port was passed on: 0x3D4
  // gives 0xD4 ^ 0x5A = 0x8E.
  uint8_t in(uint16_t port) override { return uint8_t(port & 0xFF) ^ 0x5A; }
  void out(uint16_t port, uint8_t v) override { writes.emplace_back(port, v); }
};

TEST(CorePorts, ClaimedPortsReachTheirDevice) {
  Ports ports;
  Latch a, b;
  Registration ra = ports.attach(a, {{0x3D4, "CRTC index"}, {0x3D5, "CRTC data"}});
  Registration rb = ports.attach(b, {{0x61, "speaker"}});
  ports.out(0x3D5, 9);
  ports.out(0x61, 3);
  EXPECT_EQ(a.writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x3D5, 9}}));
  EXPECT_EQ(b.writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x61, 3}}));
  EXPECT_EQ(ports.in(0x3D4), 0xD4 ^ 0x5A);
  EXPECT_EQ(ports.describe(0x3D5), "CRTC data");
}

TEST(CorePorts, UnclaimedPortReadsFFAndSwallowsWrites) {
  Ports ports;
  EXPECT_EQ(ports.in(0x3B8), 0xFF);
  ports.out(0x3B8, 0x28);
  EXPECT_EQ(ports.describe(0x3B8), "");
}

TEST(CorePorts, DoubleClaimIsRefusedWholly) {
  Ports ports;
  Latch a, b;
  Registration ra = ports.attach(a, {{0x40, "timer"}});
  // The free port stands before the taken one on purpose: claiming one by one until the clash
  // would leave 0x41 behind.
  EXPECT_THROW((void)ports.attach(b, {{0x41, "other"}, {0x40, "clash"}}), std::logic_error);
  EXPECT_EQ(ports.describe(0x41), "") << "a refused claim takes none of its ports";
  EXPECT_EQ(ports.describe(0x40), "timer");
  ports.out(0x40, 1);
  EXPECT_EQ(a.writes.size(), 1u);
  EXPECT_TRUE(b.writes.empty());
}

TEST(CorePorts, RegistrationEndReleasesThePorts) {
  Ports ports;
  Latch a, b;
  {
    Registration ra = ports.attach(a, {{0x378, "lpt"}});
    EXPECT_EQ(ports.describe(0x378), "lpt");
  }
  EXPECT_EQ(ports.in(0x378), 0xFF);
  Registration rb = ports.attach(b, {{0x378, "lpt again"}});
  ports.out(0x378, 0x41);
  EXPECT_TRUE(a.writes.empty());
  EXPECT_EQ(b.writes.size(), 1u);
  // Moving a registration keeps the claim; only the last owner releases it.
  Registration moved = std::move(rb);
  // rb was moved from, so resetting it must not touch the claim that now belongs to moved.
  rb.reset();
  EXPECT_EQ(ports.describe(0x378), "lpt again");
}

}  // namespace
}  // namespace pc
