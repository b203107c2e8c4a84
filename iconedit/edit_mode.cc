// Edit mode: the pixel cursor on the cursor keys, colouring with Ins or Space, the colour with
// Del or C, continuous colouring with + and -, Enter to end; the mouse colours meanwhile.
#include <algorithm>
#include <cctype>
#include <string>

#include "iconedit/icon_edit.h"

namespace iconedit {

namespace {

constexpr char kIns = 82;
constexpr char kDel = 83;

}  // namespace

std::optional<char> IconEdit::edit_mode() {
  editing_ = true;
  draw_pixel(cursor_);
  draw_status_line();
  message("Edit mode: INS or Space colours, DEL or C changes colour, ENTER ends");
  std::optional<char> command;
  for (;;) {
    const std::string k = rt_.keyboard().poll_key();
    if (base::key::is_extended(k)) {
      switch (k[1]) {
        case base::key::kUp:
          move_cursor(0, -1);
          break;
        case base::key::kDown:
          move_cursor(0, 1);
          break;
        case base::key::kLeft:
          move_cursor(-1, 0);
          break;
        case base::key::kRight:
          move_cursor(1, 0);
          break;
        case kIns:
          colour_at_cursor();
          break;
        case kDel:
          colour_white_ = !colour_white_;
          break;
      }
    } else if (!k.empty()) {
      const char c = char(std::toupper(static_cast<unsigned char>(k[0])));
      if (c == base::key::kEnter) break;
      if (c == ' ') colour_at_cursor();
      if (c == 'C') colour_white_ = !colour_white_;
      if (c == '+') {
        continuous_ = true;
        // Where the cursor stands is where the line starts.
        colour_at_cursor();
      }
      if (c == '-') continuous_ = false;
    } else if (mouse_present_) {
      command = poll_mouse();
      // A click on Edit while editing changes nothing.
      if (command == 'E') command.reset();
      if (command) break;
    }
    if (!k.empty()) draw_status_line();
  }
  editing_ = false;
  draw_pixel(cursor_);
  draw_status_line();
  return command;
}

// The cursor stops at the icon's edges; with continuous colouring on, every pixel it moves onto
// takes the colour.
void IconEdit::move_cursor(int columns, int rows) {
  const Pixel to{std::clamp(cursor_.column + columns, 1, base::Icon::kColumns),
                 std::clamp(cursor_.row + rows, 1, base::Icon::kRows)};
  if (to == cursor_) return;
  const Pixel from = cursor_;
  cursor_ = to;
  draw_pixel(from);
  if (continuous_)
    colour_at_cursor();
  else
    draw_pixel(cursor_);
}

void IconEdit::colour_pixel(Pixel p) {
  icon_.set(p.column, p.row, colour_white_);
  draw_pixel(p);
}

}  // namespace iconedit
