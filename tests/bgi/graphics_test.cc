/*
 * Exercises the BGI drawing kernel by reading back CGA memory pixel by pixel. Tests start by
 * installing the driver file and initialising graphics, then draw and compare pixels with a
 * formula or with the glyph ROM. Counting the white pixels of the whole screen catches strays that
 * a local check would miss. Failed calls are judged by the result code and by what they leave
 * untouched.
 */
#include "platform/bgi/graphics.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/glyph_rom.h"
#include "tests/bgi/dos_machine.h"

namespace {

// BIOS mode numbers, compared with the mode byte in the BIOS data area: 80x25 colour text and
// 640x200 graphics.
constexpr uint8_t kTextMode = 3;
constexpr uint8_t kGraphicsMode = 6;

// The graphics object is built from the machine's DOS and hardware, so the machine must stay
// declared before it.
struct GraphicsTest : ::testing::Test {
  DosMachine m;
  bgi::Graphics g{m.dos, m.machine};

  // A failed ASSERT here leaves only this helper; the calling test carries on.
  void start() {
    m.install_driver();
    ASSERT_EQ(g.initialise(bgi::kDriverCga, bgi::kModeCgaHigh, "\\tolvacga"), bgi::kDriverCga);
  }
  int white_pixels() {
    int n = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x) n += m.pixel(x, y);
    return n;
  }
  // 100 rows of 80 bytes fill 0x1F40 of the 0x2000 bytes in a bank. The 192 bytes left over show
  // no pixels, so a nonzero byte there means drawing ran past the last row.
  bool gaps_clear() {
    for (uint16_t base : {uint16_t(0x1F40), uint16_t(0x3F40)})
      for (uint16_t i = 0; i < 192; ++i)
        if (m.screen_byte(uint16_t(base + i)) != 0) return false;
    return true;
  }
};

TEST_F(GraphicsTest, InitialiseSwitchesToGraphicsAndClearsTheScreen) {
  // Memory full of ones makes sure the zeros found later come from the clearing, in the invisible
  // gaps as well.
  m.machine.memory().fill(pc::linear(pc::kCgaSegment, 0), 0x4000, 0xFF);
  start();
  EXPECT_EQ(m.machine.bda().video_mode(), kGraphicsMode);
  for (uint16_t i = 0; i < 0x4000; ++i) ASSERT_EQ(m.screen_byte(i), 0) << i;
  EXPECT_EQ(g.colour(), bgi::kWhite);
  EXPECT_EQ(g.graph_result(), bgi::ok);
}

TEST_F(GraphicsTest, DriverDirectoryForms) {
  m.install_driver();
  for (const char* dir : {"\\tolvacga", "\\TOLVACGA\\", "C:\\TOLVACGA", "tolvacga", "C:/tolvacga"})
    EXPECT_EQ(g.initialise(bgi::kDriverCga, bgi::kModeCgaHigh, dir), bgi::kDriverCga) << dir;
  m.dos.change_directory("\\TOLVACGA");
  EXPECT_EQ(g.initialise(bgi::kDriverCga, bgi::kModeCgaHigh, ""), bgi::kDriverCga);
}

