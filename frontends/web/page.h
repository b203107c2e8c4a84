#pragma once
#include <functional>
#include <string>

#include "platform/os/output.h"

namespace pc {
class Machine;
}

namespace web {

// Runs `boot` with the machine shown in the page and returns when the machine powers off
// (EXIT at the top level). The page tells the user the machine is off.
int run_page(pc::Machine& machine, const std::function<void()>& boot, os::Output* trace);

// Plays a headless script (the runner's language) against the machine on its virtual clock,
// shows the last picture, and hands the page the exit status and the runner's messages.
// Screenshots and dumps go to `output_dir`.
int play_script(pc::Machine& machine, const std::function<void()>& boot, const std::string& script_text,
                const std::string& output_dir);

}  // namespace web
