#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// One key as the keyboard BIOS stores it: the PC scan code and the character it gives
// (0 for cursor, function and other extended keys).
struct KeyStroke {
  uint8_t scan = 0;
  uint8_t ascii = 0;
  friend bool operator==(KeyStroke, KeyStroke) = default;
};

// Scan codes of the keys programs test for by number.
namespace scan {
constexpr uint8_t esc = 0x01;
constexpr uint8_t backspace = 0x0E;
constexpr uint8_t tab = 0x0F;
constexpr uint8_t enter = 0x1C;
constexpr uint8_t space = 0x39;
constexpr uint8_t f1 = 0x3B;  // F1..F10 are consecutive
constexpr uint8_t f10 = 0x44;
constexpr uint8_t home = 0x47;
constexpr uint8_t up = 0x48;
constexpr uint8_t page_up = 0x49;
constexpr uint8_t left = 0x4B;
constexpr uint8_t right = 0x4D;
constexpr uint8_t end = 0x4F;
constexpr uint8_t down = 0x50;
constexpr uint8_t page_down = 0x51;
constexpr uint8_t insert = 0x52;
constexpr uint8_t del = 0x53;
}  // namespace scan

// A named key: "Enter", "Esc", "Backspace", "Tab", "Space", "Up", "Down", "Left", "Right",
// "Home", "End", "PgUp", "PgDn", "Ins", "Del", "F1".."F10", "Ctrl-C", "Ctrl-Break" (names
// compared without regard to case), or a single printable character. nullopt for anything else.
std::optional<KeyStroke> key_by_name(std::string_view name);

// The key a US keyboard produces a character with (Shift included in the character: 'A', '!').
// Control characters map to their keys (CR Enter, ESC, BS, TAB, Ctrl+letter); characters no
// key produces (codes 128 and up) come with scan code 0, as Alt+keypad entry gives them.
KeyStroke key_for_char(char c);

}  // namespace pc
