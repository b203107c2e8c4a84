#pragma once
// The whole system (machine, programs, DOS, the host programs' runner) over a temporary drive C:
// holding COMMAND.COM, played by the headless runner; the machine stays for the test to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "platform/pc/address.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/temp_drive.h"

class HostRun : public ::testing::Test {
 protected:
  HostRun() {
    std::filesystem::copy_file(std::filesystem::path(TOLVA_SOURCE_DIR) / "install" / "COMMAND.COM",
                               root / "COMMAND.COM");
  }

  void write(const std::string& name, std::string_view bytes) { support::write_host_file(root / name, bytes); }
  std::string read(const std::string& name) { return support::read_host_file(root / name); }

  int run(const std::string& script, std::optional<std::string> run_line = {},
          std::optional<std::filesystem::path> dosbox = {}) {
    SystemOptions o;
    o.machine.virtual_clock = true;
    o.machine.start_time_of_day_us = int64_t(12) * 3600 * 1'000'000;
    o.machine.printer.file = "/dev/null";
    o.root = root;
    o.run_line = std::move(run_line);
    o.host.dosbox = std::move(dosbox);
    system = std::make_unique<System>(o);
    headless::RunnerOptions options;
    options.errors = &errors;
    options.output_dir = root;
    options.script_dir = root;
    options.stall_seconds = stall_seconds;
    headless::ScriptRunner runner(system->machine(), headless::parse_script(script), options);
    return runner.run([&] { system->boot(); });
  }

  std::string row(int r) { return support::text_row(system->machine(), r); }
  std::string screen() {
    std::string s;
    for (int r = 0; r < 25; ++r) s += row(r) + "\n";
    return s;
  }
  uint8_t attribute(int r, int c) {
    return system->machine().memory().read8(pc::linear(pc::kCgaSegment, uint16_t((r * 80 + c) * 2 + 1)));
  }
  // Whether the process is still there a second after it was killed (a zombie waiting for a
  // reaper that never comes counts as gone).
  static bool alive(int pid) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
      std::string stat = support::read_host_file("/proc/" + std::to_string(pid) + "/stat");
      size_t close = stat.rfind(')');
      if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') return false;
      if (std::chrono::steady_clock::now() > deadline) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  support::TempDir drive{"tolva-host-"};
  std::filesystem::path root = drive.path();
  std::ostringstream errors;
  std::unique_ptr<System> system;
  int stall_seconds = 20;
};
