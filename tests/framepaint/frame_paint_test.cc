/*
 * Runs the frame painter in an emulated DOS machine and checks the 640 by 200 picture it leaves in
 * CGA memory. The FramePaint fixture installs the graphics driver, runs the painter once and
 * leaves each test to read the screen. The picture is held against a separate pixel model, fixed
 * coordinates and a stored golden image, so that a mistake in one is caught by another. The
 * failure cases build their own Painter instead, because card, driver file and video BIOS must be
 * arranged before the run.
 */
#include "framepaint/frame_paint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/bios_numbers.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/interrupts.h"
#include "tests/bgi/dos_machine.h"
#include "tests/support/pictures.h"

namespace {

constexpr uint8_t kGraphicsMode = 6;
const char* const kStub = "C:\\TOLVACGA\\FRAMEPNT.EXE";
const std::string kTitle = "The Tolva Desktop";
// 26 characters, 48 spaces and "Help" make 78 characters, or 624 pixels; drawn from x = 4 the bar
// ends at 627, and "Help" starts at 4 + 74 * 8 = 596.
const std::string kMenuBar = std::string(" Print  shOw  Setup  shEll") + std::string(48, ' ') + "Help";

struct Painter {
  // Registers the program and writes the stub file that run() executes. The graphics driver is
  // left to the caller, since some failure cases need it missing or damaged.
  explicit Painter(pc::MachineKind kind = pc::MachineKind::cga) : m(kind) {
    framepaint::register_program(m.programs);
    m.write_file("TOLVACGA/FRAMEPNT.EXE", "TOLVA-PROGRAM framepaint\r\n");
  }
  int run() { return m.dos.exec(kStub, ""); }

  bool glyph_bit(char ch, int col, int row) {
    // The highest bit of a glyph row is its leftmost pixel, so col 0 tests 0x80 and col 7 tests
    // 0x01.
    return m.machine.glyphs().cga(uint8_t(ch))[row] & (0x80 >> col);
  }
  // Whether (x, y) lies on a set pixel of `text` written at (left, top).
  bool on_text(std::string_view text, int left, int top, int x, int y) {
    int dx = x - left, dy = y - top;
    // This must come before the indexing: a dx of -3 divided by 8 gives 0 and would wrongly pick
    // the first character. For the title at x = 250, dx is 10, which is column 2 of the "h".
    if (dx < 0 || dy < 0 || dy >= 8 || dx >= 8 * int(text.size())) return false;
    return glyph_bit(text[dx / 8], dx % 8, dy);
  }
  // The frame as its painting steps say, pixel by pixel, with nothing shared with the program.
  int expected(int x, int y) {
    // What is painted last wins, so the layers are tried from the top down: white text, shadow,
    // borders, checkerboard.
    for (auto [text, left, top] : {std::tuple{&kTitle, 240, 4}, {&kMenuBar, 4, 14}}) {
      if (on_text(*text, left, top, x, y)) return 1;
    }
    for (auto [text, left, top] : {std::tuple{&kTitle, 240, 4}, {&kMenuBar, 4, 14}}) {
      // The shadow is the same text in black, drawn twice, one and two pixels down and to the
      // right.
      if (on_text(*text, left + 1, top + 1, x, y) || on_text(*text, left + 2, top + 2, x, y)) return 0;
    }
    // The white ring is tested before the black one, which settles the corners: (2, 0) is white
    // because y is 0, though x alone would make it black.
    if (x <= 1 || x >= 638 || y == 0 || y == 199) return 1;
    if (x <= 3 || x >= 636 || y == 1 || y == 198) return 0;
    // Pixels with an odd sum are lit: (5, 2) is white and (4, 2) black.
    return (x + y) % 2;
  }

