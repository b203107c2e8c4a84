// The level's menu screen: the frame painted by the frame command, every item's icon at its
// PLF position, the status box, all saved as the screen image of the level.
#include "base/plf.h"
#include "base/screen_image.h"
#include "platform/dos/error.h"
#include "platform/pc/machine.h"
#include "screenbuild/screen_build.h"

namespace screenbuild {

void ScreenBuild::assemble_screen() {
  set_route(Route::internal_error);
  rt_.screen().set_graphics_mode();
  rt_.screen().clear_screen();
  // A frame command that cannot be found is the interpreter's to report; assembly goes on.
  rt_.run_command(kFrameCommand);
  // The icons can only be drawn on the graphics screen the frame was painted on.
  if (!rt_.screen().graphics_active())
    throw dos::Error(dos::Err::illegal_function_call, "The frame command left the graphics screen");
  positions_ = PositionTables::set_up();

  set_route(Route::item_list);
  list_ = base::read_item_list(rt_.dos());
  for (int n = 1; n <= list_.loaded(); ++n) {
    set_route(Route::plf, list_.entry(n));
    base::PlfRecord plf = base::read_plf_first_eight(rt_.dos(), base::plf_path(list_.entry(n), ".plf"));
    set_route(Route::icon, plf.icon_name);
    read_icon_file(rt_.dos(), plf.icon_name, icon_pixels_);
    draw_icon(rt_.graphics(), positions_, icon_pixels_, base::numeric_value(plf.position_x),
              base::numeric_value(plf.position_y));
  }
  draw_status_box(rt_.graphics());

  set_route(Route::write_failure);
  base::save_screen_image(rt_.dos(), rt_.machine().memory(), kScreenFile);
  rt_.screen().set_text_mode();
  rt_.end_program();
}

}  // namespace screenbuild
