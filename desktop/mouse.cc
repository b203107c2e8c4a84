#include <array>
#include <string_view>

#include "desktop/desktop.h"

namespace desktop {

namespace {

// The words of the menu bar that the frame painter draws, by x range (bounds excluded).
struct MenuWord {
  int from_x, to_x;
  Token token;
};
constexpr std::array<MenuWord, 6> kMenuWords = {{
    {11, 55, Token::print},
    {65, 100, Token::show},
    {120, 156, Token::setup},
    {167, 210, Token::shell},
    {585, 1 << 16, Token::help},  // at the right end
    {272, 352, Token::band},
}};

}  // namespace

std::pair<int, int> Pointer::position() {
  const base::Mouse::Point at = mouse_.status().at;
  return {at.x, at.y};
}

void beep(base::Runtime& rt) {
  rt.tone(900, base::Runtime::kTick_us);
  rt.tone(1200, base::Runtime::kTick_us);
}

// A left press: the clock, the title, a menu word, a grid cell, or nothing. The regions are
// tested in this order.
std::optional<Step> Desktop::handle_mouse_press() {
  s_->pointer.hide();
  s_->grid.erase_cursor_box();
  s_->pointer.show();
  auto [x, y] = s_->pointer.position();

  // The clock's time dialog opens whether or not the clock is shown.
  if (y > s_->grid.cell_y(4) + 30 && y < s_->grid.cell_y(5) - 5 && x > 50 && x < 110) {
    s_->clock.time_dialog();
    return Step::restart_desktop;
  }
  if (y < 20 && x > 230 && x < 390) {
    s_->dialog.about_box();
    return Step::restart_desktop;
  }
  if (y >= 15 && y < s_->grid.cell_y(1) - 6) {
    for (const MenuWord& word : kMenuWords) {
      if (x > word.from_x && x < word.to_x) {
        s_->command_token = word.token;
        s_->click_result = kMenuWord;
        return std::nullopt;
      }
    }
  }

  auto [column, row] = s_->grid.cell_under(x, y);
  if (row == 0 || column == 0 || (row == Grid::kRows && column > 2 && column < 7)) {
    s_->grid.draw_cursor_box();
    beep(rt_);
    return std::nullopt;
  }
  if (column == s_->grid.cursor_x() && row == s_->grid.cursor_y()) s_->click_result = kSameCell;
  s_->grid.move_cursor_to(column, row);
  s_->grid.draw_cursor_box();
  return std::nullopt;
}

}  // namespace desktop
