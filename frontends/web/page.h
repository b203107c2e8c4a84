#pragma once
#include <functional>

#include "platform/os/output.h"

namespace pc {
class Machine;
}

namespace web {

// Runs `boot` with the machine shown in the page and returns when the machine powers off
// (EXIT at the top level). The page tells the user the machine is off.
int run_page(pc::Machine& machine, const std::function<void()>& boot, os::Output* trace);

}  // namespace web
