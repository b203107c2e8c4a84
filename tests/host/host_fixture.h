#pragma once
// The whole system (machine, programs, DOS, the host programs' runner) over a temporary drive C:
// holding COMMAND.COM, played by the headless runner; the machine stays for the test to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "platform/pc/address.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/processes.h"
#include "tests/support/temp_drive.h"

class HostRun : public ::testing::Test {
 protected:
  HostRun() {
    std::filesystem::copy_file(std::filesystem::path(TOLVA_SOURCE_DIR) / "install" / "COMMAND.COM",
                               root / "COMMAND.COM");
  }

  void write(const std::string& name, std::string_view bytes) {
    support::write_host_file(root / name, bytes);
  }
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

  support::TempDir drive{"tolva-host-"};
  std::filesystem::path root = drive.path();
  std::ostringstream errors;
  std::unique_ptr<System> system;
  int stall_seconds = 20;
};
