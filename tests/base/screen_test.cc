#include "base/screen.h"

#include <gtest/gtest.h>

#include <bit>

#include "base_machine.h"
#include "platform/dos/error.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/speaker.h"
#include "platform/pc/video_adapter.h"
#include "tests/support/dos_error.h"

namespace {

using base_test::BaseMachine;

constexpr uint32_t kCga = 0xB8000;

using support::error_of;

struct ScreenTest : ::testing::Test {
  BaseMachine m;
  base::Runtime rt{m.start};
  base::Screen& screen = rt.screen();

  // The 8 bytes of a text cell on the graphics screen.
  std::array<uint8_t, 8> cell(int row, int column) { return m.cell(row, column); }
  std::array<uint8_t, 8> glyph(char c) { return m.machine.glyphs().cga(uint8_t(c)); }
  uint16_t text_cell(int row, int column) {
    return m.machine.memory().read16(kCga + 2 * (80 * (row - 1) + column - 1));
  }
};

TEST_F(ScreenTest, GraphicsScreenIsKeptOnASecondSwitch) {
  screen.set_graphics_mode();
  EXPECT_TRUE(screen.graphics_active());
  EXPECT_EQ(m.machine.bda().video_mode(), 6);
  rt.graphics().set_pixel(100, 50, 1);
  screen.print_at(3, 4, "kept", base::Eol::no);
  screen.set_graphics_mode();
  EXPECT_TRUE(rt.graphics().pixel(100, 50));
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 8);

  screen.clear_screen();
  EXPECT_FALSE(rt.graphics().pixel(100, 50));
  EXPECT_EQ(screen.row(), 1);
}

TEST_F(ScreenTest, TextScreenIsAlwaysCleared) {
  screen.set_text_mode();
  screen.print_at(5, 5, "gone", base::Eol::yes);
  screen.set_text_mode();
  for (int column = 1; column <= 10; ++column) EXPECT_EQ(text_cell(5, column), 0x0720) << column;
}

TEST_F(ScreenTest, PrintingOnTheGraphicsScreenPaintsWholeCells) {
  screen.set_graphics_mode();
  rt.graphics().filled_box(0, 0, 639, 199, 1);
  screen.print_at(2, 3, "A ", base::Eol::no);
  EXPECT_EQ(cell(2, 3), glyph('A'));
  EXPECT_EQ(cell(2, 4), (std::array<uint8_t, 8>{}));  // the blank's cell is black
  EXPECT_EQ(cell(2, 5), (std::array<uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 5);

  screen.print("B", base::Eol::yes);
  EXPECT_EQ(cell(2, 5), glyph('B'));
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 1);

  // Codes above 127 come from the same glyph set.
  screen.print_at(4, 1, "\xC9", base::Eol::no);
  EXPECT_EQ(cell(4, 1), glyph('\xC9'));
}

// Nothing wraps or scrolls on the graphics screen: what falls past column 80 or below row 25
// is not drawn, and the rest of the picture stays where it is.
TEST_F(ScreenTest, GraphicsTextNeverWrapsOrScrolls) {
  screen.set_graphics_mode();
  rt.graphics().set_pixel(100, 50, 1);
  screen.print_at(24, 79, "XYZ", base::Eol::no);
  EXPECT_EQ(cell(24, 79), glyph('X'));
  EXPECT_EQ(cell(24, 80), glyph('Y'));
  EXPECT_EQ(cell(25, 1), (std::array<uint8_t, 8>{}));
  EXPECT_EQ(screen.column(), 82);
  screen.print_at(25, 1, std::string(250, 'Q'), base::Eol::yes);
  screen.print("below", base::Eol::yes);
  EXPECT_EQ(cell(24, 79), glyph('X'));  // nothing moved up
  EXPECT_EQ(cell(25, 80), glyph('Q'));
  EXPECT_TRUE(rt.graphics().pixel(100, 50));
  int lit = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) lit += rt.graphics().pixel(x, y);
  int expected = 1;
  for (char c : std::string("XY") + std::string(80, 'Q'))
    for (uint8_t row : glyph(c)) expected += std::popcount(row);
  EXPECT_EQ(lit, expected);
}

