#pragma once
// A whole screen updater run in process: drive C: is a temporary folder holding the parts of the
// installation it needs (interpreter, stubs, frame command, graphics driver) and a fixture, the
// updater is started in a level directory, and a headless script types at it.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/temp_dir.h"
#include "tests/support/script_run.h"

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
    return run_.run(
        root_, script,
        [&](System& system) {
          system.dos().change_directory(level);
          exit_code_ = system.dos().exec("C:\\TOLVACGA\\SCRNBLD.EXE", "");
        },
        prepare);
  }

  fs::path host(const std::string& relative) const { return root_ / relative; }
  std::string errors() const { return run_.errors(); }
  std::string trace() const { return run_.trace(); }
  int exit_code() const { return exit_code_; }

 private:
  os::TempDir root_dir_;
  fs::path root_;
  support::ScriptRun run_;
  int exit_code_ = -1;
};

}  // namespace screenbuild_test
