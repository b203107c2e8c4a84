#pragma once
#include <iosfwd>

class System;

namespace sdl {

// Opens the window, boots the system in it and returns when the machine powers off (EXIT at
// the top level, or the window closed). Throws std::runtime_error when no window can be made.
int run_window(System& system, std::ostream* trace);

}  // namespace sdl
