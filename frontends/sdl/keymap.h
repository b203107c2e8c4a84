#pragma once
#include <SDL.h>

#include <optional>

#include "platform/pc/keymap.h"

namespace sdl {

// The PC key a host key press stands for, on the PC's US layout: letters follow Shift and
// Caps Lock, digits and punctuation follow Shift, Ctrl with a letter gives its control
// character, Alt with a letter its scan code alone. nullopt for keys the PC keyboard does
// not have (and for F11, which the window keeps for full screen).
std::optional<pc::KeyStroke> pc_key(SDL_Keycode key, Uint16 modifiers);

// The shift-state byte of the BIOS data area (0040:0017) for the host's modifier state;
// `insert` is the PC's own Insert toggle, which has no host counterpart.
uint8_t pc_shift_flags(Uint16 modifiers, bool insert);

}  // namespace sdl
