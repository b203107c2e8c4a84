/*
 * Feeds TerminalScreen the bytes a host program would write and reads the result back from the
 * text memory and BIOS data of an emulated machine. feed() takes the bytes and present() brings
 * the terminal's state to the machine, so the screen checks come after a present(). In the other
 * direction, type() turns a keystroke into bytes that gather in to_program(). The code page and
 * the output filter are also tested on their own, with tables of input and expected output.
 */
#include "platform/host/terminal_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/code_page.h"
#include "platform/host/output_filter.h"
#include "platform/pc/address.h"
#include "platform/pc/bda.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/machine.h"
#include "tests/support/machine_fixture.h"

namespace host {
namespace {

// The virtual clock and the fixed time of day keep the tests independent of the host's time, and
// printer output goes to /dev/null.
pc::MachineConfig virtual_machine() {
  pc::MachineConfig c;
  c.virtual_clock = true;
  c.start_time_of_day_us = 0;
  c.printer.file = "/dev/null";
  return c;
}

// The order is that of text memory, where each cell has its character at the even address and its
// attribute right after it.
struct Cell {
  uint8_t code, attribute;
};

struct TerminalTest : ::testing::Test {
  pc::Machine machine{virtual_machine()};

  // Row 3, column 5 is cell 245, so its character lies at offset 490 and its attribute at 491.
  Cell cell(int row, int col) {
    uint32_t at = pc::linear(pc::kCgaSegment, uint16_t((row * 80 + col) * 2));
    return {machine.memory().read8(at), machine.memory().read8(at + 1)};
  }
  // Writes the character alone and leaves the cell's attribute as it was.
  void put(int row, int col, char c) {
    machine.memory().write8(pc::linear(pc::kCgaSegment, uint16_t((row * 80 + col) * 2)), uint8_t(c));
  }
};

// Characters with no code of their own fall back by likeness: heavy and rounded box lines to the
// light ones, curly quotes to straight ones, an accented letter to its base. Beta shares 0xE1 with
// the sharp s, and what has no relative becomes a question mark.
TEST(CodePage, EveryCharacterGetsItsGlyphARelativeOrTheStandIn) {
  pc::GlyphRom glyphs;
  CodePage cp(glyphs);
  struct Case {
    char32_t c;
    uint8_t code;
  } cases[] = {
      {U'A', 'A'},  {U'é', 0x82}, {U'Ä', 0x8E}, {U'ß', 0xE1}, {U'α', 0xE0},      {U'Σ', 0xE4}, {U'π', 0xE3},
      {U'─', 0xC4}, {U'│', 0xB3}, {U'┌', 0xDA}, {U'╔', 0xC9}, {U'╬', 0xCE},      {U'█', 0xDB}, {U'░', 0xB0},
      {U'━', 0xC4}, {U'┏', 0xDA}, {U'╭', 0xDA}, {U'’', '\''}, {U'“', '"'},       {U'—', '-'},  {U'β', 0xE1},
      {U'Ã', 'A'},  {U'ø', 'o'},  {U'漢', '?'}, {U'😀', '?'},  {U'\u00A0', 0xFF},
  };
  for (const Case& c : cases) EXPECT_EQ(cp.to_code(c.c), c.code) << uint32_t(c.c);
  EXPECT_EQ(cp.to_unicode(0x82), U'é');
}

// The low half of an attribute is the foreground, the high half the background. Terminals number
// red 1 and blue 4 where CGA has red 4 and blue 1, so the codes cannot be copied over: 93;104 is
// yellow 6 + 8 = E on blue 1 + 8 = 9, giving 0x9E.
TEST_F(TerminalTest, ColoursBrightAndReverseBecomeCgaAttributes) {
  TerminalScreen screen(machine);
  screen.feed(
      "\x1b[H"
      "a\x1b[31mb\x1b[1;34mc\x1b[0m\x1b[7md\x1b[0m\x1b[93;104me\x1b[0m"
      "\x1b[38;5;196mf\x1b[38;2;0;0;170mg\x1b[48;5;244mh\x1b[0m\x1b[1mi");
  screen.present();
  struct Case {
    int col;
    char code;
    uint8_t attribute;
  } cases[] = {
      {0, 'a', 0x07},  // grey on black
      {1, 'b', 0x04},  // red
      {2, 'c', 0x09},  // bold blue is bright blue
      {3, 'd', 0x70},  // reverse
      {4, 'e', 0x9E},  // bright yellow on bright blue: a background of 16 colours
      {5, 'f', 0x04},  // 256-colour red, the nearest of 16
      {6, 'g', 0x01},  // true-colour blue
      {7, 'h', 0x71},  // 256-colour grey background, under the blue
      {8, 'i', 0x0F},  // bold default: white
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell(0, c.col).code, uint8_t(c.code)) << c.col;
    EXPECT_EQ(cell(0, c.col).attribute, c.attribute) << c.col;
  }
  // While this bit is set, the top bit of an attribute means blinking, and 0x9E would blink on
  // plain blue instead of showing a bright background.
  EXPECT_FALSE(machine.bda().mode_control() & 0x20) << "no blinking while the program runs";
}

// Joins `count` copies of `each`, with the separator only between them: parameters(3) is "1;1;1".
std::string parameters(int count, std::string_view each = "1", char separator = ';') {
  std::string out;
  for (int i = 0; i < count; ++i) (out += i ? std::string(1, separator) : "") += each;
  return out;
}

TEST_F(TerminalTest, OverlongParameterListsKeepTheirFirstSixteen) {
  // libvterm 0.1.4 crashed on a 17th parameter, whatever the final byte; every one of them
  // goes through, whole or one byte at a time, and the terminal works on afterwards.
  for (int count : {16, 17, 40}) {
    // 0x40 to 0x7E is the whole range of bytes that can end a control sequence.
    for (int final_byte = 0x40; final_byte <= 0x7E; ++final_byte) {
      for (char separator : {';', ':'}) {
        std::string sequence = "\x1b[" + parameters(count, "1", separator) + char(final_byte);
        TerminalScreen screen(machine);
        screen.feed(sequence);
        for (char c : sequence) screen.feed(std::string_view(&c, 1));
        // ESC c resets the terminal, since the sequences before may have moved the cursor or
        // changed modes. The literal is split because the compiler would otherwise read the c as
        // another hex digit.
        screen.feed(
            "\x1b"
            "c\x1b[Hok");
        screen.present();
        ASSERT_EQ(support::text_row(machine, 0).substr(0, 2), "ok") << count << " " << final_byte;
      }
    }
  }
  // What is kept is the first sixteen: the seventeenth (bold) is cut, the sixteenth is not.
  TerminalScreen screen(machine);
  // Fifteen zeros and the 1 make sixteen parameters, so bold survives and gives 0x0F. In the next
  // two lines the 1 comes 17th and 40th and is cut, which leaves 0x07.
  screen.feed("\x1b[H\x1b[2J\x1b[" + parameters(15, "0") + ";1mA\x1b[0m");
  screen.feed("\x1b[" + parameters(16, "0") + ";1mB\x1b[0m");
  screen.feed("\x1b[" + parameters(39, "0") + ";1mC\x1b[0m");
  screen.present();
  EXPECT_EQ(cell(0, 0).attribute, 0x0F);
  EXPECT_EQ(cell(0, 1).attribute, 0x07);
  EXPECT_EQ(cell(0, 2).attribute, 0x07);
}

TEST(OutputFilter, TextReachesTheTerminalAsWellFormedUtf8AndSequencesWithinTheirLimit) {
  // U+FFFD, the replacement character, in UTF-8.
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::vector<std::string> pieces;
    std::string out;
  };
  // The pieces stand for successive reads. In the third case the lead byte C2 is cut off by the
  // carriage return and becomes U+FFFD, the stray 8A becomes another, and the repeat doubles that
  // one. A count of 0 repeats once, so the x with 3 and 0 comes out five times; a huge count stops
  // at 2000, which is 80 by 25.
  const Case cases[] = {
      {{"caf\xC3\xA9 \xE2\x94\x8C"}, "caf\xC3\xA9 \xE2\x94\x8C"},
      {{"caf\xC3", "\xA9"}, "caf\xC3\xA9"},  // a character split between two reads
      {{"\xC2\r\x8A\x1b[b"}, fffd + "\r" + fffd + fffd},
      {{"\xC2\x8A\x1b[b"}, ""},  // a C1 control as UTF-8, and nothing to repeat
      // A repeat is the character itself, at most a screenful of it; not the unknown kinds.
      {{"x\x1b[3b\x1b[0b"}, "xxxxx"},
      {{"\xE2\x94\x80\x1b", "[2", "b"}, "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"},
      {{"x\x1b[99999999999b"}, std::string(1 + 2000, 'x')},
      {{"x\x1b[?3b\x1b&[3b"}, "x"},
      {{"\x9B"
        "5m\xFF"},
       fffd + "5m" + fffd},
      {{"\x1b[\xC2"
        "1m"},
       "\x1b[1m"},
      {{"\x1b\x8F[" + parameters(17) + "m"}, "\x1b[" + parameters(16) + "m"},
      {{"\x1b&[" + parameters(17, "2", ':') + "m"}, "\x1b&[" + parameters(16, "2", ':') + "m"},
      {{"\x1b[" + parameters(10), ";" + parameters(10) + "H"}, "\x1b[" + parameters(16) + "H"},
      {{"\x1b[" + parameters(20) + "\x18" + parameters(20)}, "\x18" + parameters(20)},
      {{"\x1b&\x1a"
        "x\x1b[1;\x1b[2m"},
       "\x1a"
       "x\x1b[2m"},  // cancelled, and cut short by a new one
  };
  for (const Case& c : cases) {
    // The filter carries unfinished characters and sequences from one call to the next, so each
    // case needs a new one, while its pieces must share it.
    OutputFilter filter;
    std::string out;
    for (const std::string& piece : c.pieces) filter.filter(piece, out);
    EXPECT_EQ(out, c.out) << c.pieces[0];
  }
}

