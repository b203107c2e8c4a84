#include "frontends/web/page.h"

#include <emscripten.h>

#include <sstream>
#include <string>

#include "frontends/headless/picture_files.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "frontends/web/page_host.h"
#include "platform/pc/machine.h"

EM_JS(void, page_machine_off, (), { Module.tolvaPage.machineOff(); });
EM_JS(void, page_script_done, (int status, const char* messages), {
  Module.tolvaPage.scriptDone(status, UTF8ToString(messages));
});

namespace web {

namespace {

// The machine the page shows, for the page's own questions about it.
const pc::Machine* shown_machine = nullptr;

struct Shown {
  explicit Shown(pc::Machine& machine) { shown_machine = &machine; }
  ~Shown() { shown_machine = nullptr; }
};

}  // namespace

int run_page(pc::Machine& machine, const std::function<void()>& boot, std::ostream* trace) {
  Shown shown(machine);
  PageHost host(machine, trace);
  machine.set_host(&host);
  struct Detach {
    pc::Machine& machine;
    ~Detach() { machine.set_host(nullptr); }
  } detach{machine};
  boot();
  page_machine_off();
  return 0;
}

int play_script(pc::Machine& machine, const std::function<void()>& boot, const std::string& script_text,
                const std::string& output_dir) {
  Shown shown(machine);
  std::ostringstream messages;
  int status = 2;
  try {
    headless::RunnerOptions options;
    options.output_dir = output_dir;
    options.script_dir = output_dir;
    options.errors = &messages;
    options.stall_seconds = 0;
    headless::ScriptRunner runner(machine, headless::parse_script(script_text), options);
    status = runner.run(boot);
  } catch (const headless::ScriptError& e) {
    messages << e.what() << "\n";
  }
  show_picture(machine);
  page_script_done(status, messages.str().c_str());
  return status;
}

}  // namespace web

// The picture as two colours, "WIDTH HEIGHT " and one 0 or 1 a pixel (1: ink), for the page's
// tests to compare with what the headless runner makes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_picture_ink() {
  static std::string text;
  text.clear();
  if (!web::shown_machine) return "";
  pc::Picture picture;
  web::shown_machine->active_adapter().render(picture, true);
  const headless::Bitmap bitmap = headless::to_bitmap(picture);
  text = std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + " ";
  for (uint8_t ink : bitmap.ink) text += ink ? '1' : '0';
  return text.c_str();
}
