#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/pc/cga.h"
#include "platform/pc/crtc.h"
#include "platform/pc/glyph_rom.h"
#include "tests/pc/video_machine.h"

namespace pc {
namespace {

using testing::VideoMachine;

constexpr uint8_t kWritePixel = 0x0C;

TEST(VideoCgaMemory, SixteenKilobytesAtB800SeenAgainAtBC00) {
  VideoMachine v;
  Memory& mem = v.machine.memory();
  mem.write8(linear(kCgaSegment, 0x0123), 0xA5);
  EXPECT_EQ(v.machine.cga()->video_memory()[0x0123], 0xA5);
  EXPECT_EQ(mem.read8(linear(kCgaSegment, 0x4123)), 0xA5);
  // Offsets repeat every 0x4000 bytes, so a write through the upper copy lands at 0x7FFF - 0x4000
  // = 0x3FFF.
  mem.write8(linear(kCgaSegment, 0x7FFF), 0x5A);
  EXPECT_EQ(mem.read8(linear(kCgaSegment, 0x3FFF)), 0x5A);
  // Nothing answers in the monochrome card's place on a CGA machine.
  EXPECT_EQ(mem.read8(linear(kMonoSegment, 0)), 0xFF);
}

TEST(VideoCgaMemory, PixelsLieInTwoBanks) {
  VideoMachine v;
  v.set_mode(6);
  v.int10(kWritePixel, 1, 0, 5, 2);
  EXPECT_EQ(v.cga_byte(0x0050), 0x04);
  v.int10(kWritePixel, 1, 0, 5, 3);
  EXPECT_EQ(v.cga_byte(0x2050), 0x04);
  v.int10(kWritePixel, 1, 0, 639, 199);
  EXPECT_EQ(v.cga_byte(0x3F3F), 0x01);
}

TEST(VideoCgaPorts, EachPortIsClaimedWithADescription) {
  VideoMachine v;
  for (uint16_t port : {Cga::kCrtcIndexPort, Cga::kCrtcDataPort, Cga::kModeControlPort,
                        Cga::kColourSelectPort, Cga::kStatusPort})
    EXPECT_NE(v.machine.ports().describe(port), "") << std::hex << port;
}

TEST(VideoCgaPorts, CrtcIsReachedThroughIndexAndDataPorts) {
  VideoMachine v;
  Ports& ports = v.machine.ports();
  ports.out(Cga::kCrtcIndexPort, Crtc6845::kCursorAddressLow);
  ports.out(Cga::kCrtcDataPort, 0x42);
  EXPECT_EQ(ports.in(Cga::kCrtcDataPort), 0x42);
  EXPECT_EQ(v.machine.cga()->crtc().cursor_address() & 0xFF, 0x42);
}

TEST(VideoCgaPorts, StatusShowsBothRetracesComingAndGoing) {
  VideoMachine v;
  Ports& ports = v.machine.ports();
  // The usual waits: for the end of a retrace, then for its start; each must end.
  for (uint8_t bit : {Cga::kStatusDisplayInactive, Cga::kStatusVerticalRetrace}) {
    // One counter serves both waits, so the limit of 10 covers them together; stopping at 100
    // turns a stuck bit into a failure instead of a hang.
    int reads = 0;
    while ((ports.in(Cga::kStatusPort)&bit) && reads < 100) ++reads;
    while (!(ports.in(Cga::kStatusPort)&bit) && reads < 100) ++reads;
    EXPECT_LT(reads, 10) << int(bit);
  }
  // A vertical retrace is never seen while the display is drawing.
  for (int i = 0; i < 8; ++i) {
    uint8_t s = ports.in(Cga::kStatusPort);
    if (s & Cga::kStatusVerticalRetrace) {
      EXPECT_TRUE(s & Cga::kStatusDisplayInactive);
    }
  }
}

// Text pictures.

struct TextPicture : ::testing::Test {
  VideoMachine v;
  // Has to stay below v: members are initialised in declaration order, and this one calls into v.
  const GlyphRom& glyphs = v.machine.glyphs();
  void put(int row, int column, uint8_t code, uint8_t attribute, int columns = 80) {
    // Counts from the start of video memory, not from the displayed page, and columns must match
    // the mode's width. Row 24, column 79 of 80 gives byte 3998.
    uint32_t at = uint32_t((row * columns + column) * 2);
    v.set_cga_byte(at, code);
    v.set_cga_byte(at + 1, attribute);
  }
  Picture render(bool blink_on = true) {
    Picture p;
    v.machine.cga()->render(p, blink_on);
    return p;
  }
  // The colours a cell shows, one character per pixel: 'F' foreground, 'B' background.
  std::string cell(const Picture& p, int row, int column, uint8_t fg, uint8_t bg, int width = 8) {
    std::string s;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t c = p.at(column * width + x, row * 8 + y);
        // A colour that is neither gives '?', which no glyph string contains, so a stray colour
        // fails the comparison. With fg equal to bg the whole cell reads as 'F'.
        s += c == fg ? 'F' : c == bg ? 'B' : '?';
      }
    return s;
  }
  // Runs in the same order as cell(), line by line with bit 7 leftmost. The scale widens pixels
  // only across: 0x30 at scale 2 gives BBBBFFFFBBBBBBBB.
  std::string glyph(uint8_t code, int scale = 1) {
    std::string s;
    for (uint8_t bits : glyphs.cga(code))
      for (int x = 0; x < 8; ++x)
        for (int k = 0; k < scale; ++k) s += (bits & (0x80 >> x)) ? 'F' : 'B';
    return s;
  }
};

TEST_F(TextPicture, CellsShowGlyphsInTheirAttributeColours) {
  put(0, 0, 'A', 0x1E);    // yellow on blue
  put(24, 79, 'g', 0x4F);  // white on red
  v.set_cursor(10, 10);    // out of the way
  Picture p = render();
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 200);
  EXPECT_EQ(cell(p, 0, 0, 14, 1), glyph('A'));
  EXPECT_EQ(cell(p, 24, 79, 15, 4), glyph('g'));
  EXPECT_EQ(p.at(8, 0), 0);  // a cleared cell: grey space on black
}

