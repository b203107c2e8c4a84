#include "base/keyboard.h"
#include "base/screen_image.h"
#include "desktop/desktop.h"
#include "platform/pc/machine.h"

namespace desktop {

// Shown at every program start and again after a full restart; it stays on the screen while
// the items load.
Step Desktop::title_screen() {
  set_route(Route::not_cga);
  rt_.screen().set_graphics_mode();
  base::load_screen_image(rt_.dos(), rt_.machine().memory(), kTitleImage);
  rt_.screen().print_at(23, 1, kNotice, base::Eol::no);
  rt_.screen().print_at(23, 68, kVersion, base::Eol::no);

  std::string key = rt_.keyboard().poll_key();
  if (key == "x" || key == "X" || key == std::string(1, base::key::kEscape)) {
    s_->pointer.mark_absent();
    return s_->launcher.exit_to_dos();
  }
  return Step::restart_desktop;
}

}  // namespace desktop
