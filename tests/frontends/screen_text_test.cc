/*
 * Checks that the screen of an emulated machine can be read back as text, in text modes from the
 * character codes and in graphics modes by matching 8x8 cells against the glyph set. The fixture
 * sets a video mode through the BIOS interrupt, and the tests then write straight into CGA memory
 * before calling screen_text or display_memory. The mode must be set first, because it decides how
 * those bytes are laid out. A last test covers the UTF-8 conversions on their own.
 */
#include "frontends/headless/screen_text.h"

#include <gtest/gtest.h>

#include "platform/pc/bios_numbers.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"

namespace {

class ScreenText : public ::testing::Test {
 protected:
  ScreenText() : machine_(config()) {}
  // Static, because it is called to construct machine_ before that member exists.
  static pc::MachineConfig config() {
    pc::MachineConfig c;
    c.virtual_clock = true;
    c.start_time_of_day_us = 0;
    c.printer.file = "/dev/null";
    return c;
  }
  void set_mode(uint8_t mode) {
    pc::Regs r;
    // A one-byte mode leaves AH at 0, which selects the BIOS function that sets the video mode.
    r.ax = mode;
    machine_.int86(pc::bios::kVideoInterrupt, r);
  }
  void poke(uint32_t offset, uint8_t value) {
    machine_.memory().write8(pc::linear(pc::kCgaSegment, uint16_t(offset)), value);
  }
  // The 8 rows of one 640x200 cell, with the CGA's two banks.
  void draw_cell(int row, int col, const pc::GlyphRom::CgaGlyph& rows, bool inverted = false) {
    for (int i = 0; i < 8; ++i) {
      int y = row * 8 + i;
      poke(pc::cga::byte_offset(y, col), inverted ? uint8_t(~rows[size_t(i)]) : rows[size_t(i)]);
    }
  }
  std::string row_utf8(int row) { return headless::to_utf8(headless::screen_text(machine_).at(size_t(row))); }

  pc::Machine machine_;
};

TEST_F(ScreenText, TextModeReadsCharactersAsUnicode) {
  set_mode(3);
  const uint8_t codes[] = {'A', 0xB3, 0x82, 0x00, 0xFF, 'z'};  // A, box line, e acute, two blanks, z
  // Each text cell takes two bytes, character then attribute, so only even offsets are written.
  for (size_t i = 0; i < sizeof codes; ++i) poke(uint32_t(i * 2), codes[i]);
  std::vector<std::u32string> rows = headless::screen_text(machine_);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0].size(), 80u);
  EXPECT_EQ(rows[0].substr(0, 6), U"A\u2502\u00E9  z");
  // The six characters take 9 bytes in UTF-8: the box line needs 3, the accented letter 2 and the
  // others 1 each.
  EXPECT_EQ(row_utf8(0).substr(0, 9), "A\xE2\x94\x82\xC3\xA9  z");
}

TEST_F(ScreenText, FortyColumnTextHasFortyCharactersARow) {
  set_mode(1);
  poke(39 * 2, 'Q');
  std::u32string row = headless::screen_text(machine_).at(0);
  ASSERT_EQ(row.size(), 40u);
  EXPECT_EQ(row[39], U'Q');
}

TEST_F(ScreenText, GraphicsCellsAreRecognisedByGlyphAlsoInReverse) {
  set_mode(6);
  const pc::GlyphRom& g = machine_.glyphs();
  draw_cell(2, 0, g.cga('H'));
  draw_cell(2, 1, g.cga('i'), true);
  draw_cell(2, 2, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x18});  // no glyph of the set
  draw_cell(2, 3, g.cga(0xC4));
  draw_cell(2, 4, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // a blank in reverse
  EXPECT_EQ(row_utf8(2).substr(0, 7), "Hi?\xE2\x94\x80 ");
  EXPECT_EQ(row_utf8(0), std::string(80, ' '));
}

TEST_F(ScreenText, FourColourCellsInkWhereverTheColourIsNotTheBackground) {
  set_mode(4);
  const pc::GlyphRom::CgaGlyph& glyph = machine_.glyphs().cga('K');
  // Each glyph bit becomes two bits of colour 2 in a 320x200 cell (two bytes a row).
  for (int i = 0; i < 8; ++i) {
    uint16_t word = 0;
    // Glyph bit p, counted from the left, lands in bits 15 - 2p and 14 - 2p: the leftmost bit
    // gives 2 << 14, or 0x8000.
    for (int p = 0; p < 8; ++p)
      if (glyph[size_t(i)] & (0x80 >> p)) word |= uint16_t(2 << (14 - 2 * p));
    // Odd rows lie 0x2000 further on and each pair of rows advances 80 bytes; row 3 of cell 5 is
    // at 0x2000 + 80 + 10.
    uint32_t offset = uint32_t((i & 1) * 0x2000 + (i >> 1) * 80 + 2 * 5);
    // The high byte holds the four left pixels and so goes to the lower address.
    poke(offset, uint8_t(word >> 8));
    poke(offset + 1, uint8_t(word));
  }
  std::u32string row = headless::screen_text(machine_).at(0);
  ASSERT_EQ(row.size(), 40u);
  EXPECT_EQ(row[5], U'K');
}

TEST_F(ScreenText, DisplayMemoryIsTheVisiblePageOrTheWholeGraphicsBuffer) {
  set_mode(3);
  poke(0, 'X');
  std::string text = headless::display_memory(machine_);
  // 80 columns by 25 rows by 2 bytes a cell.
  ASSERT_EQ(text.size(), 4000u);
  EXPECT_EQ(text[0], 'X');
  set_mode(6);
  // The last byte of the 16 KB buffer, in the bank of odd rows.
  poke(0x3FFF, 0x5A);
  std::string graphics = headless::display_memory(machine_);
  ASSERT_EQ(graphics.size(), 16384u);
  EXPECT_EQ(uint8_t(graphics[0x3FFF]), 0x5A);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  // The cut-off three-byte sequence at the end gives one replacement character for each of its two
  // bytes.
  EXPECT_EQ(headless::from_utf8("a\xC3\xA9\xE2\x94"), U"a\u00E9\uFFFD\uFFFD");
  EXPECT_EQ(headless::from_utf8("\x80x"), U"\uFFFDx");
  EXPECT_EQ(headless::to_utf8(U"\u00E9\u2502\U0001F600"), "\xC3\xA9\xE2\x94\x82\xF0\x9F\x98\x80");
}

}  // namespace
