#include "frontends/sdl/window.h"

#include <SDL.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "frontends/sdl/window_host.h"
#include "platform/pc/host.h"
#include "platform/pc/machine.h"

namespace sdl {

namespace {

struct SdlSession {
  SdlSession() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
  }
  ~SdlSession() { SDL_Quit(); }
};

// SDL falls back to a driver that shows nothing when the host has no display, and a window
// that nobody can see would run for ever; such a driver counts only when it was asked for.
bool display_usable() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  std::string_view d(driver);
  if (d != "offscreen" && d != "dummy") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked && d == asked;
}

constexpr int kExitSetup = 2;

int no_display(const std::string& why) {
  os::standard_error().line("tolva: no display to open the window on (" + why +
                            "); use --headless --script FILE to run without a window");
  return kExitSetup;
}

}  // namespace

int run_window(pc::Machine& machine, const std::function<void()>& boot, os::Output* trace,
               const WindowOptions& options) {
  std::optional<SdlSession> session;
  try {
    session.emplace();
  } catch (const std::runtime_error& e) {
    return no_display(e.what());
  }
  if (!display_usable()) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return no_display(std::string("SDL's video driver is ") + (driver ? driver : "none"));
  }
  WindowHost host(machine, trace, options);
  machine.set_host(&host);
  struct Detach {
    pc::Machine& machine;
    ~Detach() { machine.set_host(nullptr); }
  } detach{machine};
  try {
    boot();
  } catch (const pc::MachineHalted& h) {
    os::standard_error().line(std::string("tolva: the machine stopped: ") + h.why);
    host.keep_until_closed();
    return 1;
  }
  return 0;
}

}  // namespace sdl
