/*
 * Exercises the emulator once it is resident on a Hercules machine. The fixture installs it with
 * /E, and the tests then issue int 10h calls, write to video memory directly and let timer ticks
 * pass. Results are read from the BIOS data area, from both video memory ranges and from the card
 * itself. Work the emulator does on the timer shows only after enough ticks, so tests of copied
 * memory must call ticks() before they look.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/pc/bda.h"
#include "platform/pc/cga.h"
#include "platform/pc/hercules.h"
#include "tests/cgaemu/emulator_machine.h"

namespace {

using pc::MachineKind;

constexpr uint32_t kMono = 0xB0000, kColour = 0xB8000;

// Each test starts in emulated text, internal mode 16h. The references are declared after `m`
// because members are initialised in that order and they refer into its machine.
struct Emulated : ::testing::Test {
  EmulatorMachine m{MachineKind::hercules};
  pc::BiosData& bda = m.machine.bda();
  pc::Memory& mem = m.machine.memory();
  void SetUp() override { m.run(" /E"); }
  // Private function B0h takes the wanted internal mode in AL. The registers come back so that a
  // test can check the carry flag, which signals a refusal.
  pc::Regs set_state(uint8_t mode) { return m.int10(0xB0, mode); }
};

TEST_F(Emulated, GraphicsModeSetsLeaveTheDataAreaCardAndMemoryAsTheCgaWould) {
  struct Case {
    uint8_t mode;
    uint16_t columns;
    uint8_t colour_select, internal_mode;
  };
  // Mode 4 is set while mode 6 is still active, so the second round also covers going from one
  // graphics mode to another.
  for (Case c : {Case{6, 80, 0x3F, 0x1A}, Case{4, 40, 0x30, 0x18}}) {
    SCOPED_TRACE(int(c.mode));
    // 64 KB from B0000h covers the monochrome and the colour range. A nonzero pattern everywhere
    // proves that the mode set clears both.
    mem.fill(kMono, 0x10000, 0x55);
    m.int10(0x00, c.mode);
    EXPECT_EQ(bda.video_mode(), c.mode);
    EXPECT_EQ(bda.video_columns(), c.columns);
    EXPECT_EQ(bda.video_page_size(), 0x4000);
    // The data area keeps the monochrome card's port base although the mode number is a CGA one.
    EXPECT_EQ(bda.crtc_base(), 0x3B4);
    EXPECT_EQ(bda.mode_control(), 0x8A);
    EXPECT_EQ(bda.colour_select(), c.colour_select);
    size_t nonzero = 0;
    for (uint32_t at = kMono; at < kMono + 0x10000; ++at) nonzero += mem.read8(at) != 0;
    EXPECT_EQ(nonzero, 0u);
    EXPECT_EQ(m.machine.hercules()->mode_control(), 0x8A);
    EXPECT_EQ(m.internal_mode(), c.internal_mode);
    EXPECT_EQ(m.int10(0x0F).al(), c.mode);
  }
}

TEST_F(Emulated, PrivateFunctionsAnswerAndRefuseAsTheyShould) {
  const uint16_t columns = bda.video_columns();
  // Asking for the mode already in force succeeds and changes nothing.
  pc::Regs same = set_state(0x16);
  EXPECT_FALSE(same.carry());
  EXPECT_EQ(same.ax, 0xB016);
  EXPECT_EQ(bda.video_columns(), columns);

  // An internal mode that is not accepted sets carry and returns AX as it was passed; an unknown
  // private function, C5h, sets carry as well.
  pc::Regs bad = set_state(0x10);
  EXPECT_TRUE(bad.carry());
  EXPECT_EQ(bad.ax, 0xB010);
  EXPECT_TRUE(m.int10(0xC5).carry());

  pc::Regs q = m.int10(0xBF);
  EXPECT_EQ(q.cx, 0x0201);
  EXPECT_EQ(q.dl(), 0x01 | 0x08 | 0x10);
  EXPECT_EQ(q.al(), 0x16);
  EXPECT_EQ(q.ah(), 80);
  // Leaving emulation removes 10h from the flags in DL, while 01h and 08h remain.
  set_state(0x07);
  q = m.int10(0xBF);
  EXPECT_EQ(q.cx, 0x0201);
  EXPECT_EQ(q.dl(), 0x01 | 0x08);
}

TEST_F(Emulated, ModeEightAndFunctionsAboveFifteenDoNothingWhileEmulating) {
  m.int10(0x00, 6);
  // A marker byte: a real mode set would clear it, as the first test shows.
  mem.write8(kColour + 5, 0x42);
  m.int10(0x00, 8);
  EXPECT_EQ(bda.video_mode(), 6);
  EXPECT_EQ(mem.read8(kColour + 5), 0x42);
  // No function number is negative, so -1 still standing afterwards means the call never reached
  // the earlier BIOS.
  m.last_passed_function = -1;
  pc::Regs r = m.int10(0x10, 0x01, 0x1234, 0x5678, 0x9ABC);
  EXPECT_EQ(r.ax, 0x1001);
  EXPECT_EQ(r.bx, 0x1234);
  EXPECT_EQ(m.last_passed_function, -1);
  // With emulation off the same call reaches the BIOS that was there before.
  set_state(0x07);
  m.int10(0x10, 0x01);
  EXPECT_EQ(m.last_passed_function, 0x10);
}

TEST_F(Emulated, SwitchingBetweenMonochromeAndEmulatedTextKeepsTheText) {
  m.int10(0x02, 0, 0, 0, 0);
  m.int10(0x0E, 'Q');  // through the emulated BIOS: into B800 and, mirrored, B000
  EXPECT_EQ(mem.read8(kColour), 'Q');
  EXPECT_EQ(mem.read8(kMono), 'Q');
  set_state(0x07);
  EXPECT_EQ(mem.read8(kMono), 'Q');
  EXPECT_EQ(m.machine.hercules()->text_cells().codes[0], 'Q');
  // Offset 2 is the character byte of the second cell. Written while emulation is off, it can
  // reach B800h only through the copy made by the switch back to 16h.
  mem.write8(kMono + 2, 'R');
  set_state(0x16);
  EXPECT_EQ(mem.read8(kColour + 2), 'R');
  EXPECT_EQ(m.machine.hercules()->text_cells().codes[1], 'R');
}

TEST_F(Emulated, TextWrittenStraightToCgaMemoryReachesTheCardWithinTwoTicks) {
  // Cell 1999 of 80 x 25 lies at offset 1999 * 2 = 3998. One tick copies only part of the page, so
  // the first cell has to wait for the second tick.
  mem.write8(kColour + 3998, 'Z');  // the last cell of the page
  mem.write8(kColour + 0, 'A');
  m.ticks(1);
  EXPECT_EQ(mem.read8(kMono + 3998), 'Z');  // the upper half goes first
  EXPECT_NE(mem.read8(kMono + 0), 'A');
  m.ticks(1);
  EXPECT_EQ(mem.read8(kMono + 0), 'A');
}

TEST_F(Emulated, TheOddRowsAreCopiedForTheThirdScanLineWithinFourTicks) {
  m.int10(0x00, 6);
  std::mt19937 random(7);
  // 1F40h is 8000 bytes, the 100 odd rows of 80 bytes each. They lie at offset 2000h and their
  // copy is expected at 4000h.
  for (uint32_t at = 0; at < 0x1F40; ++at) mem.write8(kColour + 0x2000 + at, uint8_t(random()));
  auto copied = [&] {
    size_t same = 0;
    for (uint32_t at = 0; at < 0x1F40; ++at)
      same += mem.read8(kColour + 0x4000 + at) == mem.read8(kColour + 0x2000 + at);
    return same;
  };
  m.ticks(3);
  // Some random bytes may match by chance, so the check after three ticks asks only that the copy
  // is not complete.
  EXPECT_LT(copied(), 0x1F40u);
  m.ticks(1);
  EXPECT_EQ(copied(), 0x1F40u);
}

// The card's picture of the emulated 640x200 mode is the CGA's picture with every odd row shown
// twice: derived here from a CGA machine showing the same memory.
TEST_F(Emulated, TheEmulatedGraphicsPictureIsTheCgaPictureInThreeLinesPerRowPair) {
  m.int10(0x00, 6);
  m.int10(0x02, 0, 0, 0, 0x0A05);
  for (char c : std::string("Tolva")) m.int10(0x0E, uint8_t(c), 0x0001);
  // The emulated BIOS draws characters with the resident glyphs and reads them back.
  m.int10(0x02, 0, 0, 0, 0x0A05);
  // Read back before the random dots are drawn, since a dot inside the letter could keep it from
  // being recognised.
  EXPECT_EQ(m.int10(0x08).al(), 'T');
  std::mt19937 random(11);
  for (int i = 0; i < 400; ++i) m.int10(0x0C, 1, 0, uint16_t(random() % 640), uint16_t(random() % 200));
  // Four ticks complete the copy of the odd rows, without which the third scan lines would be out
  // of date.
  m.ticks(4);

  EmulatorMachine cga(MachineKind::cga);
  cga.int10(0x00, 6);
  // 4000h bytes is all a CGA shows; the emulator's extra copy of the odd rows lies beyond and is
  // left out.
  std::vector<uint8_t> page(0x4000);
  mem.read_block(kColour, page);
  cga.machine.memory().write_block(kColour, page);
  pc::Picture colour, mono;
  cga.machine.cga()->render(colour, true);
  m.machine.hercules()->render(mono, true);
  ASSERT_EQ(mono.width, 640);
  ASSERT_EQ(mono.height, 300);
  int differing = 0;
  for (int line = 0; line < 300; ++line) {
    const int row = line / 3 * 2 + (line % 3 == 0 ? 0 : 1);
    for (int x = 0; x < 640; ++x) differing += (mono.at(x, line) != 0) != (colour.at(x, row) != 0);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(m.machine.hercules()->text_cells().ink.size(), 2000u);
}

}  // namespace
