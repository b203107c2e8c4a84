/*
 * Feeds keys to a simulated machine and checks what polling, the short wait and line entry make of
 * them. Each test queues its keys first, through the machine's keyboard or the host, and then
 * calls the reader. Time is read from the machine's own clock, so waits can be measured exactly.
 * Echoed text is checked by comparing the pixels of screen cells with the machine's glyphs.
 */
#include "base/keyboard.h"

#include <gtest/gtest.h>

#include "base/field_reader.h"
#include "base_machine.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/glyph_rom.h"

namespace {

using base_test::BaseMachine;

struct KeyboardTest : ::testing::Test {
  BaseMachine m;
  // The runtime is built from the machine's start data and the keyboard is a reference into the
  // runtime, so these members must stay in this order.
  base::Runtime rt{m.start};
  base::Keyboard& keys = rt.keyboard();

  std::array<uint8_t, 8> cell(int row, int column) { return m.cell(row, column); }
  std::array<uint8_t, 8> glyph(char c) { return m.machine.glyphs().cga(uint8_t(c)); }
};

TEST_F(KeyboardTest, PollKeyNeverWaits) {
  const int64_t start = m.machine.clock().now_us();
  EXPECT_EQ(keys.poll_key(), "");
  m.machine.keyboard().push_key(*pc::key_by_name("Up"));
  m.machine.keyboard().push_key(pc::key_for_char('x'));
  m.machine.keyboard().push_key(*pc::key_by_name("Enter"));
  // The length 2 is needed because the text begins with a zero byte, which would otherwise end it
  // at once.
  EXPECT_EQ(keys.poll_key(), std::string("\0H", 2));
  EXPECT_EQ(keys.poll_key(), "x");
  EXPECT_EQ(keys.poll_key(), "\r");
  EXPECT_EQ(keys.poll_key(), "");
  EXPECT_EQ(m.machine.clock().now_us(), start);
  EXPECT_TRUE(base::key::is_extended(std::string("\0P", 2)));
}

TEST_F(KeyboardTest, ShortWaitEndsAtAKeyOrAfterTwoSeconds) {
  int64_t start = m.machine.clock().now_us();
  keys.short_wait();
  EXPECT_GE(m.machine.clock().now_us() - start, base::Keyboard::kShortWait_us);
  EXPECT_LT(m.machine.clock().now_us() - start, base::Keyboard::kShortWait_us + 100'000);

  start = m.machine.clock().now_us();
  m.host.type("k", start + 500'000);
  keys.short_wait();
  EXPECT_LT(m.machine.clock().now_us() - start, 700'000);
  EXPECT_EQ(keys.poll_key(), "k");  // the key stays for the next poll
}

TEST_F(KeyboardTest, LineInputEchoesAndEditsAtTheTextPosition) {
  rt.screen().set_graphics_mode();
  rt.screen().locate(19, 10);
  m.host.type("ab");
  m.host.press("Backspace");
  m.host.press("Left");  // extended keys are not typed
  m.host.type("c, d e\r");
  EXPECT_EQ(keys.line_input(), "ac, d e");
  // Backspace took the b and its cell, so the seven characters of "ac, d e" fill columns 10 to 16
  // and column 17 is black.
  EXPECT_EQ(cell(19, 10), glyph('a'));
  EXPECT_EQ(cell(19, 11), glyph('c'));
  EXPECT_EQ(cell(19, 16), glyph('e'));
  EXPECT_EQ(cell(19, 17), (std::array<uint8_t, 8>{}));
  EXPECT_EQ(rt.screen().row(), 20);
  EXPECT_EQ(rt.screen().column(), 1);

  // Backspace on an empty line does nothing; the length limit drops further characters.
  rt.screen().locate(5, 1);
  m.host.press("Backspace");
  m.host.type("12345\r");
  EXPECT_EQ(keys.line_input(3), "123");

  // Refused characters are neither taken nor echoed.
  rt.screen().locate(7, 1);
  m.host.type("a<b>\"c|\r");
  EXPECT_EQ(keys.line_input(10, "<>|\""), "abc");
  EXPECT_EQ(cell(7, 3), glyph('c'));
}

TEST(WithoutOuterBlanks, KeepsEverythingElse) {
  EXPECT_EQ(base::without_outer_blanks("  a, \"b\"  c  "), "a, \"b\"  c");
  EXPECT_EQ(base::without_outer_blanks("   "), "");
  EXPECT_EQ(base::without_outer_blanks(""), "");
}

TEST_F(KeyboardTest, ItemInputReadsOneField) {
  rt.screen().set_graphics_mode();
  struct Case {
    const char* typed;
    const char* item;
  };
  // Unquoted text ends at the comma and loses its outer blanks; quoted text keeps its comma, and
  // what follows the closing quote is dropped.
  for (const Case& c : {Case{"  word  , more\r", "word"}, Case{" \"a, b\" rest\r", "a, b"}, Case{"\r", ""},
                        Case{"   \r", ""}, Case{"7up\r", "7up"}}) {
    rt.screen().locate(22, 7);
    m.host.type(c.typed);
    EXPECT_EQ(keys.item_input(), c.item) << c.typed;
  }
}

}  // namespace
