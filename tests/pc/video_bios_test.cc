/*
 * Drives the video BIOS through int 10h and checks what it leaves in the BIOS data area, the CGA's
 * registers and its 16 KB of video memory. Calls go through a helper that takes AH, AL, BX, CX and
 * DX in that order and returns the registers afterwards. Text tests look at character and
 * attribute pairs, graphics tests at the pixels drawn from the glyph tables. Cursor, page and mode
 * persist between calls, so the steps within a test depend on their order, while each test builds
 * its own machine.
 */
#include "platform/pc/video_bios.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/bda.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/cga.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/crtc.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/speaker.h"
#include "tests/pc/video_machine.h"

namespace pc {
namespace {

using testing::VideoMachine;

// Function numbers of int 10h, passed in AH.
enum : uint8_t {
  kSetCursorType = 0x01,
  kReadCursor = 0x03,
  kLightPen = 0x04,
  kSelectPage = 0x05,
  kScrollUp = 0x06,
  kScrollDown = 0x07,
  kReadCharAttr = 0x08,
  kWriteCharAttr = 0x09,
  kWriteChar = 0x0A,
  kColourSelect = 0x0B,
  kWritePixel = 0x0C,
  kReadPixel = 0x0D,
  kTeletype = 0x0E,
  kReadMode = 0x0F,
};

// Joins two neighbouring CRTC registers, the lower-numbered one as the high byte. It serves for
// the cursor address and also for the cursor's start and end lines, which then compare directly
// with the CX form, such as 0x0607.
uint16_t crtc_word(Cga& cga, Crtc6845::Register high) {
  return uint16_t((cga.crtc().reg(high) << 8) | cga.crtc().reg(Crtc6845::Register(high + 1)));
}

TEST(VideoBiosPowerOn, GlyphTablesEquipmentAndMode3) {
  VideoMachine v;
  Memory& mem = v.machine.memory();
  const GlyphRom& glyphs = v.machine.glyphs();
  // Glyphs take 8 bytes each, indexed by character code, so this is the second line of the letter
  // A.
  EXPECT_EQ(mem.read8(linear(VideoBios::kGlyphTable) + 'A' * 8 + 1), glyphs.cga('A')[1]);
  FarPtr upper = v.machine.interrupts().vector(0x1F);
  EXPECT_EQ(upper, (FarPtr{0xF000, 0xF600}));
  // The upper table begins at code 128, so 0xB2 is entry 50 and its last line is at offset 407.
  EXPECT_EQ(mem.read8(linear(upper) + (0xB2 - 128) * 8 + 7), glyphs.cga(0xB2)[7]);
  EXPECT_EQ(v.machine.interrupts().vector(pc::bios::kVideoInterrupt), v.machine.video_bios().entry());

  BiosData& bda = v.machine.bda();
  EXPECT_EQ(bda.equipment_word() & 0x0030, 0x0020) << "initial video: 80x25 colour";
  EXPECT_EQ(bda.video_mode(), 3);
  EXPECT_TRUE(v.machine.cga()->text_mode());
}

TEST(VideoBiosModeSet, DataAreaPortsAndClearedMemory) {
  struct Case {
    uint8_t mode;
    uint16_t columns, page_size;
    uint8_t mode_control, colour_select;
    uint16_t fill;
  };
  const Case cases[] = {
      {0, 40, 0x0800, 0x2C, 0x30, 0x0720}, {1, 40, 0x0800, 0x28, 0x30, 0x0720},
      {2, 80, 0x1000, 0x2D, 0x30, 0x0720}, {3, 80, 0x1000, 0x29, 0x30, 0x0720},
      {4, 40, 0x4000, 0x2A, 0x30, 0x0000}, {5, 40, 0x4000, 0x2E, 0x30, 0x0000},
      {6, 80, 0x4000, 0x1E, 0x3F, 0x0000},
  };
  for (const Case& c : cases) {
    VideoMachine v;
    BiosData& bda = v.machine.bda();
    Cga& cga = *v.machine.cga();
    // Page, cursors, cursor shape and memory are all disturbed first, so that the mode set has
    // something to reset and the checks cannot pass on power-on values.
    v.int10(kSelectPage, 2);
    v.set_cursor(5, 6, 2);
    v.set_cursor(7, 8, 0);
    v.int10(kSetCursorType, 0, 0, 0x0102);
    v.machine.memory().fill(linear(kCgaSegment, 0), Cga::kMemorySize, 0x55);
    v.host.traces.clear();

    v.set_mode(c.mode);
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    EXPECT_EQ(bda.video_mode(), c.mode);
    EXPECT_EQ(bda.video_columns(), c.columns);
    EXPECT_EQ(bda.video_page_size(), c.page_size);
    EXPECT_EQ(bda.video_page_start(), 0);
    EXPECT_EQ(bda.active_page(), 0);
    for (uint8_t page = 0; page < 8; ++page) EXPECT_EQ(bda.cursor_position(page), 0) << int(page);
    EXPECT_EQ(bda.cursor_type(), 0x0607);
    EXPECT_EQ(bda.crtc_base(), 0x3D4);
    EXPECT_EQ(bda.mode_control(), c.mode_control);
    EXPECT_EQ(bda.colour_select(), c.colour_select);
    EXPECT_EQ(cga.mode_control(), c.mode_control);
    EXPECT_EQ(cga.colour_select(), c.colour_select);
    // Graphics modes show two bytes per CRTC character, so 40 characters make the 80 bytes of a
    // line. Its 100 rows are two scan lines each, one from either memory bank, which gives 200.
    EXPECT_EQ(cga.crtc().reg(Crtc6845::kHorizontalDisplayed), c.mode >= 4 ? 40 : c.columns);
    EXPECT_EQ(cga.crtc().reg(Crtc6845::kVerticalDisplayed), c.mode >= 4 ? 100 : 25);
    EXPECT_EQ(cga.crtc().start_address(), 0);
    EXPECT_EQ(crtc_word(cga, Crtc6845::kCursorStart), 0x0607);
    // Counting the wrong words gives one failure message rather than up to 8192. The fill 0x0720
    // is a space with attribute 07, since the character is the low byte.
    int wrong = 0;
    for (uint32_t at = 0; at < Cga::kMemorySize; at += 2) wrong += v.cga_word(at) != c.fill;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(v.host.traces, std::vector<std::string>{"mode " + std::to_string(c.mode)});

    // BH goes in as 5, so the 0 checked below must have been written by the call.
    Regs r = v.int10(kReadMode, 0, 0x0500);
    EXPECT_EQ(r.al(), c.mode);
    EXPECT_EQ(r.ah(), c.columns);
    EXPECT_EQ(r.bh(), 0);
  }
}

TEST(VideoBiosModeSet, ModesTheMachineCannotShowLeaveEverythingAsItWas) {
  VideoMachine v;
  // A mode set clears video memory, so a mark that survives shows that the request was dropped
  // before anything was touched.
  v.set_cga_byte(0, 'X');
  for (uint8_t mode : {7, 8, 0x13, 0xFF}) {
    v.host.traces.clear();
    v.set_mode(mode);
    EXPECT_EQ(v.int10(kReadMode).al(), 3) << int(mode);
    EXPECT_EQ(v.cga_byte(0), 'X');
    EXPECT_TRUE(v.host.traces.empty());
  }

  // Declared before the machine that is given its address, so it is destroyed after it.
  testing::TestHost host;
  MachineConfig config = testing::virtual_machine();
  config.kind = MachineKind::hercules;
  Machine mono(config);
  mono.set_host(&host);
  Regs r;
  r.ax = 0x0006;
  mono.int86(pc::bios::kVideoInterrupt, r);
  r.ax = 0x0F00;
  mono.int86(pc::bios::kVideoInterrupt, r);
  // The colour graphics mode asked for was refused, and the machine stays in its monochrome text
  // mode.
  EXPECT_EQ(r.al(), 7);
  EXPECT_EQ(mono.bda().equipment_word() & 0x0030, 0x0030) << "initial video: 80x25 monochrome";
}

TEST(VideoBios, EgaInformationCallIsNotAnswered) {
  VideoMachine v;
  Regs r = v.int10(0x12, 0, 0xFF10, 0x1234, 0x5678);
  // Programs look for an EGA by making this call and seeing whether BL comes back changed;
  // untouched registers mean there is none.
  EXPECT_EQ(r.bx, 0xFF10);
  EXPECT_EQ(r.cx, 0x1234);
  EXPECT_EQ(r.dx, 0x5678);
}

TEST(VideoBios, CursorPositionAndTypePerPage) {
  VideoMachine v;
  Cga& cga = *v.machine.cga();
  v.set_cursor(3, 17);
  v.set_cursor(9, 2, 1);
  v.int10(kSetCursorType, 0, 0, 0x0D0E);
  Regs r = v.int10(kReadCursor, 0, 0x0000);
  // DH is the row and DL the column: 0x0311 is row 3, column 17.
  EXPECT_EQ(r.dx, 0x0311);
  EXPECT_EQ(r.cx, 0x0D0E);
  EXPECT_EQ(v.int10(kReadCursor, 0, 0x0100).dx, 0x0902);
  EXPECT_EQ(crtc_word(cga, Crtc6845::kCursorAddressHigh), 3 * 80 + 17);
  EXPECT_EQ(cga.crtc().reg(Crtc6845::kCursorStart), 0x0D);

  // Showing page 1 moves the display start and shows page 1's cursor.
  v.int10(kSelectPage, 1);
  EXPECT_EQ(v.machine.bda().active_page(), 1);
  EXPECT_EQ(v.machine.bda().video_page_start(), 0x1000);
  // The data area counts the page start in bytes and the CRTC in character cells of two bytes,
  // hence 0x1000 against 0x0800. The cursor address is in cells too and includes the page start.
  EXPECT_EQ(cga.crtc().start_address(), 0x0800);
  EXPECT_EQ(crtc_word(cga, Crtc6845::kCursorAddressHigh), 0x0800 + 9 * 80 + 2);
  EXPECT_EQ(v.int10(kReadMode).bh(), 1);
}

TEST(VideoBios, LightPenIsNeverTriggered) {
  VideoMachine v;
  EXPECT_EQ(v.int10(kLightPen).ah(), 0);
}

TEST(VideoBiosText, WriteAndReadCharactersAtTheCursor) {
  VideoMachine v;
  v.set_cursor(2, 78);
  // BH is the page, BL the attribute and CX the number of copies. Starting at column 78, the three
  // copies fill columns 78 and 79 and then column 0 of the next row.
  v.int10(kWriteCharAttr, 'Q', 0x001E, 3);
  uint32_t at = (2 * 80 + 78) * 2;
  EXPECT_EQ(v.cga_word(at), 0x1E00 | 'Q');
  EXPECT_EQ(v.cga_word(at + 4), 0x1E00 | 'Q');  // runs on into the next row
  EXPECT_EQ(v.cga_word(at + 6), 0x0720);
  EXPECT_EQ(v.int10(kReadCursor).dx, 0x024E);  // the cursor stays

  // In text modes this call changes only the character: the 0x70 in BL is ignored and attribute 1E
  // stays.
  v.int10(kWriteChar, 'z', 0x0070, 2);
  EXPECT_EQ(v.cga_word(at), 0x1E00 | 'z');
  EXPECT_EQ(v.int10(kReadCharAttr).ax, 0x1E00 | 'z');

  // Another page, by its own cursor, without showing it.
  v.set_cursor(0, 1, 3);
  v.int10(kWriteCharAttr, 'P', 0x0347, 1);
  EXPECT_EQ(v.cga_word(3 * 0x1000 + 2), 0x4700 | 'P');
  EXPECT_EQ(v.int10(kReadCharAttr, 0, 0x0300).ax, 0x4700 | 'P');

  v.int10(kWriteCharAttr, 'N', 0x0007, 0);  // a count of 0 writes nothing
  EXPECT_EQ(v.cga_word(at), 0x1E00 | 'z');
}

TEST(VideoBiosText, ScrollWindowsUpAndDown) {
  VideoMachine v;
  // Every row is filled with its own letter, so after a scroll a letter tells which row it came
  // from.
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) v.set_cga_byte(uint32_t((row * 80 + col) * 2), uint8_t('A' + row));
  auto ch = [&](int row, int col) { return char(v.cga_byte(uint32_t((row * 80 + col) * 2))); };
  auto attr = [&](int row, int col) { return v.cga_byte(uint32_t((row * 80 + col) * 2 + 1)); };

