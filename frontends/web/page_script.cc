/*
 * Plays a script through the headless runner, then gives the page the last picture, followed by
 * the status and the collected messages.
 */
#include "frontends/web/page_script.h"

#include <emscripten.h>

#include <string>

#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "frontends/web/page_host.h"
#include "platform/pc/machine.h"

// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, page_script_done, (int status, const char* messages), {
  Module.tolvaPage.scriptDone(status, UTF8ToString(messages));
});
// clang-format on

namespace web {

int play_script(pc::Machine& machine, const std::function<void()>& boot, const std::string& script_text,
                const std::string& output_dir) {
  os::StringOutput messages;
  // Stays 2 when parsing or running throws ScriptError, whose text then joins the runner's
  // messages.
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
    messages.line(e.what());
  }
  // Reached after a ScriptError too, so the page still gets a picture and an ending.
  show_picture(machine);
  page_script_done(status, messages.text().c_str());
  return status;
}

}  // namespace web