// In each text the repeat follows something other than an ordinary character: a lead byte without
// its second half, the control U+008A (C2 8A), or the combining cedilla U+0327 (CC A7) with no
// letter to sit on.
TEST_F(TerminalTest, RepeatingABrokenOrControlCharacterIsOverAtOnce) {
  // libvterm 0.1.4 spent many seconds on each of these (a test that hangs shows the fault).
  for (std::string_view text :
       {"\xC2\x1b[b", "\xC2\r\x8A\x1b[0b", "\xC2\x8A\x1b[b", "\xCC\xA7\x1b[3b", "\n\xCC\xA7\x1b[84b"}) {
    TerminalScreen screen(machine);
    screen.feed(text);
    screen.feed(
        "\x1b"
        "c\x1b[Hok");
    screen.present();
    EXPECT_EQ(support::text_row(machine, 0).substr(0, 2), "ok");
  }
}

TEST_F(TerminalTest, TakesOverTheScreenAsDosLeftItAndScrolls) {
  put(0, 0, 'X');
  pc::Regs r;
  // Function 2 of the video interrupt sets the cursor, with the row in DH and the column in DL.
  r.set_ah(0x02);
  r.dx = 0x0300;  // row 3, column 0
  machine.int86(pc::bios::kVideoInterrupt, r);
  {
    // The inner block ends the screen's life before the last check, because its end is what gives
    // blinking back.
    TerminalScreen screen(machine);
    screen.feed("first\r\n");
    screen.present();
    EXPECT_EQ(support::text_row(machine, 0), "X") << "what DOS showed stays";
    EXPECT_EQ(support::text_row(machine, 3), "first");
    for (int i = 0; i < 30; ++i) screen.feed("line " + std::to_string(i) + "\r\n");
    screen.feed("box ┌─┐ and café");
    screen.present();
    EXPECT_EQ(support::text_row(machine, 23), "line 29");
    EXPECT_EQ(support::text_row(machine, 24), "box \xDA\xC4\xBF and caf\x82");
    EXPECT_EQ(machine.bda().cursor_row(0), 24);
    // The column counts characters, not UTF-8 bytes: 4 for "box ", 3 for the lines, 5 for " and "
    // and 4 for the last word make 16.
    EXPECT_EQ(machine.bda().cursor_column(0), 16);
  }
  EXPECT_TRUE(machine.bda().mode_control() & 0x20) << "blinking is back";
}