  DosMachine m;
};

// The driver has to be in place before the run. If the run fails or the mode is wrong, the fatal
// assertion keeps the test body from reading a meaningless screen.
struct FramePaint : ::testing::Test {
  Painter p;
  void SetUp() override {
    p.m.install_driver();
    ASSERT_EQ(p.run(), 0);
    ASSERT_EQ(p.m.machine.bda().video_mode(), kGraphicsMode);
  }
};

TEST_F(FramePaint, NamedPixelsAndBorders) {
  struct Pixel {
    int x, y, value;
  };
  for (Pixel px : {Pixel{0, 0, 1}, {2, 1, 0}, {4, 2, 0}, {5, 2, 1}, {639, 199, 1}, {637, 198, 0}})
    EXPECT_EQ(p.m.pixel(px.x, px.y), px.value) << px.x << "," << px.y;
  for (int y = 0; y < 200; ++y) {
    for (int x : {0, 1, 638, 639}) EXPECT_EQ(p.m.pixel(x, y), 1) << x << "," << y;
    // The black columns stop short of rows 0 and 199, which are white across the full width.
    if (y >= 1 && y <= 198) {
      for (int x : {2, 3, 636, 637}) EXPECT_EQ(p.m.pixel(x, y), 0) << x << "," << y;
    }
  }
  for (int x = 0; x < 640; ++x) {
    EXPECT_EQ(p.m.pixel(x, 0), 1);
    EXPECT_EQ(p.m.pixel(x, 199), 1);
    if (x >= 2 && x <= 637) {
      EXPECT_EQ(p.m.pixel(x, 1), 0);
      EXPECT_EQ(p.m.pixel(x, 198), 0);
    }
  }
}

// The count rises only on a differing pixel, and just the first five are named, so a badly wrong
// frame doesn't flood the output with 128000 lines.
TEST_F(FramePaint, EveryPixelIsWhatThePaintingStepsMake) {
  int mismatches = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      if (p.m.pixel(x, y) != p.expected(x, y) && ++mismatches <= 5) ADD_FAILURE() << x << "," << y;
  EXPECT_EQ(mismatches, 0);
}

TEST_F(FramePaint, WhiteTextWinsOverItsShadow) {
  int overlaps = 0;
  for (auto [text, left, top] : {std::tuple{&kTitle, 240, 4}, {&kMenuBar, 4, 14}})
    for (int y = top; y < top + 8; ++y)
      for (int x = left; x < left + 8 * int(text->size()); ++x) {
        if (!p.on_text(*text, left, top, x, y)) continue;
        EXPECT_EQ(p.m.pixel(x, y), 1) << x << "," << y;
        // Counts text pixels that a shadow copy also covers; only there does the painting order
        // show.
        overlaps += p.on_text(*text, left + 1, top + 1, x, y) || p.on_text(*text, left + 2, top + 2, x, y);
      }
  EXPECT_GT(overlaps, 100);  // the rule is really exercised
}

// The positions are written as plain numbers, so wrong spacing in kMenuBar, which the pixel model
// shares, would still be noticed here.
TEST_F(FramePaint, TitleAndMenuWordsLieWhereTheyBelong) {
  struct Word {
    std::string text;
    int left, right, top;
  };
  const Word words[] = {{"The Tolva Desktop", 240, 375, 4},
                        {"Print", 12, 51, 14},
                        {"shOw", 68, 99, 14},
                        {"Setup", 116, 155, 14},
                        {"shEll", 172, 211, 14},
                        {"Help", 596, 627, 14}};
  for (const Word& w : words) {
    SCOPED_TRACE(w.text);
    // Both edges are inclusive: "Print" from 12 to 51 is 40 pixels, five characters of eight.
    ASSERT_EQ(w.right - w.left + 1, 8 * int(w.text.size()));
    for (int y = w.top; y < w.top + 8; ++y)
      for (int x = w.left; x <= w.right; ++x)
        if (p.on_text(w.text, w.left, w.top, x, y)) {
          EXPECT_EQ(p.m.pixel(x, y), 1) << x << "," << y;
        }
    // Just outside the word, only background and shadow: the column left of it holds no
    // shadow, so it is the plain checkerboard.
    for (int y = w.top; y < w.top + 8; ++y) EXPECT_EQ(p.m.pixel(w.left - 1, y), (w.left - 1 + y) % 2);
  }
}

// "shEll" ends at 211 and its shadow at 213, so the clear stretch starts at 214; text rows 14 to
// 21 cast shadow down to row 23.
TEST_F(FramePaint, MenuBarSpacesLeaveTheCheckerboard) {
  // From past the shadow of "shEll" to just before "Help", shadow rows included.
  for (int y = 14; y <= 23; ++y)
    for (int x = 214; x <= 595; ++x) ASSERT_EQ(p.m.pixel(x, y), (x + y) % 2) << x << "," << y;
}

// Even rows are stored from 0 and odd rows from 0x2000, each half taking 100 * 80 = 8000 bytes of
// 8192. That leaves 192 spare bytes at 0x1F40 and at 0x3F40, which must stay zero.
TEST_F(FramePaint, OddRowsStopAtTheEdgeWithoutWrapping) {
  // Pixel 640 of the last odd row would land in the bytes after the picture.
  for (uint16_t base : {uint16_t(0x1F40), uint16_t(0x3F40)})
    for (uint16_t i = 0; i < 192; ++i) ASSERT_EQ(p.m.screen_byte(uint16_t(base + i)), 0) << base + i;
}

// Reads video memory byte by byte and unpacks each pixel's bit into one ink value, row after row
// from the top.
frontends::Bitmap frame_picture(DosMachine& m) {
  frontends::Bitmap b{pc::cga::kWidth, pc::cga::kHeight,
                      std::vector<uint8_t>(size_t(pc::cga::kWidth) * pc::cga::kHeight)};
  for (int y = 0; y < pc::cga::kHeight; ++y)
    for (int x = 0; x < pc::cga::kWidth; ++x)
      b.ink[size_t(y) * pc::cga::kWidth + size_t(x)] =
          (m.screen_byte(uint16_t(pc::cga::pixel_offset(x, y))) & pc::cga::pixel_mask(x)) ? 1 : 0;
  return b;
}

TEST_F(FramePaint, MatchesTheGoldenFrame) {
  support::expect_picture(frame_picture(p.m), "framepaint/frame.pbm");
}

// A video BIOS that cannot set any graphics mode on a colour display, chained in front of the
// machine's own as a resident extension would be.
struct TextOnlyVideo {
  // The old vector is saved in bios before the new one is set, so the hook can pass calls on. The
  // handler captures this, so the object must stay where it was built.
  explicit TextOnlyVideo(pc::Machine& m)
      : machine(m), bios(m.interrupts().vector(pc::bios::kVideoInterrupt)) {
    pc::FarPtr here = m.interrupts().next_rom_address();
    hook = m.interrupts().install(here, [this](pc::Regs& r) {
      // Function 0 sets a mode, and 0 to 3 and 7 are the text modes. Any other request returns
      // with nothing done, so the caller finds the old mode still set.
      if (r.ah() == 0x00 && r.al() >= 4 && r.al() != 7) return;
      this->machine.interrupts().call(bios, r);
    });
    machine.interrupts().set_vector(pc::bios::kVideoInterrupt, here);
  }
  // Runs before the members are destroyed, so the vector no longer points at the hook when hook
  // goes.
  ~TextOnlyVideo() { machine.interrupts().set_vector(pc::bios::kVideoInterrupt, bios); }
  pc::Machine& machine;
  pc::FarPtr bios;
  pc::Registration hook;
};

// Runs the painter with standard output sent to a file, as "framepnt > OUT" would, and gives
// what it wrote.
std::string run_redirected(Painter& p, int& exit_code) {
  // Keeps a second handle to the console, without which standard output could not be put back
  // after the run.
  int console = p.m.dos.duplicate(dos::kStdout);
  int out = p.m.dos.create("C:\\OUT.TXT");
  p.m.dos.force_duplicate(out, dos::kStdout);
  exit_code = p.run();
  // Standard output lets go of the file here and the last handle to it is closed below, before the
  // file is read back.
  p.m.dos.force_duplicate(console, dos::kStdout);
  p.m.dos.close(console);
  p.m.dos.close(out);
  return p.m.read_host("OUT.TXT");
}

// Even a failed run ends with exit code 0, so the cases are told apart by the message and by what
// is left on the screen.
TEST(FramePaintFailure, ReportsOneLineAndEndsWithZero) {
  struct Case {
    const char* what;
    pc::MachineKind kind;
    const char* driver_file;  // nullptr: the installed one; "": none
    bool text_only_video;
    bool redirected;  // standard output to a file instead of the text screen
    const char* line;
  };
  // Stops after the driver line, with no mode and no end line.
  const char* const damaged = "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\n";
  const Case cases[] = {
      {"no driver file", pc::MachineKind::cga, "", false, false, "Cannot find \\TOLVACGA\\CGA.BGI"},
      {"damaged driver file", pc::MachineKind::cga, damaged, false, false,
       "Hercules users must select CGA Emu first"},
      {"damaged driver file, redirected", pc::MachineKind::cga, damaged, false, true,
       "Hercules users must select CGA Emu first"},
      {"Hercules card without emulation", pc::MachineKind::hercules, nullptr, false, false,
       "Hercules users must select CGA Emu first"},
      {"display without graphics", pc::MachineKind::cga, nullptr, true, false, "Not a CGA compatible"},
      {"a failure with no report", pc::MachineKind::cga,
       "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 5 640 200 2 06\r\nEND\r\n", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Painter p(c.kind);
    if (!c.driver_file)
      p.m.install_driver();
    else if (*c.driver_file)
      p.m.write_file("TOLVACGA/CGA.BGI", c.driver_file);
    // Declared after the Painter, so it is destroyed first and restores the vector while the
    // machine still exists.
    std::optional<TextOnlyVideo> video;
    if (c.text_only_video) video.emplace(p.m.machine);
    // Taken just before the run; a failed run must leave the display in this same mode.
    uint8_t mode_before = p.m.machine.bda().video_mode();

    if (c.redirected) {
      int exit_code = -1;
      EXPECT_EQ(run_redirected(p, exit_code), std::string(c.line) + "\r\n");
      EXPECT_EQ(exit_code, 0);
    } else {
      EXPECT_EQ(p.run(), 0);
      // On the text screen the display shows: the monochrome card's at B000.
      const uint16_t text = c.kind == pc::MachineKind::hercules ? pc::kMonoSegment : pc::kCgaSegment;
      EXPECT_EQ(p.m.text_row(0, text), c.line);
      EXPECT_EQ(p.m.text_row(1, text), "");
      // A reported line moves the cursor to the start of row 1; with no report it stays on row 0.
      EXPECT_EQ(p.m.machine.bda().cursor_row(0), *c.line ? 1 : 0);
      EXPECT_EQ(p.m.machine.bda().cursor_column(0), 0);
    }
    EXPECT_EQ(p.m.machine.bda().video_mode(), mode_before);
  }
}

}  // namespace
