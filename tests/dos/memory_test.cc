/*
 * Checks the DOS memory blocks from two sides: what the kernel's calls return, and the headers
 * those calls leave in the emulated memory. The first tests allocate, resize, free and damage
 * single blocks. The later ones follow the blocks of whole programs: a child's, which must be gone
 * when it ends, and a resident one's, which stay with the program object until they are freed. The
 * last test reads the environment block byte by byte.
 */
#include <gtest/gtest.h>

#include "dos_fixture.h"
#include "platform/pc/interrupts.h"

namespace {

using dos::Err;
using dos::ProgramStart;
using dos_test::error_of;

class Memory : public dos_test::DosFixture, public ::testing::Test {
 protected:
  // A block's header fills the 16-byte paragraph just below it, so these helpers take the segment
  // that allocate returns and step back by one. Byte 0 is the signature, the word at 1 the owner's
  // PSP (0 when free) and the word at 3 the size in paragraphs, without the header.
  uint8_t mcb_signature(uint16_t segment) {
    return machine.memory().read8(pc::linear(uint16_t(segment - 1), 0));
  }
  uint16_t mcb_owner(uint16_t segment) {
    return machine.memory().read16(pc::linear(uint16_t(segment - 1), 1));
  }
  uint16_t mcb_size(uint16_t segment) {
    return machine.memory().read16(pc::linear(uint16_t(segment - 1), 3));
  }
};

TEST_F(Memory, ChainInConventionalMemoryUpToTheVideoArea) {
  std::vector<dos::MemoryBlock> blocks = dos.memory_blocks();
  ASSERT_FALSE(blocks.empty());
  const dos::MemoryBlock& last = blocks.back();
  EXPECT_EQ(last.owner, 0);
  EXPECT_EQ(last.segment + last.paragraphs, 0xA000);
  EXPECT_EQ(mcb_signature(last.segment), 'Z');
  for (size_t i = 0; i + 1 < blocks.size(); ++i) {
    EXPECT_EQ(mcb_signature(blocks[i].segment), 'M');
    // A block at S with N paragraphs is followed by the next header at S + N, so the next block
    // starts at S + N + 1; a gap or an overlap would break this sum.
    EXPECT_EQ(blocks[i].segment + blocks[i].paragraphs + 1, blocks[i + 1].segment);
  }
}

TEST_F(Memory, AllocateFreeResizeWithOwners) {
  uint16_t largest = dos.largest_free_block();
  uint16_t a = dos.allocate(0x100);
  uint16_t b = dos.allocate(0x10);
  EXPECT_EQ(mcb_owner(a), dos.current_psp());
  EXPECT_EQ(mcb_size(a), 0x100);
  EXPECT_EQ(b, a + 0x101);
  // Both blocks were cut from the largest free one and each also costs a header: 100h + 10h + 2 =
  // 112h paragraphs less.
  EXPECT_EQ(dos.largest_free_block(), largest - 0x100 - 0x10 - 2);

  EXPECT_EQ(error_of([&] { dos.resize(a, 0x200); }), Err::out_of_memory);  // b is in the way
  dos.resize(a, 0x80);
  EXPECT_EQ(mcb_size(a), 0x80);
  dos.resize(a, 0x100);  // and back into the room it left
  EXPECT_EQ(mcb_size(a), 0x100);

  EXPECT_EQ(error_of([&] { dos.free(uint16_t(a + 1)); }), Err::illegal_function_call);
  EXPECT_EQ(error_of([&] { dos.allocate(0xFFFF); }), Err::out_of_memory);
  dos.free(a);
  EXPECT_EQ(error_of([&] { dos.free(a); }), Err::illegal_function_call);
  dos.free(b);
  // The old size comes back only if the two freed blocks are joined again with the free room
  // behind them.
  EXPECT_EQ(dos.largest_free_block(), largest);
  EXPECT_EQ(error_of([&] { dos.free(dos.current_psp()); }), Err::illegal_function_call);
}

TEST_F(Memory, DamagedChainIsAnErrorNotAWalkThroughMemory) {
  uint16_t a = dos.allocate(0x10);
  // 'X' is neither 'M' nor 'Z'. The walk along the chain must stop there, so even free(a), whose
  // segment is a real block, reports the damage.
  machine.memory().write8(pc::linear(uint16_t(a - 1), 0), 'X');
  EXPECT_EQ(error_of([&] { dos.allocate(0x10); }), Err::out_of_memory);
  EXPECT_EQ(error_of([&] { dos.free(a); }), Err::out_of_memory);
}

TEST_F(Memory, ProgramBlocksAreReleasedWhenItEnds) {
  write_host("P.EXE", "TOLVA-PROGRAM p\r\n");
  uint16_t child_psp = 0;
  dos_test::add_program(programs, "p", [&](const ProgramStart& s) {
    child_psp = s.dos.current_psp();
    EXPECT_EQ(mcb_owner(child_psp), child_psp);
    EXPECT_EQ(mcb_owner(s.dos.environment_segment()), child_psp);
    s.dos.allocate(0x40);
    s.dos.allocate(0x40);
    return 0;
  });
  // The whole list is compared after 100 runs, so a single block left behind by a run, or a
  // changed owner, would show.
  std::vector<dos::MemoryBlock> before = dos.memory_blocks();
  for (int i = 0; i < 100; ++i) dos.exec("P.EXE", "");
  EXPECT_NE(child_psp, 0);
  EXPECT_EQ(dos.memory_blocks(), before);
}

// A resident program with an interrupt handler in its own block, counting its instances.
struct Resident : dos::Program {
  Resident(const ProgramStart& s, int& instances) : start(s), alive(instances) { ++alive; }
  ~Resident() override { --alive; }
  int run() override {
    uint16_t psp = start.dos.current_psp();
    // The handler lives as long as its registration, which is a member: it goes when the kernel
    // destroys this object. stay_resident does not return, so run needs no return value.
    hook = start.machine.interrupts().install({psp, 0x0100}, [](pc::Regs& r) { r.ax = 0x4321; });
    start.machine.interrupts().set_vector(0x60, {psp, 0x0100});
    start.machine.memory().write8(pc::linear(psp, 0x1000), 0x5A);
    start.dos.stay_resident(0x103, 0);
  }
  ProgramStart start;
  int& alive;
  pc::Registration hook;
};

TEST_F(Memory, StayResidentKeepsBlockEnvironmentAndInstanceUntilFreed) {
  write_host("TSR.EXE", "TOLVA-PROGRAM tsr\r\n");
  int alive = 0;
  programs.add("tsr", [&](const ProgramStart& s) { return std::make_unique<Resident>(s, alive); });
  uint16_t largest = dos.largest_free_block();
  EXPECT_EQ(dos.exec("TSR.EXE", ""), 0);

  pc::FarPtr handler = machine.interrupts().vector(0x60);
  uint16_t psp = handler.segment;
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(mcb_owner(psp), psp);
  EXPECT_EQ(mcb_size(psp), 0x103);  // 4144 bytes from the PSP on
  EXPECT_EQ(machine.memory().read8(pc::linear(psp, 0x1000)), 0x5A);
  // The word at 2Ch of a PSP holds the segment of the program's environment.
  uint16_t env = machine.memory().read16(pc::linear(psp, 0x2C));
  EXPECT_EQ(mcb_owner(env), psp);
  pc::Regs r;
  machine.int86(0x60, r);
  EXPECT_EQ(r.ax, 0x4321);

  // Another program frees it, as an uninstaller does: environment first, then the block.
  dos.free(env);
  EXPECT_EQ(alive, 1);
  dos.free(psp);
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(machine.interrupts().has_handler(handler));
  EXPECT_EQ(dos.largest_free_block(), largest);
}

TEST_F(Memory, EnvironmentBlockFollowsTheSettings) {
  dos.set_env("COMSPEC", "C:\\COMMAND.COM");
  dos.set_env("path", "C:\\;C:\\TOLVACGA");
  std::string block;
  for (uint16_t i = 0; i < 48; ++i)
    block += char(machine.memory().read8(pc::linear(dos.environment_segment(), i)));
  // Names are stored in upper case, values as given, and an extra zero ends the list. The zeros
  // inside need an explicit length; sizeof also counts the literal's own final zero, hence the -
  // 1.
  const char expected[] = "COMSPEC=C:\\COMMAND.COM\0PATH=C:\\;C:\\TOLVACGA\0\0";
  EXPECT_EQ(block.substr(0, sizeof expected - 1), std::string(expected, sizeof expected - 1));
  EXPECT_EQ(dos.get_env("Path"), "C:\\;C:\\TOLVACGA");
  dos.set_env("PATH", "");
  EXPECT_FALSE(dos.get_env("PATH"));
  EXPECT_EQ(dos.environment(), std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM"});
  EXPECT_EQ(error_of([&] { dos.set_env("A=B", "x"); }), Err::illegal_function_call);
  // A setting that does not fit is refused whole: the list checked next is the same as before the
  // call.
  EXPECT_EQ(error_of([&] { dos.set_env("BIG", std::string(40000, 'x')); }), Err::out_of_memory);
  EXPECT_EQ(dos.environment(), std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM"});
}

}  // namespace