TEST_F(TerminalTest, AlternateScreenComesAndGoesAndTheCursorHides) {
  TerminalScreen screen(machine);
  screen.feed("\x1b[Hmain text");
  screen.present();
  screen.feed("\x1b[?1049h\x1b[2J\x1b[Hfull screen\x1b[?25l");
  screen.present();
  EXPECT_EQ(support::text_row(machine, 0), "full screen");
  // This bit of the cursor's start line switches the cursor off on the display.
  EXPECT_EQ(machine.bda().cursor_type() & 0x2000, 0x2000) << "hidden";
  screen.feed("\x1b[?1049l\x1b[?25h");
  screen.present();
  EXPECT_EQ(support::text_row(machine, 0), "main text");
  EXPECT_EQ(machine.bda().cursor_type() & 0x2000, 0);
}

// A keystroke is a scan code and a character, and both matter: Backspace and Ctrl+H share
// character 8 and differ in the scan code alone, while Alt+X has no character and is known by its
// scan code.
TEST_F(TerminalTest, KeysBecomeTheBytesOfTheTerminalType) {
  TerminalScreen screen(machine);
  struct Case {
    pc::KeyStroke key;
    std::string bytes;
  } cases[] = {
      {{0x1E, 'a'}, "a"},
      {{0x1E, 'A'}, "A"},
      {{0x1C, '\r'}, "\r"},
      {{0x0E, 0x08}, "\x7f"},
      {{0x23, 0x08}, "\x08"},  // Ctrl+H
      {{0x2E, 0x03}, "\x03"},  // Ctrl+C
      {{0x0F, '\t'}, "\t"},
      {{0x0F, 0}, "\x1b[Z"},  // Shift+Tab
      {{0x01, 0x1B}, "\x1b"},
      {{0x2D, 0}, "\x1bx"},  // Alt+X
      {{pc::scan::up, 0}, "\x1b[A"},
      {{pc::scan::left, 0xE0}, "\x1b[D"},
      {{pc::scan::home, 0}, "\x1b[H"},
      {{pc::scan::end, 0}, "\x1b[F"},
      {{pc::scan::page_up, 0}, "\x1b[5~"},
      {{pc::scan::page_down, 0}, "\x1b[6~"},
      {{pc::scan::insert, 0}, "\x1b[2~"},
      {{pc::scan::del, 0}, "\x1b[3~"},
      {{pc::scan::f1, 0}, "\x1bOP"},
      {{pc::scan::f10, 0}, "\x1b[21~"},
      {{0, 0x82}, "\xc3\xa9"},  // é typed with Alt and the keypad
  };
  for (const Case& c : cases) {
    // Bytes pile up here until they are taken out, so the previous key's must go first.
    screen.to_program().clear();
    screen.type(c.key);
    EXPECT_EQ(screen.to_program(), c.bytes) << int(c.key.scan) << "/" << int(c.key.ascii);
  }
  // A program in application cursor mode gets the other form of the arrows.
  screen.feed("\x1b[?1h");
  screen.to_program().clear();
  screen.type({pc::scan::up, 0});
  EXPECT_EQ(screen.to_program(), "\x1bOA");
}

}  // namespace
}  // namespace host
