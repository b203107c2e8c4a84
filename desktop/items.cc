#include "base/item_list.h"
#include "base/numbers.h"
#include "base/plf.h"
#include "base/screen_image.h"
#include "desktop/desktop.h"
#include "platform/pc/machine.h"

namespace desktop {

// The item list of the current directory, which is the menu level shown. A count above the 50
// entries of the table is an item-list failure (the reader refuses it).
void Desktop::load_item_list() {
  base::ItemList list = base::read_item_list(rt_.dos(), base::kItemListFile);
  s_->item_count = list.loaded();
  for (int k = 1; k <= s_->item_count; ++k) s_->items[k].name = list.entry(k);
}

// Records always come from \tolvacga\plf, whatever the level. A record of the old eight-field
// layout is rewritten at once; its item is placed all the same.
void Desktop::load_item(int i) {
  Item& item = s_->items[i];
  base::PlfRead read = base::read_plf_any(rt_.dos(), base::plf_path(item.name, ".plf"));
  item.record = std::move(read.record);
  if (read.version == base::PlfVersion::v1) {
    ++s_->upgrade_count;
    upgrade_plf(i);
  }

  int x = base::round_half_even(base::numeric_value(item.record.position_x));
  int y = base::round_half_even(base::numeric_value(item.record.position_y));
  // A position the grid cannot hold is not placed: the item cannot be reached, as one in
  // column or row 0 cannot.
  if (x < 0 || x > State::kGridColumns || y < 0 || y > State::kGridRows) return;
  s_->item_grid[x][y] = i;
}

void Desktop::upgrade_plf(int i) {
  Item& item = s_->items[i];
  // The first upgrade of a load clears the screen; later ones keep the lines already shown.
  if (rt_.screen().graphics_active()) rt_.screen().set_text_mode();
  rt_.screen().print("Writing Version 2 PLF for " + item.name + ".PLF", base::Eol::yes);
  base::PlfRecord upgraded = item.record;
  upgraded.disk_to_request = "NONE";
  base::write_plf(rt_.dos(), base::plf_path(item.name, ".plf"), upgraded);
}

void Desktop::load_menu_screen() { base::load_screen_image(rt_.dos(), rt_.machine().memory(), kMenuScreen); }

}  // namespace desktop
