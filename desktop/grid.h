#pragma once
#include <array>
#include <utility>

#include "base/runtime.h"
#include "desktop/item.h"
#include "desktop/one_based.h"
#include "desktop/pointer.h"
#include "desktop/token.h"

namespace desktop {

// The icon grid of the menu level shown: its items as read from disk and the cell each stands
// in, the cells' edges on the screen, and the cursor box on one cell.
class Grid {
 public:
  static constexpr int kColumns = 9;  // grid columns 1..9, index 0 never shown
  static constexpr int kRows = 5;     // grid rows 1..5
  static constexpr int kItems = 50;

  Grid(base::Runtime& rt, Pointer& pointer);

  // The level's items: the item list of the current directory, then each record; a record of
  // the old layout is rewritten and counted.
  void clear();
  void load_item_list();
  void load_item(int i);
  int item_count() const { return item_count_; }
  int upgrade_count() const { return upgrade_count_; }
  // Item 0 is what an empty cell refers to: every field empty.
  const Item& item(int i) const { return items_.at(size_t(i)); }
  // The item number placed in cell (x, y), 0 for none; columns and rows from 0 (the cells that
  // cannot be reached) to kColumns and kRows.
  int item_at(int x, int y) const { return item_grid_.at(size_t(x)).at(size_t(y)); }

  // The left edge of grid column 1..9 (and of the column after the last), the top of row 1..5.
  int cell_x(int i) const { return cell_x_[i]; }
  int cell_y(int j) const { return cell_y_[j]; }
  // The cell (column, row) whose icon area holds the point; 0 for a column or row it misses.
  std::pair<int, int> cell_under(int x, int y) const;

  int cursor_x() const { return cursor_x_; }
  int cursor_y() const { return cursor_y_; }
  int cursor_item() const { return item_at(cursor_x_, cursor_y_); }
  void move_cursor_to(int x, int y) {
    cursor_x_ = x;
    cursor_y_ = y;
  }
  // A cursor key: whether the cursor moved (its box is erased first, the caller draws it).
  bool move_cursor(Token token);
  void draw_cursor_box();
  void erase_cursor_box();

 private:
  void upgrade_plf(int i);
  bool down_allowed() const;
  void move_left();
  void move_right();

  base::Runtime& rt_;
  Pointer& pointer_;
  int item_count_ = 0;
  int upgrade_count_ = 0;
  std::array<Item, kItems + 1> items_;
  std::array<std::array<int, kRows + 1>, kColumns + 1> item_grid_{};
  OneBased<int, kColumns + 1> cell_x_;
  OneBased<int, kRows> cell_y_;
  int cursor_x_ = 1;
  int cursor_y_ = 1;
};

}  // namespace desktop
