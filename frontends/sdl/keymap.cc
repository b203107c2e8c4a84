/*
 * Turns SDL key presses into PC keystrokes and SDL's modifier bits into the BIOS shift byte,
 * keeping no state between calls. A key is tried as a fixed special key, then as a function key, a
 * keypad key, a letter and last a US punctuation or digit key; the first match wins, and a key
 * that matches none gives nullopt.
 */
#include "frontends/sdl/keymap.h"

#include <cstring>

namespace sdl {

namespace {

// The US layout: each key's character without and with Shift.
constexpr const char* kUnshifted = "`1234567890-=[]\\;',./";
// Paired with kUnshifted by position, so both strings must keep the same length and order: ';' is
// at index 16 there, and ':' at index 16 here.
constexpr const char* kShifted = "~!@#$%^&*()_+{}|:\"<>?";

std::optional<pc::KeyStroke> named(const char* name) { return pc::key_by_name(name); }

// Enter and the operators ignore Num Lock; the digits and the period depend on it. nullopt also
// comes back for 5 without Num Lock, and pc_key's later range tests then reject that key too.
std::optional<pc::KeyStroke> keypad(SDL_Keycode key, bool num_lock) {
  switch (key) {
    case SDLK_KP_ENTER:
      return named("Enter");
    case SDLK_KP_DIVIDE:
      return pc::key_for_char('/');
    case SDLK_KP_MULTIPLY:
      return pc::key_for_char('*');
    case SDLK_KP_MINUS:
      return pc::key_for_char('-');
    case SDLK_KP_PLUS:
      return pc::key_for_char('+');
    default:
      break;
  }
  // Indexed by digit, as is kMoves. SDL numbers the keypad's 0 after its 9, so the digit cannot be
  // had by subtracting SDLK_KP_0.
  static constexpr SDL_Keycode kDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                            SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
  // The keypad's cursor keys without Num Lock: 7 8 9 / 4 5 6 / 1 2 3 / 0.
  static constexpr const char* kMoves[] = {"Ins",   "End",   "Down", "PgDn", "Left",
                                           nullptr, "Right", "Home", "Up",   "PgUp"};
  for (int d = 0; d < 10; ++d) {
    if (key != kDigits[d]) continue;
    if (num_lock) return pc::key_for_char(char('0' + d));
    if (!kMoves[d]) return std::nullopt;
    return named(kMoves[d]);
  }
  if (key == SDLK_KP_PERIOD) return num_lock ? pc::key_for_char('.') : named("Del");
  return std::nullopt;
}

}  // namespace

std::optional<pc::KeyStroke> pc_key(SDL_Keycode key, Uint16 mod) {
  bool shift = mod & KMOD_SHIFT;
  bool ctrl = mod & KMOD_CTRL;
  bool alt = mod & KMOD_ALT;
  bool caps = mod & KMOD_CAPS;

  switch (key) {
    case SDLK_RETURN:
      return named("Enter");
    case SDLK_ESCAPE:
      return named("Esc");
    case SDLK_BACKSPACE:
      return named("Backspace");
    case SDLK_TAB:
      if (shift) {
        // Shift+Tab is an extended key: no character, the Tab scan code.
        auto tab = named("Tab");
        if (tab) tab->ascii = 0;
        return tab;
      }
      return named("Tab");
    case SDLK_SPACE:
      return pc::key_for_char(' ');
    case SDLK_UP:
      return named("Up");
    case SDLK_DOWN:
      return named("Down");
    case SDLK_LEFT:
      return named("Left");
    case SDLK_RIGHT:
      return named("Right");
    case SDLK_HOME:
      return named("Home");
    case SDLK_END:
      return named("End");
    case SDLK_PAGEUP:
      return named("PgUp");
    case SDLK_PAGEDOWN:
      return named("PgDn");
    case SDLK_INSERT:
      return named("Ins");
    case SDLK_DELETE:
      return named("Del");
    case SDLK_PAUSE:
    case SDLK_SCROLLLOCK:
      if (ctrl) return named("Ctrl-Break");
      return std::nullopt;
    default:
      break;
  }
  // F1 to F10 have consecutive SDL codes. F10 takes two digits, and the fourth byte stays zero to
  // end the string.
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    char name[4] = {'F', 0, 0, 0};
    int n = int(key - SDLK_F1) + 1;
    if (n == 10) {
      name[1] = '1';
      name[2] = '0';
    } else {
      name[1] = char('0' + n);
    }
    return named(name);
  }
  if (auto k = keypad(key, mod & KMOD_NUM)) return k;

  if (key >= SDLK_a && key <= SDLK_z) {
    char lower = char(key);
    pc::KeyStroke k = pc::key_for_char(lower);
    // Ctrl is tested before Alt, so it wins when both are held. Ctrl+C keeps the scan code of C
    // and gives character 3.
    if (ctrl) return pc::KeyStroke{k.scan, uint8_t(lower - 'a' + 1)};
    if (alt) return pc::KeyStroke{k.scan, 0};
    // Shift and Caps Lock cancel out: with both on, the letter is lower case.
    return pc::key_for_char(shift != caps ? char(lower - 'a' + 'A') : lower);
  }
  if (key > 0 && key < 0x7F) {
    // strchr finds the character's index, which then picks the shifted one. Ctrl and Alt make no
    // difference to these keys.
    const char* at = std::strchr(kUnshifted, int(key));
    if (at && *at) {
      char c = shift ? kShifted[at - kUnshifted] : *at;
      return pc::key_for_char(c);
    }
  }
  return std::nullopt;
}

// Left and right Shift have a bit each, while Ctrl and Alt share one bit for both sides. Left
// Shift with Caps Lock on gives 0x42.
uint8_t pc_shift_flags(Uint16 mod, bool insert) {
  uint8_t flags = 0;
  if (mod & KMOD_RSHIFT) flags |= 0x01;
  if (mod & KMOD_LSHIFT) flags |= 0x02;
  if (mod & KMOD_CTRL) flags |= 0x04;
  if (mod & KMOD_ALT) flags |= 0x08;
  if (mod & KMOD_SCROLL) flags |= 0x10;
  if (mod & KMOD_NUM) flags |= 0x20;
  if (mod & KMOD_CAPS) flags |= 0x40;
  if (insert) flags |= 0x80;
  return flags;
}

}  // namespace sdl
