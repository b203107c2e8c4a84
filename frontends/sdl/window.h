#pragma once
#include <functional>

#include "frontends/sdl/scaler.h"
#include "platform/os/output.h"

namespace pc {
class Machine;
}

namespace sdl {

// Opens the window as `options` ask, runs `boot` with the machine shown in it and returns when the machine
// powers off (EXIT at the top level, or the window closed). Throws std::runtime_error when no
// window can be made.
int run_window(pc::Machine& machine, const std::function<void()>& boot, os::Output* trace,
               const WindowOptions& options);
inline int run_window(pc::Machine& machine, const std::function<void()>& boot, os::Output* trace) {
  return run_window(machine, boot, trace, WindowOptions{});
}

}  // namespace sdl
