#include "app/options.h"

#include <cctype>

#include "frontends/headless/script.h"
#include "platform/os/command_words.h"

namespace {

bool takes_value(std::string_view name) {
  return name == "--script" || name == "--root" || name == "--drive" || name == "--machine" ||
         name == "--time" || name == "--run" || name == "--trace" || name == "--printer-file" ||
         name == "--printer-command" || name == "--dosbox" || name == "--fault" || name == "--read-only";
}

std::filesystem::path path_value(std::string_view name, const std::string& value) {
  if (value.empty()) throw UsageError(std::string(name) + " needs a folder or file name");
  return std::filesystem::path(value);
}

// A count of decimal digits only: no sign, no blank, nothing after it.
std::optional<uint64_t> count_value(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + uint64_t(c - '0');
  }
  return n;
}

void add_fault(dos::FaultPlan& plan, const std::string& value) {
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
    throw UsageError("--fault needs write=N, create=N, rename=N (N from 1) or disk-full=BYTES, not \"" + value +
                     "\"");
  if (*slot) throw UsageError("--fault " + kind + " is given twice");
  *slot = n;
}

char drive_letter_value(const std::string& value) {
  std::string_view v = value;
  if (v.size() == 2 && v[1] == ':') v.remove_suffix(1);
  if (v.size() != 1 || !std::isalpha(static_cast<unsigned char>(v[0])))
    throw UsageError("--read-only needs a drive letter, not \"" + value + "\"");
  return char(std::toupper(static_cast<unsigned char>(v[0])));
}

}  // namespace

std::vector<std::string> split_command(std::string_view command) {
  std::optional<std::vector<std::string>> words = os::split_words(command);
  if (!words) throw UsageError("unclosed quote in the printer command");
  if (words->empty()) throw UsageError("--printer-command needs a command");
  return *words;
}

Options parse_options(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (takes_value(name)) {
      if (!value) {
        // An option in the place of the value means the value was forgotten.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) throw UsageError(name + " needs a value");
        value = args[++i];
      }
    } else if (value) {
      throw UsageError(name + " takes no value");
    }

    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--headless") {
      o.headless = true;
    } else if (name == "--no-mouse") {
      o.mouse = false;
    } else if (name == "--script") {
      if (value->empty()) throw UsageError("--script needs a file name");
      o.script = *value;
      o.headless = true;
    } else if (name == "--root") {
      o.root = path_value(name, *value);
    } else if (name == "--drive") {
      const std::string& v = *value;
      if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0])))
        throw UsageError("--drive needs L=DIR, a drive letter and a folder, not \"" + v + "\"");
      o.drives.emplace_back(char(std::toupper(static_cast<unsigned char>(v[0]))), std::filesystem::path(v.substr(2)));
    } else if (name == "--machine") {
      auto kind = pc::parse_machine_kind(*value);
      if (!kind)
        throw UsageError("unknown machine \"" + *value + "\" (cga, hercules, hercules+cga, leading-edge, ega)");
      o.machine = *kind;
    } else if (name == "--time") {
      try {
        o.time_of_day_us = headless::parse_time_of_day(*value);
      } catch (const std::invalid_argument&) {
        throw UsageError("--time needs HH:MM:SS or HH:MM:SS.hh, not \"" + *value + "\"");
      }
    } else if (name == "--run") {
      if (value->empty()) throw UsageError("--run needs a command line");
      o.run_line = *value;
    } else if (name == "--trace") {
      o.trace = path_value(name, *value);
    } else if (name == "--printer-file") {
      o.printer_file = path_value(name, *value);
    } else if (name == "--printer-command") {
      o.printer_command = split_command(*value);
    } else if (name == "--dosbox") {
      o.dosbox = path_value(name, *value);
    } else if (name == "--fault") {
      add_fault(o.faults, *value);
    } else if (name == "--read-only") {
      o.read_only.push_back(drive_letter_value(*value));
    } else {
      throw UsageError("unknown option \"" + name + "\"");
    }
  }
  if (o.printer_file && !o.printer_command.empty())
    throw UsageError("--printer-file and --printer-command cannot be used together");
  return o;
}

std::string usage_text() {
  return R"(Usage: tolva [OPTION]...
Runs the Tolva Desktop on a virtual PC, in a window or headless under a script.

  --headless             no window: run under a script (see --script)
  --script FILE          the headless script to run ("-" reads standard input)
  --root DIR             the folder that is drive C: (default: the installation in
                         $XDG_DATA_HOME/tolva/c, made on first start)
  --drive L=DIR          map drive letter L to the folder DIR (may be repeated)
  --machine KIND         cga (default), hercules, hercules+cga, leading-edge, ega
  --time HH:MM:SS[.hh]   time of day at power-on (headless default 12:00:00)
  --no-mouse             a machine without a mouse driver
  --run "LINE"           run COMMAND /C LINE instead of the starting batch file, then
                         power off
  --trace FILE           write one line per machine event (program start and exit,
                         mode set, tone, command run)
  --printer-file FILE    append PRN output to FILE (default $XDG_DATA_HOME/tolva/printer.txt)
  --printer-command CMD  feed each PRN job to the host command CMD (run without a shell)
  --dosbox PATH          the DOSBox that runs DOS programs (default: dosbox on the PATH)
  --fault write=N        make the Nth write to a file fail (a write fault), counted
                         from power-on across all drives; likewise --fault create=N
                         (access denied), --fault rename=N (access denied) and
                         --fault disk-full=BYTES (the disks are full after BYTES bytes
                         written); may be repeated, one of each kind
  --read-only L          make drive L write-protected (may be repeated)
  --help                 show this help

Exit status: 0 when all went well (headless: every expectation held), 1 when an
expectation failed or the machine stopped, 2 for a bad command line or setup.
)";
}
