#include "frontends/web/page.h"

#include <emscripten.h>

#include "frontends/web/page_host.h"
#include "platform/pc/machine.h"

// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, page_machine_off, (), { Module.tolvaPage.machineOff(); });
// clang-format on

namespace web {

int run_page(pc::Machine& machine, const std::function<void()>& boot, os::Output* trace) {
  PageHost host(machine, trace);
  machine.set_host(&host);
  struct Detach {
    pc::Machine& machine;
    ~Detach() { machine.set_host(nullptr); }
  } detach{machine};
  boot();
  host.stop();
  page_machine_off();
  return 0;
}

}  // namespace web