TEST_F(GraphicsTest, FailuresLeaveTheTextScreenAlone) {
  struct Case {
    const char* what;
    const char* driver_file;  // nullptr: none installed
    int driver, mode;
    const char* directory;
    int expected;
  };
  const std::string good = "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 4 640 200 2 06\r\nEND\r\n";
  const Case cases[] = {
      {"no driver file", nullptr, 1, 4, "\\tolvacga", bgi::driver_not_found},
      {"no such directory", good.c_str(), 1, 4, "\\nowhere", bgi::driver_not_found},
      {"damaged file", "MZ\x90\x00garbage", 1, 4, "\\tolvacga", bgi::invalid_driver},
      {"truncated file", "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMO", 1, 4, "\\tolvacga", bgi::invalid_driver},
      {"driver of another display", "TOLVA-BGI 1\r\nDRIVER 1 HGC\r\nMODE 4 640 200 2 06\r\nEND\r\n", 1, 4,
       "\\tolvacga", bgi::invalid_driver},
      {"mode this kernel cannot draw", "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 4 320 200 4 04\r\nEND\r\n", 1, 4,
       "\\tolvacga", bgi::invalid_driver},
      {"mode not offered", good.c_str(), 1, 3, "\\tolvacga", bgi::invalid_mode},
      {"unknown driver", good.c_str(), 2, 4, "\\tolvacga", bgi::invalid_argument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosMachine fresh;
    if (c.driver_file) fresh.write_file("TOLVACGA/CGA.BGI", c.driver_file);
    // The X marks the text screen: a mode switch that clears, or a stray line, would change row 0.
    fresh.machine.memory().write8(pc::linear(pc::kCgaSegment, 0), 'X');
    bgi::Graphics graphics(fresh.dos, fresh.machine);
    EXPECT_EQ(graphics.initialise(c.driver, c.mode, c.directory), c.expected);
    EXPECT_EQ(graphics.graph_result(), c.expected);
    EXPECT_FALSE(graphics.initialised());
    EXPECT_EQ(fresh.machine.bda().video_mode(), kTextMode);
    EXPECT_EQ(fresh.text_row(0), "X");

    graphics.line(0, 0, 10, 0);
    // Drawing after a failed start must report its own error and touch nothing.
    EXPECT_EQ(graphics.graph_result(), bgi::not_initialised);
    EXPECT_EQ(fresh.text_row(0), "X");
  }
}

TEST(GraphicsMachines, OnlyCgaCompatibleDisplaysAreAccepted) {
  struct Case {
    pc::MachineKind kind;
    int expected;
  };
  for (Case c : {Case{pc::MachineKind::cga, bgi::kDriverCga},
                 {pc::MachineKind::ega, bgi::kDriverCga},
                 {pc::MachineKind::hercules_cga, bgi::kDriverCga},
                 {pc::MachineKind::hercules, bgi::invalid_driver},
                 {pc::MachineKind::leading_edge, bgi::invalid_driver}}) {
    SCOPED_TRACE(int(c.kind));
    DosMachine m(c.kind);
    m.install_driver();
    bgi::Graphics graphics(m.dos, m.machine);
    uint8_t mode_before = m.machine.bda().video_mode();
    EXPECT_EQ(graphics.initialise(bgi::kDriverCga, bgi::kModeCgaHigh, "\\tolvacga"), c.expected);
    // Success returns the driver number, which is positive, and the error codes are not, so the
    // sign tells whether a mode switch is expected. A refused display keeps the mode it started
    // in.
    EXPECT_EQ(m.machine.bda().video_mode(), c.expected > 0 ? kGraphicsMode : mode_before);
  }
}

TEST_F(GraphicsTest, UserPatternPaintsOnlyItsOneBitsFromTheFirstPixel) {
  start();
  g.line(0, 10, 39, 10);
  g.set_colour(bgi::kBlack);
  // The highest bit belongs to the first pixel. F0F0 in black over the white line blackens pixels
  // 0 to 3, leaves 4 to 7 white, and so on up to 31.
  g.set_line_style(bgi::user_bit_line, 0xF0F0, bgi::kNormalWidth);
  g.line(0, 10, 31, 10);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(m.pixel(x, 10), x < 32 && (x / 4) % 2 == 0 ? 0 : 1) << x;

  // Drawn right to left, the pattern starts at the right end.
  g.set_colour(bgi::kWhite);
  g.set_line_style(bgi::user_bit_line, 0x8000, bgi::kNormalWidth);
  g.line(20, 5, 0, 5);
  // One bit in sixteen: the start at 20 and the pixel 16 steps further on, at 4.
  for (int x = 0; x <= 20; ++x) EXPECT_EQ(m.pixel(x, 5), x == 20 || x == 4) << x;

  // A line starting off the screen keeps the phase of the whole line.
  g.set_line_style(bgi::user_bit_line, 0xAAAA, bgi::kNormalWidth);
  g.line(-1, 0, 5, 0);
  // The first bit of AAAA falls on x = -1, so the visible ones land on 1, 3 and 5. Restarting the
  // pattern at the edge would light 0, 2 and 4.
  for (int x = 0; x <= 6; ++x) EXPECT_EQ(m.pixel(x, 0), x % 2 == 1 && x <= 5) << x;
}

TEST_F(GraphicsTest, LinesAreClippedAndNeverWrap) {
  start();
  g.line(600, 1, 700, 1);
  g.line(0, 199, 700, 199);
  g.line(639, 198, 660, 198);
  g.line(-5, -1, 700, -1);
  g.line(-5, 200, 700, 200);
  g.line(-30000, 50, 30000, 50);
  for (int x = 0; x < 640; ++x) {
    EXPECT_EQ(m.pixel(x, 1), x >= 600);
    // Row 3 follows row 1 in the odd bank, so a line running off the right of row 1 without
    // clipping would appear here.
    EXPECT_EQ(m.pixel(x, 3), 0);
    EXPECT_EQ(m.pixel(x, 50), 1);
    EXPECT_EQ(m.pixel(x, 0), 0);
  }
  // In order: 600 to 639 on row 1, all of row 199, the single pixel at 639,198 and all of row 50.
  // The lines on rows -1 and 200 add nothing.
  EXPECT_EQ(white_pixels(), 40 + 640 + 1 + 640);
  EXPECT_TRUE(gaps_clear());
}

TEST_F(GraphicsTest, SteepAndDiagonalLinesReachBothEnds) {
  start();
  g.line(10, 10, 10, 14);
  g.line(100, 0, 103, 6);
  g.line(200, 20, 190, 30);
  for (int y = 10; y <= 14; ++y) EXPECT_EQ(m.pixel(10, y), 1);
  for (int y = 0; y <= 6; ++y) {
    // The line moves 3 across and 6 down, so it steps by row and must set exactly one pixel in
    // each.
    int in_row = 0;
    for (int x = 98; x <= 105; ++x) in_row += m.pixel(x, y);
    EXPECT_EQ(in_row, 1) << y;
  }
  EXPECT_EQ(m.pixel(100, 0), 1);
  EXPECT_EQ(m.pixel(103, 6), 1);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(m.pixel(200 - i, 20 + i), 1) << i;
  EXPECT_EQ(white_pixels(), 5 + 7 + 11);
}

TEST_F(GraphicsTest, RectangleIsFourSidesWithCorners) {
  start();
  g.rectangle(10, 20, 15, 24);
  g.rectangle(35, 24, 30, 20);  // corners given the other way round
  for (int x0 : {10, 30})
    for (int y = 18; y <= 26; ++y)
      for (int x = x0 - 2; x <= x0 + 7; ++x) {
        // The area checked reaches two pixels beyond the rectangle on every side, so sides that
        // overshoot are noticed.
        bool side = (x == x0 || x == x0 + 5) && y >= 20 && y <= 24;
        bool top_bottom = (y == 20 || y == 24) && x >= x0 && x <= x0 + 5;
        EXPECT_EQ(m.pixel(x, y), side || top_bottom) << x << "," << y;
      }
  // Reaching beyond the screen, only the visible sides remain.
  g.rectangle(630, 190, 700, 250);
  for (int x = 630; x < 640; ++x) EXPECT_EQ(m.pixel(x, 190), 1);
  for (int y = 190; y < 200; ++y) EXPECT_EQ(m.pixel(630, y), 1);
  // Pulling the far corner back to the screen edge instead of clipping would draw sides through
  // this pixel.
  EXPECT_EQ(m.pixel(639, 199), 0);
  EXPECT_TRUE(gaps_clear());
}

TEST_F(GraphicsTest, TextPaintsOnlyTheGlyphsSetPixels) {
  start();
  const pc::GlyphRom& glyphs = m.machine.glyphs();
  // A checkerboard under the text shows what is left alone.
  for (int y = 40; y < 60; ++y)
    for (int x = 96; x < 124; ++x) g.put_pixel(x, y, (x + y) % 2);
  // Text has no background of its own: a zero bit in the glyph must leave the board's pixel,
  // whichever colour is drawn.
  auto background = [](int x, int y) { return (x + y) % 2; };

  for (int colour : {bgi::kWhite, bgi::kBlack}) {
    SCOPED_TRACE(colour);
    g.set_colour(colour);
    g.out_text_xy(100, 45, "Ag");
    for (int i = 0; i < 2; ++i) {
      const auto rows = glyphs.cga(uint8_t("Ag"[i]));
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
          int x = 100 + 8 * i + c, y = 45 + r;
          bool set = rows[r] & (0x80 >> c);
          EXPECT_EQ(m.pixel(x, y), set ? colour : background(x, y)) << x << "," << y;
        }
    }
    // Restore the board for the next colour.
    for (int y = 45; y < 53; ++y)
      for (int x = 100; x < 116; ++x) g.put_pixel(x, y, background(x, y));
  }
}

