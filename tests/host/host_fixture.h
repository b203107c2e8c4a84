#pragma once
// The whole system (machine, programs, DOS, the host programs' runner) over a temporary drive C:
// holding COMMAND.COM, booted under the headless runner; the text screen it ended with stays
// for the test to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/os/temp_dir.h"
#include "platform/pc/address.h"
#include "tests/support/processes.h"
#include "tests/support/script_run.h"

class HostRun : public ::testing::Test {
 protected:
  HostRun() {
    std::filesystem::copy_file(std::filesystem::path(TOLVA_SOURCE_DIR) / "install" / "COMMAND.COM",
                               root / "COMMAND.COM");
  }

  void write(const std::string& name, std::string_view bytes) { os::write_host_file(root / name, bytes); }
  std::string read(const std::string& name) { return os::read_host_file(root / name); }

  // Boots the system (the prompt, or `run_line` as --run does) under `script`.
  int run(const std::string& script, std::optional<std::string> run_line = {},
          std::optional<std::filesystem::path> dosbox = {}) {
    support::ScriptRun run;
    run.configure_system = [&](SystemOptions& o) {
      o.run_line = run_line;
      o.host.dosbox = dosbox;
      if (options) options(o);
    };
    run.configure_runner = [&](headless::RunnerOptions& o) { o.stall_seconds = stall_seconds; };
    int status = run.run(
        root, script, [](System& system) { system.boot(); }, {},
        [&](pc::Machine& machine) {
          text_screen_.clear();
          for (uint16_t at = 0; at < 4000; ++at)
            text_screen_ += char(machine.memory().read8(pc::linear(pc::kCgaSegment, at)));
        });
    errors = run.errors();
    return status;
  }

  // One row of the text screen the run ended with, trailing blanks dropped.
  std::string row(int r) {
    std::string s;
    for (int col = 0; col < 80; ++col) s += text_screen_.at(size_t(r * 80 + col) * 2);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  uint8_t attribute(int r, int c) { return uint8_t(text_screen_.at(size_t(r * 80 + c) * 2 + 1)); }
  std::string screen() {
    std::string s;
    for (int r = 0; r < 25; ++r) s += row(r) + "\n";
    return s;
  }

  // Further options of the system (drives, protection).
  std::function<void(SystemOptions&)> options;
  os::TempDir drive{"tolva-host-"};
  std::filesystem::path root = drive.path();
  std::string errors;
  int stall_seconds = 20;

 private:
  std::string text_screen_;
};