TEST_F(TextPicture, FortyColumnCellsAreSixteenPixelsWide) {
  v.set_mode(1);
  put(0, 1, 'M', 0x0A, 40);
  v.set_cursor(10, 10);
  Picture p = render();
  EXPECT_EQ(cell(p, 0, 1, 10, 0, 16), glyph('M', 2));
}

TEST_F(TextPicture, AttributeBitSevenBlinksOrBrightensTheBackground) {
  put(0, 0, 'A', 0xCE);  // blink (or bright background), red background, yellow
  v.set_cursor(10, 10);
  EXPECT_EQ(cell(render(true), 0, 0, 14, 4), glyph('A'));
  // In the off phase the glyph is painted in its background colour, which stays 4 because bit 7 is
  // not part of it while blinking is on.
  EXPECT_EQ(cell(render(false), 0, 0, 14, 4), std::string(64, 'B'));

  // Without the blink bit in mode control the background is bright red and nothing blinks.
  v.machine.ports().out(Cga::kModeControlPort, Cga::kMode80Columns | Cga::kModeVideoEnable);
  EXPECT_EQ(cell(render(false), 0, 0, 14, 12), glyph('A'));
}

TEST_F(TextPicture, HardwareCursorFollowsTheCrtc) {
  put(3, 5, ' ', 0x07);
  v.set_cursor(3, 5);
  std::string underline = std::string(48, 'B') + std::string(16, 'F');
  EXPECT_EQ(cell(render(true), 3, 5, 7, 0), underline);
  EXPECT_EQ(cell(render(false), 3, 5, 7, 0), std::string(64, 'B'));

  v.int10(0x01, 0, 0, 0x0007);  // full block
  EXPECT_EQ(cell(render(true), 3, 5, 7, 0), std::string(64, 'F'));
  v.int10(0x01, 0, 0, 0x2000);  // hidden
  EXPECT_EQ(cell(render(true), 3, 5, 7, 0), std::string(64, 'B'));
}

