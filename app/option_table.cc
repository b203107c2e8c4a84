/*
 * Holds the table of options that the command line and the configuration file share, with the
 * functions that put each value into Options. A source looks up a row, converts its input to the
 * row's ValueType and calls the row's apply function with the result. The setters check what the
 * type alone cannot, such as ranges and known words, and throw UsageError without naming the
 * option or its place; the caller adds those. Setters run in the order the values are given, so
 * for most settings a later value replaces an earlier one.
 */
#include "app/option_table.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "frontends/headless/script.h"

namespace {

// std::get throws if the value holds another type, so a row whose setter uses this must have a
// type that is delivered as a string: text, path or folder.
const std::string& text_of(const OptionValue& v) { return std::get<std::string>(v); }

// A count of decimal digits only: no sign, no blank, nothing after it.
std::optional<uint64_t> count_value(std::string_view text) {
  // Nineteen digits at most keep the sum below from overflowing: 9999999999999999999 still fits in
  // 64 bits, while twenty digits might not. Leading zeros count towards the limit.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + uint64_t(c - '0');
  }
  return n;
}

// Takes one KIND=N and fills the matching slot of the fault plan. "write=3" splits into "write"
// and 3. Without an equals sign there is no count, and the value is refused whatever its kind. The
// slot pointer lets the four kinds share the checks that follow.
void add_fault(Options& o, const OptionValue& v) {
  const std::string& value = text_of(v);
  dos::FaultPlan& plan = o.faults;
  size_t eq = value.find('=');
  std::string kind = value.substr(0, eq);
  std::optional<uint64_t> n = eq == std::string::npos ? std::nullopt : count_value(value.substr(eq + 1));
  std::optional<uint64_t>* slot = kind == "write"       ? &plan.write
                                  : kind == "create"    ? &plan.create
                                  : kind == "rename"    ? &plan.rename
                                  : kind == "disk-full" ? &plan.disk_full
                                                        : nullptr;
  // The Nth call counts from 1; a disk may be full from the start.
  if (!slot || !n || (*n == 0 && slot != &plan.disk_full))
    throw UsageError("needs write=N, create=N, rename=N (N from 1) or disk-full=BYTES, not \"" + value +
                     "\"");
  // Unlike most settings, a second value of the same kind is refused and does not replace the
  // first.
  if (*slot) throw UsageError(kind + " is given twice");
  *slot = n;
}

// Accepts "d", "D" and "D:" alike and stores D once, however often it is given. Whether such a
// drive exists is not checked here, because drives may still be added later; apply_config_file
// looks at that for the letters in the file.
void add_read_only(Options& o, const OptionValue& v) {
  for (const std::string& value : std::get<std::vector<std::string>>(v)) {
    std::string_view l = value;
    if (l.size() == 2 && l[1] == ':') l.remove_suffix(1);
    if (l.size() != 1 || !std::isalpha(static_cast<unsigned char>(l[0])))
      throw UsageError("needs a drive letter, not \"" + value + "\"");
    char letter = char(std::toupper(static_cast<unsigned char>(l[0])));
    if (std::find(o.read_only.begin(), o.read_only.end(), letter) == o.read_only.end())
      o.read_only.push_back(letter);
  }
}

// C= names drive C: as --root does; another letter given again takes the later folder.
void add_drive(Options& o, const OptionValue& v) {
  const DriveValue& d = std::get<DriveValue>(v);
  if (d.letter == 'C') {
    o.root = d.folder;
    return;
  }
  auto same =
      std::find_if(o.drives.begin(), o.drives.end(), [&](const auto& e) { return e.first == d.letter; });
  // Replacing in place keeps one entry for each letter and its position in the list. Drive C: is
  // not in this list, so code that searches it must treat C separately.
  if (same != o.drives.end())
    same->second = d.folder;
  else
    o.drives.emplace_back(d.letter, d.folder);
}

// The value is matched by pc::parse_machine_kind, while the list in the message is written out
// here and in the table's help text, so a new kind has to be added in each place.
void set_machine(Options& o, const OptionValue& v) {
  auto kind = pc::parse_machine_kind(text_of(v));
  if (!kind)
    throw UsageError("unknown machine \"" + text_of(v) +
                     "\" (cga, hercules, hercules+cga, leading-edge, ega)");
  o.machine = *kind;
}

