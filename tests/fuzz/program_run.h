#pragma once
// A whole run of the system for the whole-run targets: the machine on the virtual clock from
// noon, with the target's host feeding its keys, until the machine is off.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/programs/system.h"
#include "platform/pc/host.h"

namespace fuzz {

// Without `run_line` the installation's starting batch file runs.
inline void run_program(const std::filesystem::path& root, const std::optional<std::string>& run_line,
                        pc::Host& host, const std::filesystem::path& printer = "/dev/null") {
  SystemOptions options;
  options.machine.virtual_clock = true;
  options.machine.start_time_of_day_us = int64_t(12) * 3600 * 1'000'000;
  options.machine.printer.file = printer;
  options.root = root;
  options.run_line = run_line;
  System system(options);
  system.machine().set_host(&host);
  try {
    system.boot();
  } catch (const std::runtime_error&) {
    // a drive the machine cannot start from; the target's checks after the run still hold
  }
  system.machine().set_host(nullptr);
}

}  // namespace fuzz