TEST_F(TextPicture, StartAddressScrollsTheDisplayedPage) {
  v.int10(0x05, 1);           // page 1 starts at 0x1000
  put(0, 0, 0xDB, 0x02, 80);  // page 0
  v.set_cga_byte(0x1000, 'A');
  v.set_cga_byte(0x1001, 0x0C);
  Picture p = render(false);  // the cursor (on page 1's cell 0,0) off
  EXPECT_EQ(cell(p, 0, 0, 12, 0), glyph('A'));
}

TEST_F(TextPicture, VideoDisabledShowsBlack) {
  put(0, 0, 0xDB, 0x0F);
  v.machine.ports().out(Cga::kModeControlPort, Cga::kMode80Columns);
  Picture p = render();
  // Collapsing the pixels to a set checks the whole picture at once, and an empty picture fails
  // too.
  EXPECT_EQ(std::set<uint8_t>(p.pixels.begin(), p.pixels.end()), std::set<uint8_t>{0});
}

// Graphics pictures.

TEST(VideoCgaGraphics, FourColourPalettesAndIntensity) {
  struct Case {
    const char* what;
    uint8_t mode;
    uint8_t bh, bl;  // a colour select call after the mode set (bh 0xFF: none)
    std::array<uint8_t, 4> colours;
  };
  // Colour 0 is the background, from the low bits of bl. Bit 4 adds 8 to the other three: 0x01
  // gives 1 with 3, 5, 7, while 0x12 gives 2 with 11, 13, 15.
  const Case cases[] = {
      {"mode 4: palette 1, bright", 4, 0xFF, 0, {0, 11, 13, 15}},
      {"palette 0", 4, 1, 0, {0, 10, 12, 14}},
      {"blue background, intensity off", 4, 0, 0x01, {1, 3, 5, 7}},
      {"background with intensity", 4, 0, 0x12, {2, 11, 13, 15}},
      {"mode 5: cyan, red, white", 5, 0xFF, 0, {0, 11, 12, 15}},
  };
  for (const Case& c : cases) {
    VideoMachine v;
    v.set_mode(c.mode);
    if (c.bh != 0xFF) v.int10(0x0B, 0, uint16_t((c.bh << 8) | c.bl));
    for (int colour = 0; colour < 4; ++colour) v.int10(kWritePixel, uint8_t(colour), 0, uint16_t(colour), 1);
    Picture p;
    v.machine.cga()->render(p, true);
    for (int colour = 0; colour < 4; ++colour) {
      // Each of the 320 pixels on a line is two picture columns wide: colour 3 is checked at 6 and
      // 7.
      EXPECT_EQ(p.at(2 * colour, 1), c.colours[size_t(colour)]) << c.what << " colour " << colour;
      EXPECT_EQ(p.at(2 * colour + 1, 1), c.colours[size_t(colour)]) << c.what << " colour " << colour;
    }
  }
}

TEST(VideoCgaGraphics, TwoColoursTakeTheForegroundFromColourSelect) {
  VideoMachine v;
  v.set_mode(6);
  v.int10(kWritePixel, 1, 0, 5, 2);
  v.int10(kWritePixel, 1, 0, 638, 199);
  Picture p;
  v.machine.cga()->render(p, true);
  EXPECT_EQ(p.at(5, 2), 15);
  EXPECT_EQ(p.at(4, 2), 0);
  EXPECT_EQ(p.at(5, 3), 0);
  EXPECT_EQ(p.at(638, 199), 15);
  EXPECT_EQ(p.at(639, 199), 0);
  v.machine.ports().out(Cga::kColourSelectPort, 0x04);
  v.machine.cga()->render(p, true);
  EXPECT_EQ(p.at(5, 2), 4);
  EXPECT_FALSE(v.machine.cga()->text_mode());
}

