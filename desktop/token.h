#pragma once
#include "base/keyboard.h"

namespace desktop {

// What one pass of a desktop loop was asked for: a key, a word of the menu band, or a press of
// the mouse button.
enum class Token {
  none,  // nothing, or a key that means nothing here
  up,
  down,
  left,
  right,
  enter,
  mouse_press,
  help,
  setup,
  print,
  show,
  shell,
  exit,  // Esc, or X
  band,  // a press in the band between its words: taken, and nothing comes of it
};

// The key typed since the last poll, as the desktop's loops read it (none when there is none).
Token read_key_token(base::Keyboard& keyboard);

}  // namespace desktop
