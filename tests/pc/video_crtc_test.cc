/*
 * Exercises the 6845 model by itself, with no machine around it. Programs reach a register by
 * writing its index and then using the data port, which hides most values from reads; reg() and
 * set_reg() skip that path, so the tests use them to see what was really stored or to set up a
 * case directly.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/pc/crtc.h"

namespace pc {
namespace {

using R = Crtc6845;

TEST(VideoCrtc, DataPortReachesTheSelectedRegister) {
  Crtc6845 crtc;
  crtc.write_index(R::kStartAddressHigh);
  crtc.write_data(0x12);
  crtc.write_index(R::kStartAddressLow);
  crtc.write_data(0x34);
  crtc.write_index(R::kCursorAddressHigh);
  crtc.write_data(0x07);
  crtc.write_index(R::kCursorAddressLow);
  crtc.write_data(0xD0);
  EXPECT_EQ(crtc.start_address(), 0x1234);
  EXPECT_EQ(crtc.cursor_address(), 0x07D0);
  // The index stays where it was put: data writes do not advance it, so each register needs its
  // own index write.
  EXPECT_EQ(crtc.read_index(), R::kCursorAddressLow);
}

TEST(VideoCrtc, OnlyCursorAndLightPenRegistersReadBack) {
  Crtc6845 crtc;
  for (uint8_t i = 0; i < R::kLightPenHigh; ++i) {
    crtc.write_index(i);
    // The value has to survive the masking some registers apply, which can leave as few as two
    // bits.
    crtc.write_data(0x01);
  }
  for (uint8_t i = 0; i < R::kCursorAddressHigh; ++i) {
    crtc.write_index(i);
    // The port answers 0 although the write was stored, as reg() shows on the next line.
    EXPECT_EQ(crtc.read_data(), 0) << "R" << int(i);
    EXPECT_EQ(crtc.reg(R::Register(i)), 0x01) << "R" << int(i);
  }
  crtc.write_index(R::kCursorAddressLow);
  EXPECT_EQ(crtc.read_data(), 0x01);

  // The light pen latch is the 6845's to set; a program cannot write it.
  crtc.write_index(R::kLightPenLow);
  crtc.write_data(0x99);
  EXPECT_EQ(crtc.read_data(), 0);
  // The 14-bit address is split over two registers: 0x3A in the high one, 0xBC in the low one.
  crtc.latch_light_pen(0x3ABC);
  crtc.write_index(R::kLightPenHigh);
  EXPECT_EQ(crtc.read_data(), 0x3A);
  crtc.write_index(R::kLightPenLow);
  EXPECT_EQ(crtc.read_data(), 0xBC);
}

TEST(VideoCrtc, RegistersKeepOnlyTheirBitsAndUnknownIndexesAreIgnored) {
  Crtc6845 crtc;
  crtc.set_reg(R::kMaxScanLine, 0xFF);
  crtc.set_reg(R::kStartAddressHigh, 0xFF);
  crtc.set_reg(R::kInterlaceMode, 0xFF);
  EXPECT_EQ(crtc.reg(R::kMaxScanLine), 0x1F);
  EXPECT_EQ(crtc.reg(R::kStartAddressHigh), 0x3F);
  EXPECT_EQ(crtc.reg(R::kInterlaceMode), 0x03);

  // The counter must stand still for a dropped write, so an unknown index does not look like a
  // change.
  uint64_t writes = crtc.writes();
  crtc.write_index(0x1F);
  crtc.write_data(0x55);
  EXPECT_EQ(crtc.read_data(), 0);
  EXPECT_EQ(crtc.writes(), writes);
}

TEST(VideoCrtc, LoadProgramsATableFromR0) {
  Crtc6845 crtc;
  std::array<uint8_t, R::kTableLength> table{0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                                             0x02, 0x07, 0x06, 0x07, 0x00, 0x10, 0x00, 0x20};
  // Table position is register number, so the last four bytes form two high-low pairs: 0x00, 0x10
  // becomes start address 0x0010 and 0x00, 0x20 cursor address 0x0020.
  crtc.load(table);
  EXPECT_EQ(crtc.reg(R::kHorizontalTotal), 0x71);
  EXPECT_EQ(crtc.reg(R::kHorizontalDisplayed), 80);
  EXPECT_EQ(crtc.reg(R::kVerticalDisplayed), 25);
  EXPECT_EQ(crtc.start_address(), 0x0010);
  EXPECT_EQ(crtc.cursor_address(), 0x0020);
}

TEST(VideoCrtc, CursorShape) {
  struct Case {
    uint8_t start, end;
    const char* lines;  // which of 8 lines the cursor covers
  };
  const Case cases[] = {
      {0x06, 0x07, "......##"}, {0x00, 0x07, "########"},
      {0x03, 0x03, "...#...."}, {0x06, 0x01, "##....##"},  // start after end wraps round the cell
      {0x26, 0x07, "........"},                            // bits 5-6 = 01: no cursor
      {0x46, 0x07, "......##"},                            // blinking modes still show it
      {0x0E, 0x0F, "........"},                            // below an 8-line cell
  };
  for (const Case& c : cases) {
    Crtc6845 crtc;
    crtc.set_reg(R::kCursorStart, c.start);
    crtc.set_reg(R::kCursorEnd, c.end);
    std::string seen;
    // Lines are asked for from the top, so 6 to 1 covers 6, 7, 0 and 1 and reads as "##....##".
    for (int line = 0; line < 8; ++line) seen += crtc.cursor_covers_line(line, 8) ? '#' : '.';
    EXPECT_EQ(seen, c.lines) << std::hex << int(c.start) << "/" << int(c.end);
  }
  Crtc6845 crtc;
  crtc.set_reg(R::kCursorStart, 0x20);
  EXPECT_EQ(crtc.cursor_mode(), R::CursorMode::off);
}

}  // namespace
}  // namespace pc