  // CX holds the top left corner and DX the bottom right, both inclusive, and BH the attribute for
  // blanked rows. Moving up by 2 brings rows 3 and 4 (D and E) to rows 1 and 2 and blanks rows 3
  // and 4.
  v.int10(kScrollUp, 2, 0x1F00, 0x0105, 0x0409);  // rows 1-4, columns 5-9
  EXPECT_EQ(ch(1, 5), 'D');
  EXPECT_EQ(ch(2, 9), 'E');
  EXPECT_EQ(ch(3, 5), ' ');
  EXPECT_EQ(attr(4, 9), 0x1F);
  EXPECT_EQ(ch(1, 4), 'B');   // left of the window
  EXPECT_EQ(ch(1, 10), 'B');  // right of it
  EXPECT_EQ(ch(5, 5), 'F');   // below it

  v.int10(kScrollDown, 1, 0x7000, 0x1000, 0x184F);  // rows 16-24, whole width
  EXPECT_EQ(ch(16, 0), ' ');
  EXPECT_EQ(attr(16, 0), 0x70);
  EXPECT_EQ(ch(17, 0), 'Q');
  EXPECT_EQ(ch(24, 79), 'X');

  v.int10(kScrollUp, 0, 0x0200, 0x0000, 0xFFFF);  // 0 lines and a corner off the screen: all blank
  EXPECT_EQ(ch(0, 0), ' ');
  EXPECT_EQ(attr(24, 79), 0x02);
}

TEST(VideoBiosText, TeletypeControlsWrapAndScroll) {
  VideoMachine v;
  auto tty = [&](const std::string& s) {
    for (char c : s) v.int10(kTeletype, uint8_t(c));
  };
  auto ch = [&](int row, int col) { return char(v.cga_byte(uint32_t((row * 80 + col) * 2))); };
  v.set_cga_byte(1, 0x1E);
  // Backspace only moves the cursor, so C then overwrites B. Carriage return and line feed lead to
  // row 1, where x leaves the cursor at column 1, cell 81.
  tty("AB\bC\r\nx");
  EXPECT_EQ(ch(0, 0), 'A');
  EXPECT_EQ(ch(0, 1), 'C');
  EXPECT_EQ(v.cga_byte(1), 0x1E);  // the attribute stays
  EXPECT_EQ(ch(1, 0), 'x');
  EXPECT_EQ(v.int10(kReadCursor).dx, 0x0101);
  EXPECT_EQ(crtc_word(*v.machine.cga(), Crtc6845::kCursorAddressHigh), 81);

  v.set_cursor(5, 79);
  tty("yz");
  EXPECT_EQ(ch(5, 79), 'y');
  EXPECT_EQ(ch(6, 0), 'z');

  // On the last row a line feed scrolls; the new row takes the colours under the cursor.
  v.set_cursor(24, 0);
  // This colour is under the last letter, while the cursor ends one column further on, over
  // attribute 07. The new row must take 07.
  v.set_cga_byte((24 * 80 + 3) * 2 + 1, 0x4E);
  tty("last");
  tty("\n");
  EXPECT_EQ(ch(23, 0), 'l');
  EXPECT_EQ(ch(24, 0), ' ');
  EXPECT_EQ(v.cga_byte((24 * 80) * 2 + 1), 0x07);
  // Row 1, which held the x from the first string, has moved up to the top.
  EXPECT_EQ(ch(0, 0), 'x');
  // A line feed keeps the column, here 4.
  EXPECT_EQ(v.int10(kReadCursor).dx, 0x1804);

  // A wrap at the end of the last row: the cursor is at the start of the row by then.
  v.set_cursor(24, 79);
  v.set_cga_byte((24 * 80) * 2 + 1, 0x4E);
  tty("!");
  EXPECT_EQ(ch(23, 79), '!');
  EXPECT_EQ(v.cga_byte((24 * 80) * 2 + 1), 0x4E);
  EXPECT_EQ(v.int10(kReadCursor).dx, 0x1800);
}

TEST(VideoBiosText, TeletypeBellSoundsTheSpeaker) {
  VideoMachine v;
  v.int10(kTeletype, 7);
  ASSERT_EQ(v.host.tones.size(), 1u);
  EXPECT_EQ(v.host.tones[0].first, 896);
  // The bell code is acted on, not drawn, and does not move the cursor.
  EXPECT_EQ(v.cga_byte(0), ' ');
  EXPECT_EQ(v.int10(kReadCursor).dx, 0);
}

// Graphics modes.

struct GraphicsText : ::testing::Test {
  VideoMachine v;
  // Refers into the machine above, so the order of these two members matters.
  const GlyphRom& glyphs = v.machine.glyphs();
  // The 8 bytes of a cell of the 640x200 screen.
  std::array<uint8_t, 8> cell(int row, int column) {
    std::array<uint8_t, 8> out{};
    for (int i = 0; i < 8; ++i) {
      int y = row * 8 + i;
      // Neighbouring scan lines lie in different banks, so each line's address is worked out
      // separately. At one bit per pixel a cell is one byte wide, which makes the text column the
      // byte column.
      out[size_t(i)] = v.cga_byte(pc::cga::byte_offset(y, column));
    }
    return out;
  }
};

TEST_F(GraphicsText, GlyphsBelowAndAbove128AreDrawnAndRecognised) {
  v.set_mode(6);
  v.set_cursor(3, 2);
  v.int10(kWriteCharAttr, 'A', 0x0001, 1);
  EXPECT_EQ(cell(3, 2), glyphs.cga('A'));
  // Memory holds only pixels in graphics modes, so the character is found by matching the cell
  // against the glyph tables.
  EXPECT_EQ(v.int10(kReadCharAttr).al(), 'A');

  v.int10(kWriteChar, 0xB2, 0x0001, 2);
  EXPECT_EQ(cell(3, 2), glyphs.cga(0xB2));
  EXPECT_EQ(cell(3, 3), glyphs.cga(0xB2));
  EXPECT_EQ(v.int10(kReadCharAttr).al(), 0xB2);

  // XOR twice leaves the cell as it was.
  v.int10(kWriteCharAttr, 'A', 0x0081, 1);
  v.int10(kWriteCharAttr, 'A', 0x0081, 1);
  EXPECT_EQ(cell(3, 2), glyphs.cga(0xB2));

  // A cell that holds no glyph reads as 0.
  v.set_cga_byte(3 * 4 * 80 + 2, 0x81);
  EXPECT_EQ(v.int10(kReadCharAttr).al(), 0);
}

TEST_F(GraphicsText, UpperGlyphsComeFromTheTableVector1FPointsAt) {
  v.set_mode(6);
  const uint32_t table = linear(0x2000, 0);
  // Gives four different bytes, 11, 22, 44 and 88, twice over, so a swapped or skipped line would
  // show. Code 0x80 is the first entry of the table.
  for (int i = 0; i < 8; ++i) v.machine.memory().write8(table + uint32_t(i), uint8_t(0x11 << (i % 4)));
  v.machine.interrupts().set_vector(0x1F, FarPtr{0x2000, 0});
  v.int10(kWriteCharAttr, 0x80, 0x0001, 1);
  EXPECT_EQ(cell(0, 0), (std::array<uint8_t, 8>{0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}));
  // Reading back has to search the same replaced table, not the built-in one.
  EXPECT_EQ(v.int10(kReadCharAttr).al(), 0x80);
}

TEST_F(GraphicsText, FourColourCellsUseTwoBytesARow) {
  v.set_mode(4);
  v.set_cursor(1, 39);
  v.int10(kWriteCharAttr, 'T', 0x0002, 1);
  uint8_t top = glyphs.cga('T')[0];  // 0xFC
  uint16_t expected = 0;
  // Each glyph bit becomes a two-bit pixel, the leftmost in the top bits. For 0xFC in colour 2 the
  // first six pixels are set, giving 0xAAA0, stored as AA then A0.
  for (int p = 0; p < 8; ++p)
    if (top & (0x80 >> p)) expected |= uint16_t(2 << (14 - 2 * p));
  uint32_t at = 4 * 80 + 78;
  EXPECT_EQ(v.cga_byte(at), expected >> 8);
  EXPECT_EQ(v.cga_byte(at + 1), expected & 0xFF);
  EXPECT_EQ(v.int10(kReadCharAttr).al(), 'T');
}

TEST_F(GraphicsText, TeletypeDrawsGlyphsAndScrollsPixels) {
  v.set_mode(6);
  v.int10(kTeletype, 'H', 0x0001);
  v.int10(kTeletype, 'i', 0x0001);
  EXPECT_EQ(cell(0, 0), glyphs.cga('H'));
  EXPECT_EQ(cell(0, 1), glyphs.cga('i'));
  EXPECT_EQ(v.int10(kReadCursor).dx, 0x0002);

  v.set_cursor(24, 10);
  v.int10(kTeletype, 'Z', 0x0001);
  v.int10(kTeletype, '\n');
  EXPECT_EQ(cell(23, 10), glyphs.cga('Z'));
  EXPECT_EQ(cell(24, 10), (std::array<uint8_t, 8>{}));
  EXPECT_EQ(v.int10(kReadCursor).dx, 0x180B);
}

TEST_F(GraphicsText, ScrollMovesWholeCellRows) {
  v.set_mode(6);
  v.set_cursor(2, 4);
  v.int10(kWriteCharAttr, 'W', 0x0001, 1);
  // The window and the line count are in character cells here too, so one line moves the picture
  // by 8 scan lines.
  v.int10(kScrollUp, 1, 0x0000, 0x0000, 0x184F);
  EXPECT_EQ(cell(1, 4), glyphs.cga('W'));
  EXPECT_EQ(cell(2, 4), (std::array<uint8_t, 8>{}));
  // In graphics modes BH is the byte written into the blanked lines, so 0xFF leaves them solid.
  v.int10(kScrollDown, 2, 0xFF00, 0x0000, 0x184F);
  EXPECT_EQ(cell(3, 4), glyphs.cga('W'));
  EXPECT_EQ(cell(0, 0), (std::array<uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(VideoBiosPixels, WriteReadXorAndBounds) {
  struct Case {
    uint8_t mode;
    uint16_t x, y;
    uint8_t colour;
    uint32_t offset;
    uint8_t byte;
  };
  // Even scan lines start at offset 0 and odd ones at 0x2000, with 80 bytes a line. In mode 6, x =
  // 5 is bit 2 of byte 0, or 0x04. In mode 4 a byte holds four pixels, so x = 5 is the second
  // pixel of byte 1, and colour 3 there is 0x30.
  const Case cases[] = {
      {6, 5, 2, 1, 0x0050, 0x04},
      {6, 5, 3, 1, 0x2050, 0x04},
      {4, 5, 3, 3, 0x2051, 0x30},
      {4, 319, 199, 2, 0x3F3F, 0x02},
  };
  for (const Case& c : cases) {
    VideoMachine v;
    v.set_mode(c.mode);
    v.int10(kWritePixel, c.colour, 0, c.x, c.y);
    EXPECT_EQ(v.cga_byte(c.offset), c.byte) << int(c.mode) << " " << c.x << "," << c.y;
    EXPECT_EQ(v.int10(kReadPixel, 0, 0, c.x, c.y).al(), c.colour);
    // Bit 7 of the colour asks for XOR, so writing the same colour again clears the pixel.
    v.int10(kWritePixel, uint8_t(0x80 | c.colour), 0, c.x, c.y);
    EXPECT_EQ(v.cga_byte(c.offset), 0);
  }

  VideoMachine v;
  v.set_mode(6);
  v.int10(kWritePixel, 1, 0, 640, 0);  // off the right edge: not row 0's neighbour
  v.int10(kWritePixel, 1, 0, 0, 200);
  v.int10(kWritePixel, 1, 0, 0xFFFF, 0xFFFF);
  int set = 0;
  for (uint32_t at = 0; at < Cga::kMemorySize; ++at) set += v.cga_byte(at) != 0;
  EXPECT_EQ(set, 0);
  EXPECT_EQ(v.int10(kReadPixel, 0, 0, 640, 0).al(), 0);
}

}  // namespace
}  // namespace pc
