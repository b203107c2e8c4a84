/*
 * Runs the machine in a window: SDL is started, the host is built and attached, then boot runs,
 * and leaving by return or exception undoes these steps in reverse.
 */
#include "frontends/sdl/window.h"

#include <SDL.h>

#include <iostream>
#include <ostream>
#include <stdexcept>
#include <string>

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

}  // namespace

int run_window(pc::Machine& machine, const std::function<void()>& boot, std::ostream* trace) {
  SdlSession session;
  WindowHost host(machine, trace);
  machine.set_host(&host);
  // Declared after host and so destroyed before it: the machine drops its pointer while the host
  // still exists.
  struct Detach {
    pc::Machine& machine;
    ~Detach() { machine.set_host(nullptr); }
  } detach{machine};
  try {
    boot();
  } catch (const pc::MachineHalted& h) {
    std::cerr << "tolva: the machine stopped: " << h.why << "\n";
    host.keep_until_closed();
    return 1;
  }
  return 0;
}

}  // namespace sdl
