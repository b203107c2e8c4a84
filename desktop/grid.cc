#include "desktop/grid.h"

#include <string>

#include "base/item_list.h"
#include "base/numbers.h"
#include "base/plf.h"
#include "desktop/grid_geometry.h"

namespace desktop {

namespace {

constexpr int kDescriptionRow = 23;
constexpr int kDescriptionColumn = 20;
constexpr int kDescriptionWidth = 33;  // what the erase blanks: columns 20 to 52

}  // namespace

Grid::Grid(base::Runtime& rt, Pointer& pointer) : rt_(rt), pointer_(pointer) {
  for (std::string* field : items_[0].record.fields()) field->clear();
}

void Grid::clear() {
  for (auto& column : item_grid_) column.fill(0);
  for (int i = 1; i <= kColumns + 1; ++i) cell_x_[i] = cell_left(i);
  for (int j = 1; j <= kRows; ++j) cell_y_[j] = cell_top(j);
}

void Grid::draw_cursor_box() {
  pointer_.hide_if_present();
  BoxCorners box = cursor_box(cell_x_[cursor_x_], cell_y_[cursor_y_]);
  rt_.graphics().box(box.left, box.top, box.right, box.bottom, 1);
  if (int item = cursor_item(); item != 0)
    rt_.screen().print_at(kDescriptionRow, kDescriptionColumn, items_[size_t(item)].record.description,
                          base::Eol::no);
  pointer_.show_if_present();
}

void Grid::erase_cursor_box() {
  pointer_.hide_if_present();
  BoxCorners box = cursor_box(cell_x_[cursor_x_], cell_y_[cursor_y_]);
  rt_.graphics().box(box.left, box.top, box.right, box.bottom, 0);
  for (const DottedLine& line : checkerboard_lines(box, cursor_y_ == kRows))
    rt_.graphics().line(line.x1, line.y1, line.x2, line.y2, 1, line.style);
  rt_.screen().print_at(kDescriptionRow, kDescriptionColumn, std::string(kDescriptionWidth, ' '),
                        base::Eol::yes);
  pointer_.show_if_present();
}

// The bounds first, then the bottom row's gap under the description line.
bool Grid::move_cursor(Token token) {
  bool allowed = (token == Token::up && cursor_y_ > 1) ||
                 (token == Token::down && cursor_y_ < kRows && down_allowed()) ||
                 (token == Token::left && cursor_x_ > 1) || (token == Token::right && cursor_x_ < kColumns);
  if (!allowed) return false;
  erase_cursor_box();
  if (token == Token::up) --cursor_y_;
  if (token == Token::down) ++cursor_y_;
  if (token == Token::left) move_left();
  if (token == Token::right) move_right();
  return true;
}

std::pair<int, int> Grid::cell_under(int x, int y) const {
  int row = 0, column = 0;
  for (int j = 1; j <= kRows; ++j)
    if (y > cell_y_[j] && y < cell_y_[j] + 20) row = j;
  for (int i = 1; i <= kColumns; ++i)
    if (x > cell_x_[i] && x < cell_x_[i] + 50) column = i;
  return {column, row};
}

// Columns 3 to 6 of the bottom row lie under the description line.
bool Grid::down_allowed() const { return !(cursor_y_ == 4 && cursor_x_ > 2 && cursor_x_ < 7); }

void Grid::move_left() {
  if (cursor_y_ == kRows && cursor_x_ == 7)
    cursor_x_ = 2;
  else
    --cursor_x_;
}

void Grid::move_right() {
  if (cursor_y_ == kRows && cursor_x_ == 2)
    cursor_x_ = 7;
  else
    ++cursor_x_;
}

// The item list of the current directory, which is the menu level shown. A count above the 50
// entries of the table is an item-list failure (the reader refuses it).
void Grid::load_item_list() {
  base::ItemList list = base::read_item_list(rt_.dos(), base::kItemListFile);
  item_count_ = list.loaded();
  for (int k = 1; k <= item_count_; ++k) items_[k].name = list.entry(k);
}

// Records always come from \tolvacga\plf, whatever the level. A record of the old eight-field
// layout is rewritten at once; its item is placed all the same.
void Grid::load_item(int i) {
  Item& item = items_[i];
  base::PlfRead read = base::read_plf_any(rt_.dos(), base::plf_path(item.name, ".plf"));
  item.record = std::move(read.record);
  if (read.version == base::PlfVersion::v1) {
    ++upgrade_count_;
    upgrade_plf(i);
  }

  int x = base::round_half_even(base::numeric_value(item.record.position_x));
  int y = base::round_half_even(base::numeric_value(item.record.position_y));
  // A position the grid cannot hold is not placed: the item cannot be reached, as one in
  // column or row 0 cannot.
  if (x < 0 || x > kColumns || y < 0 || y > kRows) return;
  item_grid_[size_t(x)][size_t(y)] = i;
}

void Grid::upgrade_plf(int i) {
  Item& item = items_[i];
  // The first upgrade of a load clears the screen; later ones keep the lines already shown.
  if (rt_.screen().graphics_active()) rt_.screen().set_text_mode();
  rt_.screen().print("Writing Version 2 PLF for " + item.name + ".PLF", base::Eol::yes);
  base::PlfRecord upgraded = item.record;
  upgraded.disk_to_request = "NONE";
  base::write_plf(rt_.dos(), base::plf_path(item.name, ".plf"), upgraded);
}

}  // namespace desktop
