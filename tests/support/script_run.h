#pragma once
// A whole program run in process under a headless script: the system over a drive C: folder,
// its virtual clock at noon, the printer to /dev/null, script output files beside the drive's
// files, the runner's failures and the machine's trace kept for the test to read.
#include <filesystem>
#include <functional>
#include <string>

#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "platform/dos/kernel.h"
#include "platform/os/output.h"
#include "platform/pc/machine.h"

namespace support {

class ScriptRun {
 public:
  // Changes the system's options before it is made (a --run line, a DOSBox) and the runner's.
  std::function<void(SystemOptions&)> configure_system;
  std::function<void(headless::RunnerOptions&)> configure_runner;

  // Plays `script` while `start` runs the program on the system; the runner's status.
  // `prepare` may set up the kernel first (protection, write limits, attributes); `after` sees
  // the machine once the script has ended.
  int run(const std::filesystem::path& root, const std::string& script,
          const std::function<void(System&)>& start, const std::function<void(dos::Kernel&)>& prepare = {},
          const std::function<void(pc::Machine&)>& after = {}) {
    SystemOptions options;
    options.machine.virtual_clock = true;
    options.machine.start_time_of_day_us = headless::kStartTimeOfDay_us;
    options.machine.printer.file = "/dev/null";
    options.root = root;
    if (configure_system) configure_system(options);
    System system(options);
    if (prepare) prepare(system.dos());
    headless::RunnerOptions runner_options;
    runner_options.errors = &errors_;
    runner_options.trace = &trace_;
    runner_options.output_dir = root;
    runner_options.script_dir = root;
    if (configure_runner) configure_runner(runner_options);
    headless::ScriptRunner runner(system.machine(), headless::parse_script(script), runner_options);
    const int status = runner.run([&] { start(system); });
    if (after) after(system.machine());
    return status;
  }

  std::string errors() const { return errors_.text(); }
  std::string trace() const { return trace_.text(); }

 private:
  os::StringOutput errors_;
  os::StringOutput trace_;
};

}  // namespace support
