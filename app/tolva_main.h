#pragma once
#include <functional>

#include "app/window_settings.h"
#include "platform/os/output.h"

namespace pc {
class Machine;
}

// A frontend that shows the machine in a window as `settings` ask: runs `boot` there and
// returns tolva's exit status when the machine powers off.
using WindowFrontend = int (*)(pc::Machine& machine, const std::function<void()>& boot, os::Output* trace,
                               const WindowSettings& settings);

// The window's executable, found beside tolva's own.
inline constexpr const char* kWindowProgram = "tolva-window";
// The import of the host's applications (`tolva import`), found beside tolva's own.
inline constexpr const char* kImportProgram = "tolva-import";

// All of tolva: the options, drive C: (and its first-run copy), the machine, and the headless
// runner or the window. Without a window frontend, a window run is handed over to the window's
// executable with the same arguments.
int tolva_main(int argc, char** argv, WindowFrontend window);
