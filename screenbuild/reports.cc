// The error routes' reports: a cleared text screen, the route's lines, "Tap SPACE to exit",
// any key, the end of the program.
#include <exception>
#include <string>
#include <vector>

#include "screenbuild/screen_build.h"

namespace screenbuild {

namespace {

constexpr const char* kTitle = "Tolva Screen Assembler";

std::vector<std::string> report_lines(Route route, const std::string& subject, int error_number) {
  switch (route) {
    case Route::internal_error:
      return {kTitle, "",
              "Internal error (" + base::console_number(base::Number(error_number)) +
                  ") - Please contact author if this persists"};
    case Route::item_list:
      return {kTitle, "", "The file TOLVAFLS.DAT is missing or incorrect"};
    case Route::plf:
      return {kTitle, "", "PLF file: " + subject + ".PLF contains a mistake or does not exist."};
    case Route::icon:
      return {kTitle, "", "Icon file: " + subject + " does not exist."};
    case Route::write_failure:
      return {"A DOS error has occured - insufficient", "space or disk write protected, most likely."};
  }
  return {};
}

}  // namespace

void ScreenBuild::set_route(Route route, std::string subject) {
  route_.set(route);
  route_subject_ = std::move(subject);
}

void ScreenBuild::report(Route route, int error_number) {
  try {
    base::Screen& screen = rt_.screen();
    screen.set_text_mode();
    for (const std::string& line : report_lines(route, route_subject_, error_number))
      screen.print(line, base::Eol::yes);
    screen.print("", base::Eol::yes);
    screen.print("Tap SPACE to exit", base::Eol::no);
    rt_.keyboard().wait_key();
  } catch (const std::exception&) {
    // A screen or keyboard that fails during the report leaves nothing further to tell.
  }
  rt_.end_program();
}

}  // namespace screenbuild
