#include <string>

#include "base/keyboard.h"
#include "desktop/desktop.h"
#include "desktop/grid_geometry.h"

namespace desktop {

namespace {

constexpr int kDescriptionRow = 23;
constexpr int kDescriptionColumn = 20;
constexpr int kDescriptionWidth = 33;  // what the erase blanks: columns 20 to 52

}  // namespace

void Desktop::set_cell_positions() {
  for (int i = 1; i <= State::kGridColumns + 1; ++i) s_->cell_x[i] = cell_left(i);
  for (int j = 1; j <= State::kGridRows; ++j) s_->cell_y[j] = cell_top(j);
}

void Desktop::draw_cursor_box() {
  s_->pointer.hide_if_present();
  BoxCorners box = cursor_box(s_->cell_x[s_->cursor_x], s_->cell_y[s_->cursor_y]);
  rt_.graphics().box(box.left, box.top, box.right, box.bottom, 1);
  if (int item = cursor_item(); item != 0)
    rt_.screen().print_at(kDescriptionRow, kDescriptionColumn, s_->items[item].record.description,
                          base::Eol::no);
  s_->pointer.show_if_present();
}

void Desktop::erase_cursor_box() {
  s_->pointer.hide_if_present();
  BoxCorners box = cursor_box(s_->cell_x[s_->cursor_x], s_->cell_y[s_->cursor_y]);
  rt_.graphics().box(box.left, box.top, box.right, box.bottom, 0);
  for (const DottedLine& line : checkerboard_lines(box, s_->cursor_y == State::kGridRows))
    rt_.graphics().line(line.x1, line.y1, line.x2, line.y2, 1, line.style);
  rt_.screen().print_at(kDescriptionRow, kDescriptionColumn, std::string(kDescriptionWidth, ' '),
                        base::Eol::yes);
  s_->pointer.show_if_present();
}

// Columns 3 to 6 of the bottom row lie under the description line.
bool Desktop::down_allowed() const { return !(s_->cursor_y == 4 && s_->cursor_x > 2 && s_->cursor_x < 7); }

void Desktop::move_left() {
  if (s_->cursor_y == State::kGridRows && s_->cursor_x == 7)
    s_->cursor_x = 2;
  else
    --s_->cursor_x;
}

void Desktop::move_right() {
  if (s_->cursor_y == State::kGridRows && s_->cursor_x == 2)
    s_->cursor_x = 7;
  else
    ++s_->cursor_x;
}

}  // namespace desktop
