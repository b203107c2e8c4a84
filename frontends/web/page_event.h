#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace web {

// One input event as the page queues it for the machine, in a line of words:
//   "k CODE MODS"           a key pressed (KeyboardEvent.code, the modifier bits of keymap.h)
//   "u MODS"                the modifiers changed (a key released)
//   "m FX FY"               the pointer moved, FX and FY its place on the canvas (0 to 1)
//   "b BUTTON DOWN FX FY"   a button (0 left, 1 right) pressed (DOWN 1) or released (0) there
//   "p"                     the page asks for the picture in two colours (its tests compare it)
struct PageEvent {
  enum class Kind { key, modifiers, move, button, picture } kind = Kind::key;
  std::string code;
  unsigned modifiers = 0;
  int button = 0;
  bool down = false;
  int x = 0;  // the pointer in the mouse driver's 640x200
  int y = 0;
};

// nullopt for a line that is none of these (nothing from the page is trusted to be well made).
std::optional<PageEvent> parse_page_event(std::string_view line);

// A place on the canvas (fractions of its width and height) in the driver's 640x200.
int pointer_x(double fraction);
int pointer_y(double fraction);

}  // namespace web