void set_time(Options& o, const OptionValue& v) {
  try {
    // Only invalid_argument is translated into a usage message; any other exception passes
    // through.
    o.time_of_day_us = headless::parse_time_of_day(text_of(v));
  } catch (const std::invalid_argument&) {
    throw UsageError("needs HH:MM:SS or HH:MM:SS.hh, not \"" + text_of(v) + "\"");
  }
}

// One source names one printer: the later source's file or command replaces the earlier's.
void set_printer_file(Options& o, const OptionValue& v) {
  o.printer_file = text_of(v);
  o.printer_command.clear();
}

void set_printer_command(Options& o, const OptionValue& v) {
  o.printer_command = std::get<std::vector<std::string>>(v);
  // The configuration file can give an empty list, printer-command = [], which gets this far and
  // is refused here.
  if (o.printer_command.empty()) throw UsageError("needs a command");
  o.printer_file.reset();
}

constexpr int kLargestScale = 16;

void set_scale(Options& o, const OptionValue& v) {
  // The range is checked on the 64-bit value, before the narrowing to int: 4294967297 would
  // otherwise turn into 1 and pass.
  int64_t k = std::get<int64_t>(v);
  if (k < 1 || k > kLargestScale)
    throw UsageError("needs a whole number from 1 to " + std::to_string(kLargestScale) + ", not " +
                     std::to_string(k));
  o.window.scale = int(k);
}

// Looks the text up in a short list of words, comparing exactly and with case. The list for the
// message grows along the way, so it is complete only when no word has matched: an unknown filter
// is answered with "sharp, integer, nearest".
template <typename Enum, size_t N>
Enum choice(const OptionValue& v, const std::array<std::pair<std::string_view, Enum>, N>& words) {
  std::string list;
  for (const auto& [word, value] : words) {
    if (word == text_of(v)) return value;
    list += (list.empty() ? "" : ", ") + std::string(word);
  }
  throw UsageError("needs one of " + list + ", not \"" + text_of(v) + "\"");
}

void set_filter(Options& o, const OptionValue& v) {
  static constexpr std::array<std::pair<std::string_view, WindowFilter>, 3> words{
      {{"sharp", WindowFilter::sharp},
       {"integer", WindowFilter::integer},
       {"nearest", WindowFilter::nearest}}};
  o.window.filter = choice(v, words);
}

void set_monitor(Options& o, const OptionValue& v) {
  static constexpr std::array<std::pair<std::string_view, MonitorTint>, 4> words{
      {{"colour", MonitorTint::colour},
       {"white", MonitorTint::white},
       {"green", MonitorTint::green},
       {"amber", MonitorTint::amber}}};
  o.window.monitor = choice(v, words);
}

