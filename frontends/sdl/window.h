#pragma once
#include <functional>
#include <iosfwd>

namespace pc {
class Machine;
}

namespace sdl {

// Opens the window, runs `boot` with the machine shown in it and returns when the machine
// powers off (EXIT at the top level, or the window closed). Throws std::runtime_error when no
// window can be made.
int run_window(pc::Machine& machine, const std::function<void()>& boot, std::ostream* trace);

}  // namespace sdl
