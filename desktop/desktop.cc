/*
 * Runs the desktop as a chain of steps, each returning the next, until one returns the end step or
 * an exception leads to the current route's error screen.
 */
#include "desktop/desktop.h"

#include <exception>
#include <memory>

namespace desktop {

// The state comes last because it is handed the runtime, mouse and star sequence.
Desktop::Desktop(const dos::ProgramStart& start) : rt_(start) { s_.emplace(rt_, mouse_, star_random_); }

int Desktop::run() {
  try {
    Step next = Step::title_screen;
    while (next != Step::end) {
      switch (next) {
        case Step::title_screen:
          next = title_screen();
          break;
        case Step::restart_desktop:
          next = restart_desktop();
          break;
        case Step::end:
          break;
      }
    }
  } catch (const std::exception& failure) {
    // Every route ends the program; which failure it was does not change the screen.
    error_screen(route_.current());
  }
  // Reached after a failure too, since error_screen swallows standard exceptions; the result is 0
  // either way.
  rt_.files().close_all();
  return 0;
}

void register_program(dos::ProgramTable& programs) {
  programs.add("desktop", [](const dos::ProgramStart& start) { return std::make_unique<Desktop>(start); });
}

}  // namespace desktop