// The text screen is the console: it wraps at column 80 and scrolls at the bottom.
TEST_F(ScreenTest, TextScreenWrapsAtColumn80AndScrollsAtTheBottom) {
  screen.set_text_mode();
  screen.print_at(24, 80, "XY", base::Eol::no);
  EXPECT_EQ(text_cell(24, 80) & 0xFF, 'X');
  EXPECT_EQ(text_cell(25, 1) & 0xFF, 'Y');
  screen.print("", base::Eol::yes);  // from row 25: everything moves up one row
  EXPECT_EQ(text_cell(23, 80) & 0xFF, 'X');
  EXPECT_EQ(text_cell(24, 1) & 0xFF, 'Y');
  EXPECT_EQ(screen.row(), 25);

  // 24 full rows without line ends leave the position at row 25, column 1.
  screen.set_text_mode();
  screen.locate(1, 1);
  for (int row = 1; row <= 24; ++row) screen.print(std::string(80, char('A' + row)), base::Eol::no);
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(text_cell(1, 1) & 0xFF, 'B');
}

TEST_F(ScreenTest, TextScreenColoursAndBiosCursor) {
  screen.set_text_mode();
  screen.set_text_colours(14, 1);
  screen.print_at(2, 3, "Hi", base::Eol::no);
  EXPECT_EQ(text_cell(2, 3), 0x1E00 | 'H');
  EXPECT_EQ(text_cell(2, 4), 0x1E00 | 'i');
  EXPECT_EQ(m.machine.bda().cursor_row(0), 1);
  EXPECT_EQ(m.machine.bda().cursor_column(0), 4);

  // Clearing uses the current colours; a mode switch resets them.
  screen.clear_screen();
  EXPECT_EQ(text_cell(10, 10), 0x1E20);
  screen.set_text_mode();
  EXPECT_EQ(screen.text_attribute(), 0x07);
}

TEST_F(ScreenTest, ArgumentsOutOfRangeAreIllegalFunctionCalls) {
  screen.set_text_mode();
  for (std::pair<int, int> at : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}})
    EXPECT_EQ(error_of([&] { screen.locate(at.first, at.second); }), 5) << at.first << "," << at.second;
  for (std::pair<int, int> colours : {std::pair{16, 0}, {-1, 0}, {7, 8}})
    EXPECT_EQ(error_of([&] { screen.set_text_colours(colours.first, colours.second); }), 5);
}

TEST_F(ScreenTest, BellCharacterSoundsTheBeep) {
  screen.set_graphics_mode();
  screen.print_at(1, 1, "a\ab", base::Eol::no);
  ASSERT_EQ(m.host.tones.size(), 1u);
  EXPECT_EQ(m.host.tones[0].first, 896);
  EXPECT_EQ(cell(1, 2), glyph('b'));  // the bell takes no cell
}

TEST(ScreenModes, ModeThatCannotBeSetFails) {
  pc::MachineConfig config = base_test::virtual_machine();
  config.kind = pc::MachineKind::hercules;
  BaseMachine m(config);
  base::Runtime rt(m.start);
  EXPECT_EQ(error_of([&] { rt.screen().set_graphics_mode(); }), 5);
}

// Without a colour text mode the text screen is the monochrome card's, and what is printed
// shows there.
TEST(ScreenModes, AMonochromeMachineGetsMode7AndItsTextScreen) {
  pc::MachineConfig config = base_test::virtual_machine();
  config.kind = pc::MachineKind::hercules;
  BaseMachine m(config);
  base::Runtime rt(m.start);
  rt.screen().set_text_mode();
  EXPECT_EQ(m.machine.bda().video_mode(), 7);
  rt.screen().print_at(2, 3, "Mono", base::Eol::no);
  EXPECT_EQ(support::text_row(m.machine, 1, pc::kMonoSegment), "  Mono");
  EXPECT_EQ(m.machine.active_adapter().name(), "hercules");
  EXPECT_TRUE(m.machine.active_adapter().text_mode());
}

}  // namespace
