#include "screenbuild/screen_build.h"

#include <exception>
#include <memory>

namespace screenbuild {

ScreenBuild::ScreenBuild(const dos::ProgramStart& start) : rt_(start) {}

int ScreenBuild::run() {
  try {
    set_route(Route::internal_error);
    rt_.screen().set_graphics_mode();
    // A start from the desktop finds its menu screen showing; the editor starts on a clean one.
    rt_.screen().clear_screen();
    set_route(Route::item_list);
    list_ = base::read_item_list(rt_.dos());
    set_route(Route::internal_error);
    draw_panel();
    list_editor();
    assemble_screen();
  } catch (const std::exception& failure) {
    report(route_.current(), base::error_number(failure));
  }
  return 0;
}

void register_program(dos::ProgramTable& programs) {
  programs.add("screenbuild",
               [](const dos::ProgramStart& start) { return std::make_unique<ScreenBuild>(start); });
}

}  // namespace screenbuild
