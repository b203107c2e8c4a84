/*
 * Checks how input from the browser page becomes PC input. A line of text from the page goes
 * through parse_page_event, which gives a typed event or nothing; a key event's code and modifier
 * bits are what pc_key turns into a scan code and a character, and pc_shift_flags packs modifier
 * bits into the PC's shift state byte. Pointer positions arrive as fractions of the picture and
 * end as pixels on a 640 by 200 screen.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "frontends/web/keymap.h"
#include "frontends/web/page_event.h"

namespace {

using web::PageEvent;

// Caps Lock and Shift cancel out for letters. Ctrl turns a letter into its control code, so C
// gives 3, while Alt keeps the scan code and clears the character. With Num Lock on, Numpad7 takes
// the scan code of the digit row's 7, 0x08, in place of 0x47.
TEST(WebKeymap, PhysicalKeysGiveTheUsLayoutsStrokes) {
  struct Case {
    const char* code;
    unsigned modifiers;
    uint8_t scan;
    uint8_t ascii;
  };
  const Case cases[] = {
      {"KeyA", 0, 0x1E, 'a'},
      {"KeyA", web::kLeftShift, 0x1E, 'A'},
      {"KeyA", web::kCapsLock, 0x1E, 'A'},
      {"KeyA", web::kCapsLock | web::kRightShift, 0x1E, 'a'},
      {"KeyC", web::kCtrl, 0x2E, 3},
      {"KeyX", web::kAlt, 0x2D, 0},
      {"Digit1", 0, 0x02, '1'},
      {"Digit1", web::kLeftShift, 0x02, '!'},
      {"Digit0", web::kLeftShift, 0x0B, ')'},
      {"Period", web::kLeftShift, 0x34, '>'},
      {"Semicolon", web::kRightShift, 0x27, ':'},
      {"Backslash", 0, 0x2B, '\\'},
      {"Quote", web::kLeftShift, 0x28, '"'},
      {"Enter", 0, 0x1C, '\r'},
      {"NumpadEnter", 0, 0x1C, '\r'},
      {"Escape", 0, 0x01, 0x1B},
      {"Tab", 0, 0x0F, '\t'},
      {"Tab", web::kLeftShift, 0x0F, 0},
      {"Space", 0, 0x39, ' '},
      {"ArrowUp", 0, 0x48, 0},
      {"PageDown", 0, 0x51, 0},
      {"F1", 0, 0x3B, 0},
      {"F10", 0, 0x44, 0},
      {"Numpad7", 0, 0x47, 0},
      {"Numpad7", web::kNumLock, 0x08, '7'},
      {"NumpadDecimal", 0, 0x53, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " modifiers " + std::to_string(c.modifiers));
    auto k = web::pc_key(c.code, c.modifiers);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->scan, c.scan);
    EXPECT_EQ(k->ascii, c.ascii);
  }
}

// The names just outside the accepted ones matter here: F0 and F11 enclose F1 to F10, and F1x, Key
// and KeyAB begin like valid codes, so a test of the prefix alone would let them through.
TEST(WebKeymap, KeysThePcHasNotGiveNothing) {
  for (const char* code : {"F11", "F12", "F13", "F1x", "F0", "MetaLeft", "ShiftLeft", "Numpad5", "Key",
                           "KeyAB", "Digit", "", "IntlRo"})
    EXPECT_FALSE(web::pc_key(code, 0).has_value()) << code;
}

TEST(WebKeymap, ShiftStateByte) {
  EXPECT_EQ(web::pc_shift_flags(0, false), 0);
  EXPECT_EQ(web::pc_shift_flags(web::kRightShift | web::kCtrl, false), 0x05);
  // The sum is 0x80 for the second argument, 0x40 Caps Lock, 0x20 Num Lock, 0x08 Alt and 0x02 left
  // Shift.
  EXPECT_EQ(web::pc_shift_flags(web::kLeftShift | web::kAlt | web::kNumLock | web::kCapsLock, true), 0xEA);
  EXPECT_EQ(web::pc_shift_flags(web::kScrollLock, false), 0x10);
}

TEST(WebPageEvents, LinesThePageSendsAreRead) {
  auto key = web::parse_page_event("k KeyA 5");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->kind, PageEvent::Kind::key);
  EXPECT_EQ(key->code, "KeyA");
  EXPECT_EQ(key->modifiers, 5u);

  auto up = web::parse_page_event("u 16");
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, PageEvent::Kind::modifiers);
  EXPECT_EQ(up->modifiers, 16u);

  // Fractions scale by the screen size: 0.5 of 640 is 320 and 0.25 of 200 is 50.
  auto move = web::parse_page_event("m 0.5 0.25");
  ASSERT_TRUE(move);
  EXPECT_EQ(move->kind, PageEvent::Kind::move);
  EXPECT_EQ(move->x, 320);
  EXPECT_EQ(move->y, 50);

  // The fields are button, down, x and y. 0.99999 of 640 is 639.99, which is cut to 639, not
  // rounded up to a column off the screen.
  auto press = web::parse_page_event("b 1 1 0.99999 0");
  ASSERT_TRUE(press);
  EXPECT_EQ(press->kind, PageEvent::Kind::button);
  EXPECT_EQ(press->button, 1);
  EXPECT_TRUE(press->down);
  EXPECT_EQ(press->x, 639);
  EXPECT_EQ(press->y, 0);

  auto picture = web::parse_page_event("p");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->kind, PageEvent::Kind::picture);
}

// A line must match its form exactly: missing fields, words in place of numbers, buttons other
// than 0 and 1, and anything left over at the end each refuse the whole line.
TEST(WebPageEvents, MalformedLinesAreDropped) {
  for (const char* line : {"", "x", "k", "k KeyA", "k KeyA five", "u", "m 0.5", "m a b", "b 2 1 0 0",
                           "b -1 1 0 0", "b 0 1 0", "k KeyA 1 extra", "p 1"})
    EXPECT_FALSE(web::parse_page_event(line).has_value()) << '"' << line << '"';
}

TEST(WebPageEvents, PointerStaysOnTheScreen) {
  // Off the canvas (a drag past its edge), and whatever the page computes from a zero size.
  EXPECT_EQ(web::pointer_x(-0.2), 0);
  EXPECT_EQ(web::pointer_x(1.0), 639);
  EXPECT_EQ(web::pointer_x(7.5), 639);
  EXPECT_EQ(web::pointer_y(1.0), 199);
  EXPECT_EQ(web::pointer_y(0.999), 199);
  EXPECT_EQ(web::pointer_y(std::numeric_limits<double>::quiet_NaN()), 0);
  // Infinity counts as no position and gives 0, like NaN, unlike a large finite value, which stops
  // at the edge.
  EXPECT_EQ(web::pointer_x(std::numeric_limits<double>::infinity()), 0);
  // Far beyond the edge, where the pixel would not fit an int.
  EXPECT_EQ(web::pointer_x(1e300), 639);
  EXPECT_EQ(web::pointer_y(-1e300), 0);
}

}  // namespace
