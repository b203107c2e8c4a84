#pragma once
#include <functional>
#include <string>

namespace pc {
class Machine;
}

namespace web {

// Plays a headless script (the runner's language) against the machine on its virtual clock,
// shows the last picture, and hands the page the exit status and the runner's messages.
// Screenshots and dumps go to `output_dir`.
int play_script(pc::Machine& machine, const std::function<void()>& boot, const std::string& script_text,
                const std::string& output_dir);

}  // namespace web
