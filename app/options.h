#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/window_settings.h"
#include "platform/dos/fault_plan.h"
#include "platform/pc/machine.h"

// What tolva is told to do: the configuration file first, then the command line over it.
struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<std::string> script;  // "-" reads the script from standard input
  std::optional<std::filesystem::path> root;
  std::vector<std::pair<char, std::filesystem::path>> drives;  // one per letter, never C
  pc::MachineKind machine = pc::MachineKind::cga;
  std::optional<int64_t> time_of_day_us;
  bool mouse = true;
  std::optional<std::string> run_line;
  std::optional<std::filesystem::path> trace;
  std::optional<std::filesystem::path> printer_file;
  std::vector<std::string> printer_command;
  std::optional<std::filesystem::path> dosbox;
  dos::FaultPlan faults;        // --fault KIND=N
  std::vector<char> read_only;  // --read-only L: upper-case letters
  WindowSettings window;
  std::optional<std::filesystem::path> config;  // --config FILE
  bool no_config = false;
};

// A command line tolva cannot use; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A configuration file tolva cannot use: the message names the file, the line and the key.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command line alone, over the defaults. Accepts "--name VALUE" and "--name=VALUE".
Options parse_options(const std::vector<std::string>& args);

// The whole start: the configuration file (the one --config names, else `default_config` when
// that file exists; none with --no-config), then the command line over it. Throws UsageError
// or ConfigError.
Options read_options(const std::vector<std::string>& args,
                     const std::optional<std::filesystem::path>& default_config);

std::string usage_text();
std::string version_text();

// Splits a command into its words without a shell: blanks separate words, and single or double
// quotes keep blanks inside one. Throws UsageError for an unclosed quote or an empty command.
std::vector<std::string> split_command(std::string_view command);
