#pragma once
// A whole screen updater run in process: drive C: is a temporary folder holding the parts of the
// installation it needs (interpreter, stubs, frame command, graphics driver) and a fixture, the
// updater is started in a level directory, and a headless script types at it.
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "platform/dos/kernel.h"
#include "tests/support/temp_drive.h"

namespace screenbuild_test {

namespace fs = std::filesystem;

class UpdaterRun {
 public:
  explicit UpdaterRun(const std::string& fixture = "level")
      : root_dir_("tolva-screenbuild-"), root_(root_dir_.path()) {
    const fs::path install = fs::path(TOLVA_SOURCE_DIR) / "install";
    fs::create_directories(root_ / "TOLVACGA");
    fs::copy_file(install / "COMMAND.COM", root_ / "COMMAND.COM");
    for (const char* name : {"SCRNBLD.EXE", "FRAMEPNT.EXE", "BUILDSCR.BAT", "CGA.BGI"})
      fs::copy_file(install / "TOLVACGA" / name, root_ / "TOLVACGA" / name);
    fs::copy(fs::path(TOLVA_FIXTURES) / "screenbuild" / fixture, root_,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  // Starts the updater in `level` (a DOS directory) and plays the script; the runner's status.
  // `prepare` may set up the kernel first (write limits, protection).
  int run(const std::string& level, const std::string& script,
          const std::function<void(dos::Kernel&)>& prepare = {}) {
    SystemOptions options;
    options.machine.virtual_clock = true;
    options.machine.start_time_of_day_us = int64_t(12) * 3600 * 1'000'000;
    options.machine.printer.file = "/dev/null";
    options.root = root_;
    System system(options);
    if (prepare) prepare(system.dos());
    headless::RunnerOptions runner_options;
    runner_options.errors = &errors_;
    runner_options.trace = &trace_;
    runner_options.output_dir = root_;
    runner_options.script_dir = root_;
    headless::ScriptRunner runner(system.machine(), headless::parse_script(script), runner_options);
    return runner.run([&] {
      system.dos().change_directory(level);
      exit_code_ = system.dos().exec("C:\\TOLVACGA\\SCRNBLD.EXE", "");
    });
  }

  fs::path host(const std::string& relative) const { return root_ / relative; }
  std::string errors() const { return errors_.str(); }
  std::string trace() const { return trace_.str(); }
  int exit_code() const { return exit_code_; }

 private:
  support::TempDir root_dir_;
  fs::path root_;
  std::ostringstream errors_;
  std::ostringstream trace_;
  int exit_code_ = -1;
};

}  // namespace screenbuild_test
