/*
 * Exercises the keyboard from key names down to the BIOS ring buffer and the int 16h functions
 * that read it. Tests put keys in with push_key, either directly or from the host's on_idle
 * callback, and take them out with pop_key or through the interrupt. The buffer lives in the
 * machine's BIOS data area, so its head and tail are state shared by the BIOS and the running
 * program. A read that finds no key reaches an idle point, which is the frontend's chance to type
 * one.
 */
#include <gtest/gtest.h>

#include "platform/pc/keyboard.h"
#include "platform/pc/regs.h"
#include "tests/pc/devices_host.h"

namespace pc {
namespace {

using testing::TestHost;
using testing::virtual_machine;

TEST(DevicesKeymap, NamedKeysGiveScanCodeAndCharacter) {
  struct Case {
    const char* name;
    uint8_t scan, ascii;
  } cases[] = {
      {"Enter", 0x1C, 0x0D}, {"esc", 0x01, 0x1B}, {"Backspace", 0x0E, 0x08}, {"TAB", 0x0F, 0x09},
      {"Space", 0x39, 0x20}, {"Up", 0x48, 0},     {"Down", 0x50, 0},         {"Left", 0x4B, 0},
      {"Right", 0x4D, 0},    {"Home", 0x47, 0},   {"End", 0x4F, 0},          {"PgUp", 0x49, 0},
      {"PgDn", 0x51, 0},     {"Ins", 0x52, 0},    {"Del", 0x53, 0},          {"F1", 0x3B, 0},
      {"f9", 0x43, 0},       {"F10", 0x44, 0},    {"a", 0x1E, 'a'},          {"A", 0x1E, 'A'},
      {"x", 0x2D, 'x'},      {"0", 0x0B, '0'},    {"!", 0x02, '!'},          {"?", 0x35, '?'},
      {"\\", 0x2B, '\\'},    {"\"", 0x28, '"'},   {"~", 0x29, '~'},          {"=", 0x0D, '='},
  };
  for (const auto& c : cases) {
    auto key = key_by_name(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(*key, (KeyStroke{c.scan, c.ascii})) << c.name;
  }
  // Names that only begin like a good one, a function key with a leading zero and a bare control
  // character must not match.
  for (const char* bad : {"", "F11", "F0", "F01", "Enterprise", "Ctrl", "\x01"})
    EXPECT_FALSE(key_by_name(bad)) << bad;
}

TEST(DevicesKeymap, ControlCharactersComeFromTheirKeys) {
  EXPECT_EQ(key_for_char('\r'), (KeyStroke{0x1C, 0x0D}));
  EXPECT_EQ(key_for_char(27), (KeyStroke{0x01, 0x1B}));
  EXPECT_EQ(key_for_char(3), (KeyStroke{0x2E, 0x03}));  // Ctrl+C
  // A character without a key keeps its value and gets scan code 0.
  EXPECT_EQ(key_for_char(char(0x82)), (KeyStroke{0, 0x82}));
}

struct Keyboard : ::testing::Test {
  TestHost host;
  Machine machine{virtual_machine()};
  KeyboardBios& kbd = machine.keyboard();
  Keyboard() { machine.set_host(&host); }

  // Runs int 16h with the function number in AH and hands back the registers as the handler left
  // them, zero flag included.
  Regs int16(uint8_t ah) {
    Regs r;
    r.set_ah(ah);
    machine.int86(0x16, r);
    return r;
  }
};

// From 0x1E to 0x3E there are 32 bytes, or sixteen two-byte slots. One slot stays free because
// head equal to tail means empty, which leaves fifteen keys.
TEST_F(Keyboard, BufferHoldsFifteenKeysAndWrapsAround) {
  const BiosData& bda = machine.bda();
  EXPECT_EQ(bda.keyboard_buffer_start(), 0x1E);
  EXPECT_EQ(bda.keyboard_buffer_end(), 0x3E);
  // Move the head part way round first, so the fifteen keys straddle the end of the buffer.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(kbd.push_key(1, 'z'));
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(kbd.pop_key());
  // From a start at 0x1E, nine keys in and out put the head at 0x1E + 18 = 0x30. Seven more keys
  // reach 0x3E, so the eighth goes back to 0x1E.
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(kbd.push_key(uint8_t(0x10 + i), uint8_t('a' + i))) << i;
  EXPECT_FALSE(kbd.push_key(0x30, 'Q')) << "a sixteenth key would make the buffer look empty";
  for (int i = 0; i < 15; ++i) {
    uint16_t head = bda.keyboard_head();
    EXPECT_GE(head, 0x1E);
    EXPECT_LT(head, 0x3E);
    auto k = kbd.pop_key();
    ASSERT_TRUE(k);
    EXPECT_EQ(*k, (KeyStroke{uint8_t(0x10 + i), uint8_t('a' + i)}));
  }
  EXPECT_FALSE(kbd.key_pending());
  EXPECT_FALSE(kbd.pop_key());
}

TEST_F(Keyboard, KeysLiveInTheBiosDataArea) {
  kbd.push_key(0x48, 0);
  uint16_t head = machine.bda().keyboard_head();
  // A stored key is one word, the scan code in the high byte and the character in the low byte.
  EXPECT_EQ(machine.memory().read16(BiosData::at(head)), 0x4800);
  // A program that empties the buffer by moving the head empties it for the BIOS too.
  machine.bda().set_keyboard_head(machine.bda().keyboard_tail());
  EXPECT_FALSE(kbd.key_pending());
}

TEST_F(Keyboard, WaitForKeyIdlesUntilTheFrontendTypesOne) {
  // The key comes at the third idle point, so exactly three idles show that the wait keeps looping
  // and stops as soon as a key is there.
  host.on_idle = [](Machine& m, IdleKind, int n) {
    if (n == 3) m.keyboard().push_key(*key_by_name("Up"));
  };
  Regs r = int16(0x00);
  EXPECT_EQ(r.ax, 0x4800) << "an extended key is character 0 and its scan code";
  EXPECT_EQ(host.idles, std::vector<IdleKind>(3, IdleKind::keyboard_poll));
  EXPECT_FALSE(kbd.key_pending());
}

TEST_F(Keyboard, PeekIdlesOnceThenLooksAgainWithoutTakingTheKey) {
  Regs none = int16(0x01);
  EXPECT_TRUE(none.zero());
  EXPECT_EQ(host.idles.size(), 1u);

  host.on_idle = [](Machine& m, IdleKind, int) { m.keyboard().push_key(key_for_char('x')); };
  Regs got = int16(0x01);
  EXPECT_FALSE(got.zero()) << "a key typed during the idle point counts";
  EXPECT_EQ(got.ax, 0x2D78);
  // Left in place, the callback would type another x during the last peek and the buffer would
  // never look empty.
  host.on_idle = nullptr;
  size_t idles = host.idles.size();
  Regs again = int16(0x11);
  EXPECT_FALSE(again.zero());
  EXPECT_EQ(again.ax, 0x2D78);
  EXPECT_EQ(host.idles.size(), idles) << "no idle point when a key is waiting";
  EXPECT_EQ(int16(0x10).ax, 0x2D78);
  EXPECT_TRUE(int16(0x01).zero());
}

TEST_F(Keyboard, OriginalFunctionsHideTheGreyKeyMarker) {
  // A character of 0xE0 marks a grey key. Functions 00h and 01h answer 0 in its place, while 10h
  // and 11h pass it on. The 01h peek may change only its answer, since the 11h that follows still
  // has to see 0x48E0.
  kbd.push_key(0x48, 0xE0);
  EXPECT_EQ(int16(0x01).ax, 0x4800);
  EXPECT_EQ(int16(0x11).ax, 0x48E0);
  EXPECT_EQ(int16(0x00).ax, 0x4800);
  kbd.push_key(0x48, 0xE0);
  EXPECT_EQ(int16(0x10).ax, 0x48E0);
}

TEST_F(Keyboard, ShiftFlagsAndStoredKeys) {
  kbd.set_shift_flags(KeyboardBios::kLeftShift | KeyboardBios::kCtrl);
  EXPECT_EQ(int16(0x02).al(), 0x06);

  Regs store;
  for (int i = 0; i < 16; ++i) {
    // Fresh registers for each call, because AL carries the answer and would otherwise bring the
    // last result along.
    store = Regs{};
    store.set_ah(0x05);
    store.cx = 0x1C0D;
    machine.int86(0x16, store);
    EXPECT_EQ(store.al(), i < 15 ? 0 : 1) << i;
  }
  EXPECT_EQ(int16(0x00).ax, 0x1C0D);
}

}  // namespace
}  // namespace pc
