#include <exception>
#include <initializer_list>
#include <string>

#include "desktop/desktop.h"
#include "desktop/launch_batch.h"

namespace desktop {

void Desktop::set_route(Route route, std::string subject) {
  route_.set(route);
  route_subject_ = std::move(subject);
}

// Every screen is on the text screen from its top left corner and ends the program; none
// retries what failed.
void Desktop::error_screen(Route route) {
  // An error screen that fails itself has no route left to take: the program just ends.
  try {
    rt_.files().close_all();
    rt_.screen().set_text_mode();
    auto say = [&](std::initializer_list<std::string_view> lines) {
      for (std::string_view line : lines) rt_.screen().print(line, base::Eol::yes);
    };
    switch (route) {
      case Route::not_cga:
        say({"Tolva is only suitable for use under CGA", "Hercules users type the following:", "",
             "CD\\TOLVACGA", "DEL TOLVA.BAT", "COPY HERCULES.BAT TOLVA.BAT", "TOLVA", "",
             "This will enable emulation...."});
        break;
      case Route::software_error:
        say({"Software error - Please contact author if this persists"});
        break;
      case Route::item_list:
        say({"The file TOLVAFLS.DAT is missing or incorrect"});
        break;
      case Route::plf:
        say({"PLF file: " + route_subject_ + ".PLF contains a mistake or does not exist."});
        break;
      case Route::file_not_found:
        say({"A DOS error has occured - file not found", "most likely."});
        break;
    }
  } catch (const std::exception&) {
  }

  try {
    if (route == Route::not_cga) {
      // The starting batch file runs this after the desktop ends: nothing is launched.
      write_launch_batch(rt_.dos(), display_not_usable_batch());
      return;
    }
    rt_.screen().print("", base::Eol::yes);
    rt_.screen().print("Tap SPACE to exit", base::Eol::yes);
    rt_.keyboard().wait_key();
  } catch (const std::exception&) {
  }
}

}  // namespace desktop