TEST_F(GraphicsTest, TextIsClippedAtTheEdgesWithoutWrapping) {
  start();
  const auto m_rows = m.machine.glyphs().cga('M');
  g.out_text_xy(636, 10, "MMMM");
  g.out_text_xy(-4, 100, "M");
  g.out_text_xy(300, 196, "M");
  // Three of the four letters at 636 lie off the screen entirely. The right edge shows columns 0
  // to 3 of an M, the left edge columns 4 to 7, and the bottom its top four rows.
  int expected = 0;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      bool set = m_rows[r] & (0x80 >> c);
      if (c < 4) {
        EXPECT_EQ(m.pixel(636 + c, 10 + r), set);
        expected += set;
      } else {
        EXPECT_EQ(m.pixel(c - 4, 100 + r), set);
        expected += set;
      }
      if (r < 4) {
        EXPECT_EQ(m.pixel(300 + c, 196 + r), set);
        expected += set;
      }
    }
  EXPECT_EQ(white_pixels(), expected);
  EXPECT_TRUE(gaps_clear());
}

TEST_F(GraphicsTest, TextSizeScalesEachGlyphPixel) {
  start();
  g.set_text_style(bgi::kDefaultFont, bgi::kHorizontalDirection, 2);
  g.out_text_xy(0, 0, "AB");
  for (int i = 0; i < 2; ++i) {
    const auto rows = m.machine.glyphs().cga(uint8_t("AB"[i]));
    // Each glyph pixel becomes a 2x2 block, so x = 5 reads glyph column 2, which is bit 5 of the
    // row.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) EXPECT_EQ(m.pixel(16 * i + x, y), (rows[y / 2] >> (7 - x / 2)) & 1);
  }
}