TEST(VideoCgaChangeStamp, MovesOnlyWhenThePictureMayHaveChanged) {
  VideoMachine v;
  const Cga& cga = *v.machine.cga();
  uint64_t s0 = cga.change_stamp();
  EXPECT_EQ(cga.change_stamp(), s0);
  v.machine.ports().in(Cga::kStatusPort);
  v.cga_byte(0x10);
  EXPECT_EQ(cga.change_stamp(), s0);

  // 0x3FFE lies past the 4000 bytes of an 80x25 page, so the stamp moves even for a write that
  // changes no visible cell.
  v.set_cga_byte(0x3FFE, 0x41);  // a direct write to memory, no BIOS involved
  uint64_t s1 = cga.change_stamp();
  EXPECT_NE(s1, s0);
  EXPECT_EQ(cga.change_stamp(), s1);

  v.machine.ports().out(Cga::kColourSelectPort, 0x01);
  uint64_t s2 = cga.change_stamp();
  EXPECT_NE(s2, s1);
  v.set_cursor(1, 1);
  EXPECT_NE(cga.change_stamp(), s2);
}

// The rows drawn again after random writes give the same picture as drawing all of it, in
// every mode, through memory bursts, mode, colour, start address and cursor changes and the
// blink phase; and every row that differs from the last frame is flagged.
TEST(VideoCgaChangedRows, EqualTheWholePictureAfterRandomWrites) {
  struct Mode {
    uint8_t number;
    const char* name;
  };
  for (const Mode mode :
       {Mode{3, "80-column text"}, Mode{1, "40-column text"}, Mode{4, "320x200"}, Mode{6, "640x200"}}) {
    SCOPED_TRACE(mode.name);
    VideoMachine v;
    v.set_mode(mode.number);
    const Cga& cga = *v.machine.cga();
    testing::ChangedRows frames;
    testing::Lcg next{12345u + mode.number};
    bool blink = true;
    for (int step = 0; step < 400; ++step) {
      const uint32_t what = next() % 100;
      if (what < 70) {
        const uint32_t at = next() % Cga::kMemorySize, count = 1 + next() % 200;
        for (uint32_t i = 0; i < count; ++i) v.set_cga_byte((at + i) % Cga::kMemorySize, uint8_t(next()));
      } else if (what < 80) {
        v.set_cursor(uint8_t(next() % 25), uint8_t(next() % 80));
      } else if (what < 85) {
        v.machine.ports().out(Cga::kCrtcIndexPort, Crtc6845::kCursorStart);
        v.machine.ports().out(Cga::kCrtcDataPort, uint8_t(next() % 8));
      } else if (what < 90) {
        blink = !blink;
      } else if (what < 94) {
        v.machine.ports().out(Cga::kColourSelectPort, uint8_t(next()));
      } else if (what < 97) {
        v.machine.ports().out(Cga::kCrtcIndexPort, uint8_t(12 + next() % 2));  // the start address
        v.machine.ports().out(Cga::kCrtcDataPort, uint8_t(next() % 4));
      } else {
        const uint8_t control = cga.mode_control();
        v.machine.ports().out(Cga::kModeControlPort,
                              uint8_t(control ^ (next() % 2 ? Cga::kModeBlink : Cga::kModeVideoEnable)));
      }
      ASSERT_TRUE(frames.frame(cga, blink)) << "step " << step;
    }
    // Nothing written: nothing flagged; one byte: one character row at most.
    v.set_mode(mode.number);
    ASSERT_TRUE(frames.frame(cga, blink));
    ASSERT_TRUE(frames.frame(cga, blink));
    EXPECT_EQ(frames.flagged(), 0);
    v.set_cga_byte(0, uint8_t(v.cga_byte(0) ^ 0xFF));
    ASSERT_TRUE(frames.frame(cga, blink));
    EXPECT_LE(frames.flagged(), 8) << "one byte costs at most one character row";
    EXPECT_GE(frames.flagged(), 1);
  }
}

}  // namespace
}  // namespace pc
