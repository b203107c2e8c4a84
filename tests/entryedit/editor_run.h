#pragma once
// A whole PLF editor run in process: drive C: is a temporary folder holding the parts of the
// installation the editor needs (interpreter, the editor's and iconscan's stubs, the records'
// and icons' folders), the editor is started in \TOLVACGA and a headless script types at it.
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "platform/dos/kernel.h"
#include "platform/pc/machine.h"
#include "tests/support/temp_drive.h"

namespace entryedit_test {

namespace fs = std::filesystem;

class EditorRun {
 public:
  EditorRun() : root_dir_("tolva-entryedit-"), root_(root_dir_.path()) {
    const fs::path install = fs::path(TOLVA_SOURCE_DIR) / "install";
    fs::create_directories(root_ / "TOLVACGA" / "PLF");
    fs::create_directories(root_ / "TOLVACGA" / "ICONS");
    fs::copy_file(install / "COMMAND.COM", root_ / "COMMAND.COM");
    for (const char* name : {"ENTRYEDT.EXE", "ICONSCAN.EXE"})
      fs::copy_file(install / "TOLVACGA" / name, root_ / "TOLVACGA" / name);
  }

  void write(const std::string& relative, std::string_view bytes) const {
    support::write_host_file(root_ / relative, bytes);
  }
  std::string read(const std::string& relative) const { return support::read_host_file(root_ / relative); }
  fs::path host(const std::string& relative) const { return root_ / relative; }

  // Starts the editor and plays the script; the runner's status. `prepare` may set up the
  // kernel first (protection, write limits, attributes); `after` sees the machine when the
  // script has ended.
  int run(const std::string& script, const std::function<void(dos::Kernel&)>& prepare = {},
          const std::function<void(pc::Machine&)>& after = {}) {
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
    const int status = runner.run([&] {
      system.dos().set_current_drive('C');
      system.dos().change_directory("\\TOLVACGA");
      exit_code_ = system.dos().exec("C:\\TOLVACGA\\ENTRYEDT.EXE", "");
    });
    if (after) after(system.machine());
    return status;
  }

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

}  // namespace entryedit_test