TEST_F(GraphicsTest, InvalidSettingsAreRefusedAndTheOldOnesKept) {
  start();
  g.set_colour(2);
  EXPECT_EQ(g.graph_result(), bgi::invalid_argument);
  EXPECT_EQ(g.colour(), bgi::kWhite);
  // Reading the result also resets it, so the second reading is ok although no call succeeded in
  // between.
  EXPECT_EQ(g.graph_result(), bgi::ok);

  g.set_line_style(bgi::user_bit_line, 0x8000, bgi::kNormalWidth);
  g.set_line_style(2, 0, bgi::kNormalWidth);
  EXPECT_EQ(g.graph_result(), bgi::invalid_argument);
  g.set_line_style(bgi::solid_line, 0, 3);
  EXPECT_EQ(g.graph_result(), bgi::invalid_argument);
  g.line(0, 0, 16, 0);
  // The pattern 8000 over pixels 0 to 16 lights 0 and 16. Had the refused solid style taken
  // effect, there would be 17.
  EXPECT_EQ(white_pixels(), 2);  // still the one-bit pattern

  // Each set has one bad value: the font, the direction, then a size below and a size above the
  // range.
  for (auto [font, direction, size] : {std::tuple{1, 0, 1}, {0, 1, 1}, {0, 0, 0}, {0, 0, 11}}) {
    g.set_text_style(font, direction, size);
    EXPECT_EQ(g.graph_result(), bgi::invalid_argument);
  }
  g.out_text_xy(100, 100, "A");
  // At size 1 the letter's cell ends at 107,107, so this pixel lies just outside it.
  EXPECT_EQ(m.pixel(100 + 8, 100 + 8), 0);  // still size 1
}

}  // namespace
