#include "base/screen_image.h"
#include "desktop/desktop.h"
#include "platform/pc/machine.h"

namespace desktop {

// Builds the menu screen of the current level from disk and runs the main loop. Nothing but
// the current directory and the files survives it.
Step Desktop::restart_desktop() {
  set_route(Route::software_error);
  rt_.screen().set_graphics_mode();
  s_->pointer.reset();
  s_->grid.clear();

  set_route(Route::item_list);
  rt_.files().close_all();
  s_->grid.load_item_list();

  for (int i = 1; i <= s_->grid.item_count(); ++i) {
    set_route(Route::plf, s_->grid.item(i).name);
    rt_.files().close_all();
    s_->grid.load_item(i);
  }

  // Records were rewritten in the new layout: begin anew at the title, reading them again.
  if (s_->grid.upgrade_count() > 0) {
    discard_state();
    return Step::title_screen;
  }

  set_route(Route::file_not_found);
  rt_.screen().clear_screen();
  base::load_screen_image(rt_.dos(), rt_.machine().memory(), kMenuScreen);
  if (s_->pointer.present()) {
    s_->pointer.show();
    // Presses made while the menu loaded are dropped.
    s_->pointer.presses();
    s_->pointer.presses();
  }
  s_->setup.read_config();

  set_route(Route::software_error);
  s_->grid.move_cursor_to(1, 1);
  s_->saver.note_activity();
  return main_loop();
}

void Desktop::discard_state() {
  s_.emplace(rt_, mouse_, star_random_);
  rt_.files().close_all();
}

}  // namespace desktop
