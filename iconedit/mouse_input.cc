// The mouse: presses on the enlarged icon colour it, a held button colours the pixels passed,
// a press on a word of the menu bar runs that command.
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

#include "iconedit/icon_edit.h"

namespace iconedit {

namespace {

// The words of the menu bar on row 4, by text column (both included).
struct MenuWord {
  int first_column, last_column;
  char command;
};
constexpr std::array<MenuWord, 5> kMenuWords = {{
    {3, 6, 'E'},    // Edit
    {9, 12, 'S'},   // Save
    {15, 18, 'L'},  // Load
    {21, 23, 'N'},  // New
    {26, 29, 'X'},  // eXit
}};

std::optional<char> menu_word_at(base::Mouse::Point at) {
  if (at.y / 8 + 1 != IconEdit::kMenuRow) return std::nullopt;
  const int column = at.x / 8 + 1;
  for (const MenuWord& word : kMenuWords)
    if (column >= word.first_column && column <= word.last_column) return word.command;
  return std::nullopt;
}

std::optional<Pixel> pixel_at(base::Mouse::Point at) {
  if (at.x < IconEdit::kGridLeft || at.x > IconEdit::kGridRight || at.y < IconEdit::kGridTop ||
      at.y > IconEdit::kGridBottom)
    return std::nullopt;
  return Pixel{(at.x - IconEdit::kGridLeft) / IconEdit::kCellWidth + 1,
               (at.y - IconEdit::kGridTop) / IconEdit::kCellHeight + 1};
}

}  // namespace

char IconEdit::wait_for_command() {
  for (;;) {
    const std::string k = rt_.keyboard().poll_key();
    if (!k.empty()) {
      // Two-byte keys are no commands: Del's scan code is "S".
      if (base::key::is_extended(k)) continue;
      const char c = char(std::toupper(static_cast<unsigned char>(k[0])));
      if (std::string_view("ELSNX").find(c) != std::string_view::npos) return c;
    } else if (mouse_present_) {
      if (const std::optional<char> command = poll_mouse()) return *command;
    }
  }
}

std::optional<char> IconEdit::poll_mouse() {
  const base::Mouse::Presses presses = mouse_.left_presses();
  if (presses.count > 0) {
    dragging_ = false;
    if (const std::optional<char> command = menu_word_at(presses.at)) return command;
    if (const std::optional<Pixel> p = pixel_at(presses.at)) {
      dragging_ = true;
      drag_.reset();
      drag_to(p);
    }
  }
  if (!dragging_) return std::nullopt;
  const base::Mouse::Status now = mouse_.status();
  if (!now.left_held) {
    dragging_ = false;
    return std::nullopt;
  }
  drag_to(pixel_at(now.at));
  return std::nullopt;
}

// The cursor follows the pointer, so the status line names the pixel coloured last.
void IconEdit::drag_to(std::optional<Pixel> p) {
  if (p && drag_ == p) return;
  if (p) {
    const Pixel from = drag_.value_or(*p);
    const Pixel old_cursor = cursor_;
    cursor_ = *p;
    if (old_cursor != cursor_) draw_pixel(old_cursor);
    colour_line(from, *p);
    draw_status_line();
  }
  drag_ = p;
}

// Every pixel between the two, so a pointer that moved several pixels between two looks at it
// leaves no gap.
void IconEdit::colour_line(Pixel from, Pixel to) {
  const int dx = std::abs(to.column - from.column), dy = -std::abs(to.row - from.row);
  const int step_x = from.column < to.column ? 1 : -1, step_y = from.row < to.row ? 1 : -1;
  int error = dx + dy;
  for (Pixel p = from;;) {
    colour_pixel(p);
    if (p == to) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p.column += step_x;
    }
    if (twice <= dx) {
      error += dx;
      p.row += step_y;
    }
  }
}

void IconEdit::forget_presses() {
  if (!mouse_present_) return;
  mouse_.left_presses();
  dragging_ = false;
}

}  // namespace iconedit
