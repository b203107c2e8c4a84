#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/keymap.h"

namespace web {

// The browser's modifier state, as the page passes it with every key.
enum Modifier : unsigned {
  kLeftShift = 1,
  kRightShift = 2,
  kCtrl = 4,
  kAlt = 8,
  kCapsLock = 16,
  kNumLock = 32,
  kScrollLock = 64,
};

// The PC key a browser key press stands for, by the physical key (KeyboardEvent.code, such as
// "KeyA", "Digit1", "BracketLeft", "Numpad7") on the PC's US layout, whatever layout the
// browser has: letters follow Shift and Caps Lock, digits and punctuation follow Shift, Ctrl
// with a letter gives its control character, Alt with a letter its scan code alone. nullopt
// for keys the PC keyboard does not have (and for F11, which the page keeps for full screen).
std::optional<pc::KeyStroke> pc_key(std::string_view code, unsigned modifiers);

// The shift-state byte of the BIOS data area (0040:0017); `insert` is the PC's Insert toggle.
uint8_t pc_shift_flags(unsigned modifiers, bool insert);

}  // namespace web
