#pragma once
// A whole PLF editor run in process: drive C: is a temporary folder holding the parts of the
// installation the editor needs (interpreter, the editor's and iconscan's stubs, the records'
// and icons' folders), the editor is started in \TOLVACGA and a headless script types at it.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/temp_dir.h"
#include "tests/support/script_run.h"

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
    os::write_host_file(root_ / relative, bytes);
  }
  std::string read(const std::string& relative) const { return os::read_host_file(root_ / relative); }
  fs::path host(const std::string& relative) const { return root_ / relative; }

  // Starts the editor in \TOLVACGA and plays the script; the runner's status (see
  // support::ScriptRun for the hooks).
  int run(const std::string& script, const std::function<void(dos::Kernel&)>& prepare = {},
          const std::function<void(pc::Machine&)>& after = {}) {
    return run_.run(
        root_, script,
        [&](System& system) {
          system.dos().set_current_drive('C');
          system.dos().change_directory("\\TOLVACGA");
          exit_code_ = system.dos().exec("C:\\TOLVACGA\\ENTRYEDT.EXE", "");
        },
        prepare, after);
  }

  std::string errors() const { return run_.errors(); }
  std::string trace() const { return run_.trace(); }
  int exit_code() const { return exit_code_; }

 private:
  os::TempDir root_dir_;
  fs::path root_;
  support::ScriptRun run_;
  int exit_code_ = -1;
};

}  // namespace entryedit_test
