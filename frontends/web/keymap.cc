/*
 * Turns a browser's physical key code and modifier bits into the PC's scan code and character, and
 * the same bits into the BIOS shift byte. pc_key tries the groups of codes in turn and the first
 * match decides, so the order of its tests matters. Keys are looked up either by name or by the
 * character they type on the US layout. Nothing is kept between calls, so the caller holds the
 * Insert toggle and passes it in.
 */
#include "frontends/web/keymap.h"

#include <array>
#include <string>
#include <utility>

namespace web {

namespace {

std::optional<pc::KeyStroke> named(const char* name) { return pc::key_by_name(name); }

// The punctuation keys by position, each with its character without and with Shift.
struct Punctuation {
  std::string_view code;
  char plain;
  char shifted;
};
constexpr std::array<Punctuation, 11> kPunctuation{{{"Backquote", '`', '~'},
                                                    {"Minus", '-', '_'},
                                                    {"Equal", '=', '+'},
                                                    {"BracketLeft", '[', '{'},
                                                    {"BracketRight", ']', '}'},
                                                    {"Backslash", '\\', '|'},
                                                    {"IntlBackslash", '\\', '|'},
                                                    {"Semicolon", ';', ':'},
                                                    {"Quote", '\'', '"'},
                                                    {"Comma", ',', '<'},
                                                    {"Period", '.', '>'}}};
// Indexed by the digit itself, so it starts with the character above 0: Shift with Digit2 picks
// index 2, '@'.
constexpr const char* kShiftedDigits = ")!@#$%^&*(";

// Keys with a name of the keyboard BIOS, by their browser code.
constexpr std::array<std::pair<std::string_view, const char*>, 14> kNamed{{{"Enter", "Enter"},
                                                                           {"NumpadEnter", "Enter"},
                                                                           {"Escape", "Esc"},
                                                                           {"Backspace", "Backspace"},
                                                                           {"ArrowUp", "Up"},
                                                                           {"ArrowDown", "Down"},
                                                                           {"ArrowLeft", "Left"},
                                                                           {"ArrowRight", "Right"},
                                                                           {"Home", "Home"},
                                                                           {"End", "End"},
                                                                           {"PageUp", "PgUp"},
                                                                           {"PageDown", "PgDn"},
                                                                           {"Insert", "Ins"},
                                                                           {"Delete", "Del"}}};

// Takes the code with "Numpad" cut off, so "Numpad7" arrives as "7". The four operators ignore Num
// Lock, while the digits and the decimal key turn into cursor and editing keys without it.
std::optional<pc::KeyStroke> keypad(std::string_view key, bool num_lock) {
  if (key == "Divide") return pc::key_for_char('/');
  if (key == "Multiply") return pc::key_for_char('*');
  if (key == "Subtract") return pc::key_for_char('-');
  if (key == "Add") return pc::key_for_char('+');
  if (key == "Decimal") return num_lock ? pc::key_for_char('.') : named("Del");
  // Longer names end here too, such as the "Equal" of "NumpadEqual".
  if (key.size() != 1 || key[0] < '0' || key[0] > '9') return std::nullopt;
  const int d = key[0] - '0';
  if (num_lock) return pc::key_for_char(char('0' + d));
  // The keypad's cursor keys without Num Lock: 7 8 9 / 4 5 6 / 1 2 3 / 0.
  static constexpr const char* kMoves[] = {"Ins",   "End",   "Down", "PgDn", "Left",
                                           nullptr, "Right", "Home", "Up",   "PgUp"};
  // The 5 has no cursor move, and its null entry must not reach the lookup by name.
  if (!kMoves[d]) return std::nullopt;
  return named(kMoves[d]);
}

}  // namespace

std::optional<pc::KeyStroke> pc_key(std::string_view code, unsigned mod) {
  const bool shift = mod & (kLeftShift | kRightShift);
  const bool ctrl = mod & kCtrl;
  const bool alt = mod & kAlt;
  const bool caps = mod & kCapsLock;

  // NumpadEnter has to be found here, since the keypad branch further down would take it by its
  // prefix and return nullopt.
  for (const auto& [browser, name] : kNamed)
    if (code == browser) return named(name);
  if (code == "Tab") {
    auto tab = named("Tab");
    if (shift && tab) tab->ascii = 0;  // Shift+Tab is an extended key: the Tab scan code alone
    return tab;
  }
  if (code == "Space") return pc::key_for_char(' ');
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    // "F10" gives 1 * 10 + 0 = 10, the last one accepted; "F11" and "F12" give 11 and 12 and are
    // turned away.
    const int n = code.size() == 2 ? code[1] - '0' : (code[1] - '0') * 10 + (code[2] - '0');
    if (n < 1 || n > 10 || (code.size() == 3 && code[1] != '1')) return std::nullopt;
    return named(std::string(code).c_str());
  }
  if (code.starts_with("Numpad")) return keypad(code.substr(6), mod & kNumLock);
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    const char lower = char(code[3] - 'A' + 'a');
    const pc::KeyStroke k = pc::key_for_char(lower);
    // Ctrl is tested before Alt and wins when both are held, and Shift makes no difference. KeyC
    // gives 'c' - 'a' + 1 = 3, with the letter's own scan code.
    if (ctrl) return pc::KeyStroke{k.scan, uint8_t(lower - 'a' + 1)};
    if (alt) return pc::KeyStroke{k.scan, 0};
    // Shift and Caps Lock cancel each other: the capital comes only when exactly one of them is
    // on.
    return pc::key_for_char(shift != caps ? code[3] : lower);
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return pc::key_for_char(shift ? kShiftedDigits[code[5] - '0'] : code[5]);
  for (const Punctuation& p : kPunctuation)
    if (code == p.code) return pc::key_for_char(shift ? p.shifted : p.plain);
  return std::nullopt;
}

// The page numbers its bits differently from the BIOS byte, so each is moved on its own. Left
// Shift with Caps Lock comes in as 1 + 16 = 17 and goes out as 0x02 + 0x40 = 0x42.
uint8_t pc_shift_flags(unsigned mod, bool insert) {
  uint8_t flags = 0;
  if (mod & kRightShift) flags |= 0x01;
  if (mod & kLeftShift) flags |= 0x02;
  if (mod & kCtrl) flags |= 0x04;
  if (mod & kAlt) flags |= 0x08;
  if (mod & kScrollLock) flags |= 0x10;
  if (mod & kNumLock) flags |= 0x20;
  if (mod & kCapsLock) flags |= 0x40;
  if (insert) flags |= 0x80;
  return flags;
}

}  // namespace web
