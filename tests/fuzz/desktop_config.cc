// Configuration files over arbitrary bytes: the desktop starts on the installation with the
// input as its TOLVA.CFG and runs for a while on the virtual clock, long enough for a short
// saver interval to pass. Whatever the file says, the run ends, the configuration is not
// rewritten behind the user's back, and nothing is written outside the drive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "platform/os/output.h"
#include "platform/os/temp_dir.h"
#include "tests/fuzz/installation_copy.h"

namespace fs = std::filesystem;

namespace {

const fs::path& scratch() { return fuzz::installation_copy("tolva-fuzz-cfg-"); }

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& base = scratch();
  fs::path root = base / "c";
  fs::path config_file = root / "TOLVACGA" / "TOLVA.CFG";
  std::string config(reinterpret_cast<const char*>(data), size);
  os::write_host_file(config_file, config);
  fs::remove(root / "TOLVACGA" / "TEMP.BAT");

  SystemOptions options;
  options.machine.virtual_clock = true;
  options.machine.start_time_of_day_us = int64_t(23) * 3600 * 1'000'000 + int64_t(59) * 60 * 1'000'000;
  options.machine.printer.file = base / "printer.txt";
  options.root = root;
  {
    System system(options);
    os::StringOutput quiet;
    headless::RunnerOptions runner_options;
    runner_options.errors = &quiet;
    runner_options.output_dir = base;
    runner_options.idle_budget = 200'000;
    headless::ScriptRunner runner(
        system.machine(), headless::parse_script("wait 75s\nkey Down\nwait 2s\nquit\n"), runner_options);
    try {
      runner.run([&] { system.boot(); });
    } catch (const std::runtime_error&) {
    }
  }

  check(os::read_host_file(config_file) == config);
  for (const auto& e : fs::directory_iterator(base)) {
    std::string name = e.path().filename().string();
    check(name == "c" || name == "printer.txt");
  }
  return 0;
}