// Each row's type and its function belong together: the function must take out of the OptionValue
// what that type delivers, and flag rows ignore the value. The second field is the key in the
// configuration file where it differs from the option's name, as "drives" does from "drive".
// Lookups stop at the first match, so names and keys must stay unique.
constexpr auto kTable = std::to_array<OptionSpec>({
    {"headless", "", ValueType::flag, Where::command_line, "", "no window: run under a script (see --script)",
     [](Options& o, const OptionValue&) { o.headless = true; }},
    {"script", "", ValueType::text, Where::command_line, "FILE",
     "the headless script to run (\"-\" reads standard input); implies --headless",
     [](Options& o, const OptionValue& v) {
       o.script = text_of(v);
       o.headless = true;
     }},
    {"run", "", ValueType::text, Where::command_line, "\"LINE\"",
     "run COMMAND /C LINE instead of the starting batch file, then power off (headless without a "
     "script: what it prints goes to standard output, its exit code is tolva's)",
     [](Options& o, const OptionValue& v) { o.run_line = text_of(v); }},
    {"time", "", ValueType::text, Where::command_line, "HH:MM:SS[.hh]",
     "time of day at power-on (headless default 12:00:00)", set_time},
    {"trace", "", ValueType::path, Where::command_line, "FILE",
     "write one line per machine event (program start and exit, mode set, tone, command run)",
     [](Options& o, const OptionValue& v) { o.trace = text_of(v); }},
    {"fault", "", ValueType::text, Where::command_line, "write=N",
     "make the Nth write to a file fail (a write fault), counted from power-on across all drives; "
     "likewise --fault create=N (access denied), --fault rename=N (access denied) and --fault "
     "disk-full=BYTES (the disks are full after BYTES bytes written); may be repeated, one of each kind",
     add_fault},
    {"config", "", ValueType::path, Where::command_line, "FILE",
     "read the configuration from FILE instead of $XDG_CONFIG_HOME/tolva/tolva.toml",
     [](Options& o, const OptionValue& v) { o.config = text_of(v); }},
    {"no-config", "", ValueType::flag, Where::command_line, "", "read no configuration file",
     [](Options& o, const OptionValue&) { o.no_config = true; }},
    {"help", "", ValueType::flag, Where::command_line, "", "show this help and exit",
     [](Options& o, const OptionValue&) { o.help = true; }},
    {"version", "", ValueType::flag, Where::command_line, "", "show the version and exit",
     [](Options& o, const OptionValue&) { o.version = true; }},

    {"root", "", ValueType::folder, Where::both, "DIR",
     "the folder that is drive C: (default: the installation in $XDG_DATA_HOME/tolva/c, made on first start)",
     [](Options& o, const OptionValue& v) { o.root = text_of(v); }},
    {"drive", "drives", ValueType::drive, Where::both, "L=DIR",
     "map drive letter L to the folder DIR (may be repeated; in the file, a [drives] table)", add_drive},
    {"machine", "", ValueType::text, Where::both, "KIND",
     "cga (default), hercules, hercules+cga, leading-edge, ega", set_machine},
    {"mouse", "", ValueType::boolean, Where::both, "", "a machine with a mouse driver (default) or without",
     [](Options& o, const OptionValue& v) { o.mouse = std::get<bool>(v); }},
    {"read-only", "", ValueType::letter, Where::both, "L",
     "make drive L write-protected for DOS, the system's programs and DOSBox; host programs still write with "
     "your own rights (may be repeated)",
     add_read_only},
    {"printer-file", "", ValueType::path, Where::both, "FILE",
     "append PRN output to FILE (default $XDG_DATA_HOME/tolva/printer.txt)", set_printer_file},
    {"printer-command", "", ValueType::words, Where::both, "CMD",
     "feed each PRN job to the host command CMD (run without a shell)", set_printer_command},
    {"dosbox", "", ValueType::path, Where::both, "PATH",
     "the DOSBox that runs DOS programs (default: dosbox on the PATH)",
     [](Options& o, const OptionValue& v) { o.dosbox = text_of(v); }},
    {"scale", "", ValueType::number, Where::both, "K",
     "open the window at 640K x 480K (default: the largest that fits the screen)", set_scale},
    {"fullscreen", "", ValueType::boolean, Where::both, "", "start full screen (F11 toggles it)",
     [](Options& o, const OptionValue& v) { o.window.fullscreen = std::get<bool>(v); }},
    {"filter", "", ValueType::text, Where::both, "NAME",
     "how the window scales the picture: sharp (whole numbers, then smoothly; default), integer (whole "
     "numbers only, with a border), nearest",
     set_filter},
    {"monitor", "", ValueType::text, Where::both, "TINT", "colour (default), white, green or amber",
     set_monitor},
});

}  // namespace

// The table is static, so this span and the row pointers from the lookups below stay valid for the
// whole run. GivenOption relies on that when it keeps its spec.
std::span<const OptionSpec> option_table() { return kTable; }

const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& s : kTable)
    if (s.name == name) return &s;
  return nullptr;
}

// Searches by key and not by name: the file's "drives" finds the row that find_option knows as
// "drive". Rows meant only for the command line are found as well, and the caller has to check
// `where`.
const OptionSpec* find_file_key(std::string_view key) {
  for (const OptionSpec& s : kTable)
    if (s.key() == key) return &s;
  return nullptr;
}

// Looks for a printer file and a printer command given together, in whichever order. It recognises
// them by their setter, so both rows must go on using these named functions. Only the first index
// of each is kept, and the smaller one leads the pair: a command at 1 and a file at 4 give {1, 4}.
// The same option given twice is no contradiction.
std::optional<std::pair<size_t, size_t>> find_contradiction(const GivenOptions& given) {
  std::optional<size_t> file, command;
  for (size_t i = 0; i < given.size(); ++i) {
    if (given[i].spec->apply == set_printer_file) file = file.value_or(i);
    if (given[i].spec->apply == set_printer_command) command = command.value_or(i);
  }
  if (file && command) return std::pair{std::min(*file, *command), std::max(*file, *command)};
  return std::nullopt;
}
