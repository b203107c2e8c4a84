/*
 * Exercises interrupt dispatch: a number picks a far pointer from the table in Memory, and raise
 * runs the handler installed at the address it points to, passing the caller's registers by
 * reference. Installing code and pointing a vector at it are separate steps, and either can change
 * without the other. A handler stays installed only as long as its Registration.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/pc/bios_numbers.h"
#include "platform/pc/interrupts.h"

namespace pc {
namespace {

// The order of the members matters: ints is built on memory, so memory has to come first.
struct Ints : ::testing::Test {
  Memory memory;
  Interrupts ints{memory};
};

// Vector 0x21 lies at 0x21 * 4 = 0x84, offset word first and segment at 0x86. The second half
// writes the table directly, as a program may, and vector must see it.
TEST_F(Ints, VectorTableHoldsFarPointersAtFourTimesTheNumber) {
  ints.set_vector(0x21, FarPtr{0x1234, 0x5678});
  EXPECT_EQ(memory.read16(0x84), 0x5678);
  EXPECT_EQ(memory.read16(0x86), 0x1234);
  memory.write_far(0x33 * 4, FarPtr{0xC800, 0x0010});
  EXPECT_EQ(ints.vector(0x33), (FarPtr{0xC800, 0x0010}));
}

TEST_F(Ints, RaiseCallsTheHandlerTheVectorPointsAt) {
  int a = 0, b = 0;
  Registration ra = ints.install(FarPtr{0xF000, 0xE000}, [&](Regs& r) {
    ++a;
    r.ax = 0x1111;
  });
  Registration rb = ints.install(FarPtr{0x2000, 0x0100}, [&](Regs& r) {
    ++b;
    r.set_carry(true);
  });
  Regs r;
  ints.set_vector(pc::bios::kVideoInterrupt, FarPtr{0xF000, 0xE000});
  ints.raise(0x10, r);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(r.ax, 0x1111);
  // The same code reached through another segment:offset of the same address.
  ints.set_vector(pc::bios::kVideoInterrupt, FarPtr{0xFE00, 0x0000});
  ints.raise(0x10, r);
  // 0xF000 * 16 + 0xE000 and 0xFE00 * 16 + 0 are both 0xFE000, so the first handler runs again.
  EXPECT_EQ(a, 2);
  ints.set_vector(pc::bios::kVideoInterrupt, FarPtr{0x2000, 0x0100});
  ints.raise(0x10, r);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(r.carry());
}

TEST_F(Ints, ResidentHandlerChainsToTheSavedVector) {
  std::string order;
  Registration bios = ints.install(FarPtr{0xF000, 0xE000}, [&](Regs& r) {
    order += "bios ";
    r.bx = 7;
  });
  ints.set_vector(0x08, FarPtr{0xF000, 0xE000});
  // Read before the vector is redirected; afterwards it would hold the new handler's own address,
  // and the chain would call itself without end.
  FarPtr saved = ints.vector(0x08);
  Registration tsr = ints.install(FarPtr{0x1000, 0x0200}, [&](Regs& r) {
    order += "tsr ";
    ints.call(saved, r);
    order += "after ";
  });
  ints.set_vector(0x08, FarPtr{0x1000, 0x0200});
  Regs r;
  ints.raise(0x08, r);
  EXPECT_EQ(order, "tsr bios after ");
  EXPECT_EQ(r.bx, 7);
}

TEST_F(Ints, HandlerMayUninstallItselfWhileRunning) {
  FarPtr at{0x1000, 0};
  int runs = 0;
  // Declared before install so that the handler can capture it by reference and end it from
  // inside.
  Registration self;
  self = ints.install(at, [&](Regs& r) {
    ++runs;
    ints.set_vector(0x60, FarPtr{});
    self.reset();
    r.ax = 42;  // still running after its registration ended
  });
  ints.set_vector(0x60, at);
  Regs r;
  ints.raise(0x60, r);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(r.ax, 42);
  EXPECT_FALSE(ints.has_handler(at));
  // The old address now holds no code, so calling it directly does nothing and runs stays at 1.
  ints.call(at, r);
  EXPECT_EQ(runs, 1);
}

TEST_F(Ints, VectorToNoCodeIsABareIret) {
  Regs r;
  r.ax = 0x1234;
  r.flags = Regs::kCarry;
  ints.raise(0x77, r);  // vector 0000:0000
  ints.set_vector(0x77, FarPtr{0x5000, 0x0000});
  ints.raise(0x77, r);
  EXPECT_EQ(r.ax, 0x1234);
  EXPECT_TRUE(r.carry());
}

TEST_F(Ints, RegistrationEndRemovesTheCode) {
  FarPtr at{0x3000, 0x10};
  int runs = 0;
  {
    Registration reg = ints.install(at, [&](Regs&) { ++runs; });
    // 3001:0000 is the same linear address as 3000:0010, namely 0x30010, so it counts as taken.
    EXPECT_THROW((void)ints.install(FarPtr{0x3001, 0x00}, [](Regs&) {}), std::logic_error)
        << "one address holds one handler";
  }
  ints.set_vector(0x61, at);
  Regs r;
  ints.raise(0x61, r);
  EXPECT_EQ(runs, 0);
  // The vector was left alone; a handler put back at the address is found by the next raise.
  Registration again = ints.install(at, [&](Regs&) { ++runs; });
  ints.raise(0x61, r);
  EXPECT_EQ(runs, 1);
}

TEST_F(Ints, RomAddressesAreDistinct) {
  FarPtr a = ints.next_rom_address(), b = ints.next_rom_address();
  EXPECT_EQ(a.segment, kRomSegment);
  EXPECT_NE(linear(a), linear(b));
}

}  // namespace
}  // namespace pc
