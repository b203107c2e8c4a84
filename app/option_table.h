#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/options.h"

// The one list of tolva's options: the command line, the configuration file, --help and the
// manual page are all made from it, so an option is added in one place.

enum class ValueType {
  flag,     // command line only, no value: --headless
  boolean,  // --name and --no-name; true or false in the file
  text,     // any text but the empty one
  path,     // a file name; in the file, relative to the file's folder, ~/ at the start the home folder
  folder,   // a path that must name a folder
  number,   // a whole number
  words,    // a command split into words (no shell); in the file also a list of strings
  letter,   // a drive letter (repeatable); in the file also a list of them
  drive,    // L=DIR (repeatable); in the file a table of letters and folders
};

enum class Where { command_line, both };

// The value of one option as given, already in its type's form.
struct DriveValue {
  char letter;  // upper case
  std::filesystem::path folder;
};
using OptionValue = std::variant<bool, int64_t, std::string, std::vector<std::string>, DriveValue>;

struct OptionSpec {
  std::string_view name;      // --name on the command line, the key in the file
  std::string_view file_key;  // where the file's key differs from the name
  ValueType type;
  Where where;
  std::string_view placeholder;  // the value's name in the help: DIR, FILE
  std::string_view help;
  // Sets the option in `o`; throws UsageError with a message about the value alone.
  void (*apply)(Options& o, const OptionValue& value);

  std::string_view key() const { return file_key.empty() ? name : file_key; }
};

std::span<const OptionSpec> option_table();
const OptionSpec* find_option(std::string_view name);
const OptionSpec* find_file_key(std::string_view key);

// One option as one source gave it, in the order given; `line` is its line in a file.
struct GivenOption {
  const OptionSpec* spec;
  OptionValue value;
  int line = 0;
};
using GivenOptions = std::vector<GivenOption>;

// Two options of one source that contradict each other (a printer file and a printer command):
// the indices of the first such pair. Across sources the later one simply wins.
std::optional<std::pair<size_t, size_t>> find_contradiction(const GivenOptions& given);
