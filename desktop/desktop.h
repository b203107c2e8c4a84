#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/error_route.h"
#include "base/mouse.h"
#include "base/runtime.h"
#include "desktop/star_field.h"
#include "desktop/state.h"
#include "desktop/step.h"
#include "platform/dos/program.h"

namespace desktop {

// The fatal error screens; the route in force names the one a failure ends on.
enum class Route { not_cga, software_error, item_list, plf, file_not_found };

// What a mouse press came to (click_result).
enum ClickResult { kNothing = 0, kSameCell = 1, kMenuWord = 2 };

// The desktop: title screen, menu rebuild, the main loop with the mouse's regions, and the
// error screens; the run's concerns (grid, clock, saver, dialogs, launching, setup, help) are
// the parts of its State.
class Desktop : public dos::Program {
 public:
  explicit Desktop(const dos::ProgramStart& start);
  int run() override;

  // For tests and measurements: the state of the run so far.
  const State& state() const { return *s_; }

  static constexpr std::string_view kTitleImage = "\\tolvacga\\Tolvatit.tle";
  static constexpr std::string_view kMenuScreen = "tlvscr.tlv";
  static constexpr std::string_view kVersion = "Version 2.10";
  // The title is gone as soon as the menu is read, so the notice promises nothing to do there.
  static constexpr std::string_view kNotice = "Tolva Desktop for the virtual PC - loading the menu";

 private:
  // title.cc
  Step title_screen();

  // restart.cc
  Step restart_desktop();
  void discard_state();

  // main_loop.cc
  Step main_loop();

  // mouse.cc
  std::optional<Step> handle_mouse_press();

  // errors.cc
  void set_route(Route route, std::string subject = {});
  void error_screen(Route route);

  base::Runtime rt_;
  base::Mouse mouse_{rt_.machine()};
  base::ErrorRoute<Route> route_{Route::not_cga};
  std::string route_subject_;  // the item name the PLF error screen names
  StarRandom star_random_;     // one sequence for the whole program start, across rebuilds
  std::optional<State> s_;
};

void register_program(dos::ProgramTable& programs);

}  // namespace desktop
