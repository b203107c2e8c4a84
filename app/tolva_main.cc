#include "app/tolva_main.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/options.h"
#include "app/programs/installation.h"
#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "platform/os/process.h"
#include "platform/os/termination.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// The headless clock starts here unless --time says otherwise, so scripts see one fixed time.
constexpr int64_t kHeadlessStartTime_us = int64_t(12) * 3600 * 1'000'000;

int usage_error(const std::string& message) {
  std::cerr << "tolva: " << message << "\nTry 'tolva --help'.\n";
  return kExitUsage;
}

int setup_error(const std::string& message) {
  std::cerr << "tolva: " << message << "\n";
  return kExitUsage;
}

bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The window lives in its own executable beside this one, so that a headless run never loads
// the window's libraries. Returns only when it cannot be started.
int hand_over_to_window(char** argv) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return setup_error("cannot find the window program: " + ec.message());
  fs::path window = self.parent_path() / kWindowProgram;
  std::string path = window.string();
  std::vector<char*> args{path.data()};
  for (char** a = argv + 1; *a; ++a) args.push_back(*a);
  args.push_back(nullptr);
  execv(path.c_str(), args.data());
  if (errno == ENOENT)
    return setup_error("this tolva was built without SDL2, so it has no window; use --headless --script FILE");
  return setup_error("cannot start the window program " + path + ": " + std::strerror(errno));
}

// `tolva import ...` is tolva-import's, beside this one, which alone links GLib and GdkPixbuf.
int hand_over_to_import(char** argv) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return setup_error("cannot find the import program: " + ec.message());
  std::string path = (self.parent_path() / kImportProgram).string();
  std::vector<char*> args{path.data()};
  for (char** a = argv + 2; *a; ++a) args.push_back(*a);
  args.push_back(nullptr);
  execv(path.c_str(), args.data());
  if (errno == ENOENT) return setup_error("this tolva was built without GLib and GdkPixbuf, so it has no import");
  return setup_error("cannot start the import program " + path + ": " + std::strerror(errno));
}

}  // namespace

int tolva_main(int argc, char** argv, WindowFrontend window) {
  if (argc > 1 && std::string_view(argv[1]) == "import") return hand_over_to_import(argv);
  Options options;
  try {
    options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    return usage_error(e.what());
  }
  if (options.help) {
    std::cout << usage_text();
    return 0;
  }
  if (!options.headless && !window) return hand_over_to_window(argv);
  // Whatever a host program leaves behind comes to this process and ends with the machine.
  os::adopt_orphans();
  os::catch_termination_signals();
  struct EndDescendants {
    ~EndDescendants() { os::end_descendants(os::Process::kDefaultGrace_ms); }
  } end_descendants;

  SystemOptions system;
  fs::path data_folder;
  // --drive C=DIR names drive C: as --root does.
  for (const auto& [letter, folder] : options.drives)
    if (letter == 'C') options.root = folder;
  try {
    if (!options.root) data_folder = user_data_folder();
    if (options.root) {
      if (!is_folder(*options.root)) return setup_error("--root " + options.root->string() + " is not a folder");
      system.root = fs::absolute(*options.root);
    } else {
      system.root = ensure_installation(data_folder, TOLVA_INSTALL_TREE);
    }
  } catch (const std::exception& e) {
    return setup_error(e.what());
  }
  for (const auto& [letter, folder] : options.drives) {
    if (letter == 'C') continue;
    if (!is_folder(folder))
      return setup_error(std::string("--drive ") + letter + "=" + folder.string() + ": not a folder");
    system.drives.emplace_back(letter, fs::absolute(folder));
  }

  for (char letter : options.read_only)
    if (letter != 'C' && std::none_of(system.drives.begin(), system.drives.end(),
                                      [letter](const auto& d) { return d.first == letter; }))
      return setup_error(std::string("--read-only ") + letter + ": no such drive (C: or one given with --drive)");
  system.read_only = options.read_only;
  system.faults = options.faults;

  system.machine.kind = options.machine;
  system.machine.mouse = options.mouse;
  system.machine.virtual_clock = options.headless;
  system.machine.start_time_of_day_us = options.time_of_day_us;
  if (options.headless && !system.machine.start_time_of_day_us)
    system.machine.start_time_of_day_us = kHeadlessStartTime_us;
  system.machine.printer.command = options.printer_command;
  if (options.printer_file) {
    system.machine.printer.file = fs::absolute(*options.printer_file);
  } else if (options.printer_command.empty()) {
    // Without a data folder there is no default printer: PRN then reports a device fault.
    try {
      system.machine.printer.file = (data_folder.empty() ? user_data_folder() : data_folder) / "printer.txt";
    } catch (const std::exception&) {
    }
  }
  system.run_line = options.run_line;
  if (options.dosbox) system.host.dosbox = fs::absolute(*options.dosbox);

  std::unique_ptr<std::ofstream> trace;
  if (options.trace) {
    trace = std::make_unique<std::ofstream>(*options.trace, std::ios::trunc);
    if (!*trace) return setup_error("cannot write the trace file " + options.trace->string());
  }

  if (options.headless) {
    headless::RunnerOptions runner;
    runner.trace = trace.get();
    // Without a script the machine powers off at its first keyboard poll.
    std::istringstream no_script;
    std::ifstream file;
    std::istream* script = &no_script;
    if (options.script && *options.script == "-") {
      script = &std::cin;
    } else if (options.script) {
      if (is_folder(*options.script)) return setup_error("the script " + *options.script + " is a folder");
      file.open(*options.script, std::ios::binary);
      if (!file)
        return setup_error("cannot read the script " + *options.script + ": " + std::strerror(errno));
      // A file is checked whole before anything of it runs (line by line, keeping nothing); a
      // pipe or a device is taken as it comes.
      std::error_code ec;
      if (fs::is_regular_file(*options.script, ec)) {
        try {
          headless::check_script(file);
        } catch (const headless::ScriptError& e) {
          std::cerr << e.what() << "\n";
          return kExitUsage;
        }
        file.clear();
        file.seekg(0);
        if (!file) return setup_error("cannot read the script " + *options.script + " again");
      }
      script = &file;
      runner.script_dir = fs::path(*options.script).parent_path();
      if (runner.script_dir.empty()) runner.script_dir = ".";
    }
    try {
      headless::ScriptReader reader(*script);
      System machine(system);
      headless::ScriptRunner run(machine.machine(), reader, runner);
      return run.run([&] { machine.boot(); });
    } catch (const std::exception& e) {
      std::cerr << "tolva: " << e.what() << "\n";
      return kExitFailed;
    }
  }

  try {
    System machine(system);
    return window(machine.machine(), [&] { machine.boot(); }, trace.get());
  } catch (const std::exception& e) {
    std::cerr << "tolva: " << e.what() << "\n";
    return kExitFailed;
  }
}
