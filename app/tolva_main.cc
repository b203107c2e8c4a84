#include "app/tolva_main.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/config_file.h"
#include "app/options.h"
#include "app/programs/installation.h"
#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "platform/os/output.h"
#include "platform/os/process.h"
#include "platform/os/termination.h"
#include "platform/os/unique_fd.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// The headless clock starts here unless --time says otherwise, so scripts see one fixed time.
constexpr int64_t kHeadlessStartTime_us = headless::kStartTimeOfDay_us;

// A setup problem found before the machine starts; tolva reports it and exits with 2.
class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int usage_error(const std::string& message) {
  os::standard_error().write("tolva: " + message + "\nTry 'tolva --help'.\n");
  return kExitUsage;
}

int setup_error(const std::string& message) {
  os::standard_error().line("tolva: " + message);
  return kExitUsage;
}

// The error code form makes a path that cannot be examined count as no folder instead of throwing.
bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

fs::path own_executable() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw SetupError("cannot find tolva's own executable: " + ec.message());
  return self;
}

// The window lives in its own executable beside this one, so that a headless run never loads
// the window's libraries. Returns only when it cannot be started.
int hand_over_to_window(char** argv) {
  fs::path window;
  try {
    window = own_executable().parent_path() / kWindowProgram;
  } catch (const SetupError& e) {
    return setup_error(e.what());
  }
  std::string path = window.string();
  std::vector<char*> args{path.data()};
  for (char** a = argv + 1; *a; ++a) args.push_back(*a);
  args.push_back(nullptr);
  execv(path.c_str(), args.data());
  if (errno == ENOENT)
    return setup_error(
        "this tolva was built without SDL2, so it has no window; use --headless --script FILE");
  return setup_error("cannot start the window program " + path + ": " + std::strerror(errno));
}

// `tolva import ...` is tolva-import's, beside this one, which alone links GLib and GdkPixbuf.
// Drive C: is the window's: --root, else the configuration file's, else the user's installation.
int hand_over_to_import(int argc, char** argv) {
  fs::path program;
  std::vector<std::string> words(argv + 2, argv + argc);
  try {
    program = own_executable().parent_path() / kImportProgram;
    bool rooted = std::any_of(words.begin(), words.end(), [](const std::string& w) {
      return w == "--root" || w.starts_with("--root=") || w == "--help";
    });
    if (!rooted)
      if (std::optional<fs::path> root = read_options({}, default_config_file()).root) {
        words.push_back("--root");
        words.push_back(root->string());
      }
  } catch (const std::exception& e) {
    return setup_error(e.what());
  }
  std::string path = program.string();
  std::vector<char*> args{path.data()};
  for (std::string& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  execv(path.c_str(), args.data());
  if (errno == ENOENT)
    return setup_error("this tolva was built without GLib and GdkPixbuf, so it has no import");
  return setup_error("cannot start the import program " + path + ": " + std::strerror(errno));
}

// Host links name the programs that came with tolva (the installation's "Import applications"
// names tolva-import) by name, so tolva's own folder is on the PATH they search, after the
// user's own folders.
void put_own_folder_on_path() {
  std::string own = own_executable().parent_path().string();
  const char* now = std::getenv("PATH");
  std::string path = now ? now : "";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (path.substr(start, end == std::string::npos ? std::string::npos : end - start) == own) return;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  setenv("PATH", (path.empty() ? own : path + ":" + own).c_str(), 1);
}

// Drive C: and the further drives, each a folder.
void choose_drives(const Options& options, SystemOptions& system, fs::path& data_folder) {
  if (options.root) {
    if (!is_folder(*options.root)) throw SetupError("--root " + options.root->string() + " is not a folder");
    system.root = fs::absolute(*options.root);
  } else {
    data_folder = user_data_folder();
    system.root = ensure_installation(data_folder, installed_tree(own_executable()));
  }
  for (const auto& [letter, folder] : options.drives) {
    if (!is_folder(folder))
      throw SetupError(std::string("--drive ") + letter + "=" + folder.string() + ": not a folder");
    system.drives.emplace_back(letter, fs::absolute(folder));
  }
  for (char letter : options.read_only)
    if (letter != 'C' && std::none_of(system.drives.begin(), system.drives.end(),
                                      [letter](const auto& d) { return d.first == letter; }))
      throw SetupError(std::string("--read-only ") + letter +
                       ": no such drive (C: or one given with --drive)");
  system.read_only = options.read_only;
}

// The machine as the options describe it. Throws SetupError (or std::runtime_error from the
// data folder) when it cannot be put together.
SystemOptions configure_system(const Options& options) {
  SystemOptions system;
  fs::path data_folder;
  choose_drives(options, system, data_folder);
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
  return system;
}

// The headless script: a file is checked whole before anything of it runs (line by line,
// keeping nothing); a pipe or a device is taken as it comes. Without a script the machine
// powers off at its first keyboard poll.
class ScriptSource {
 public:
  // Returns an exit status when the script cannot be used (the message is written).
  std::optional<int> open(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    if (*name == "-") {
      fd_ = STDIN_FILENO;
      return std::nullopt;
    }
    if (is_folder(*name)) return setup_error("the script " + *name + " is a folder");
    file_.reset(::open(name->c_str(), O_RDONLY | O_CLOEXEC));
    if (!file_) return setup_error("cannot read the script " + *name + ": " + std::strerror(errno));
    std::error_code ec;
    if (fs::is_regular_file(*name, ec)) {
      try {
        headless::check_script(headless::read_descriptor(file_.get()));
      } catch (const headless::ScriptError& e) {
        os::standard_error().line(e.what());
        return kExitUsage;
      }
      if (::lseek(file_.get(), 0, SEEK_SET) != 0)
        return setup_error("cannot read the script " + *name + " again");
    }
    fd_ = file_.get();
    dir_ = fs::path(*name).parent_path();
    if (dir_.empty()) dir_ = ".";
    return std::nullopt;
  }

  headless::ScriptReader reader() const {
    return fd_ < 0 ? headless::ScriptReader(std::string_view())
                   : headless::ScriptReader(headless::read_descriptor(fd_));
  }
  const fs::path& folder() const { return dir_; }

 private:
  os::UniqueFd file_;
  int fd_ = -1;  // none: a script without commands
  fs::path dir_;
};

int run_headless(const Options& options, const SystemOptions& system, os::Output* trace) {
  ScriptSource source;
  if (std::optional<int> status = source.open(options.script)) return *status;
  headless::RunnerOptions runner;
  runner.trace = trace;
  runner.script_dir = source.folder();
  // A --run line alone is a host command: what it prints goes to standard output and its exit
  // code is tolva's.
  bool run_as_command = options.run_line && !options.script;
  if (run_as_command) runner.console = &os::standard_output();
  try {
    headless::ScriptReader reader = source.reader();
    System machine(system);
    headless::ScriptRunner run(machine.machine(), reader, runner);
    int status = run.run([&] { machine.boot(); });
    if (run_as_command && status == 0 && machine.run_exit_code()) return *machine.run_exit_code();
    return status;
  } catch (const std::exception& e) {
    os::standard_error().line(std::string("tolva: ") + e.what());
    return kExitFailed;
  }
}

int run_in_window(const Options& options, const SystemOptions& system, os::Output* trace,
                  WindowFrontend window) {
  try {
    System machine(system);
    return window(
        machine.machine(), [&] { machine.boot(); }, trace, options.window);
  } catch (const std::exception& e) {
    os::standard_error().line(std::string("tolva: ") + e.what());
    return kExitFailed;
  }
}

}  // namespace

int tolva_main(int argc, char** argv, WindowFrontend window) {
  if (argc > 1 && std::string_view(argv[1]) == "import") return hand_over_to_import(argc, argv);
  Options options;
  try {
    options = read_options(std::vector<std::string>(argv + 1, argv + argc), default_config_file());
  } catch (const UsageError& e) {
    return usage_error(e.what());
  } catch (const ConfigError& e) {
    return setup_error(e.what());
  }
  if (options.help || options.version) {
    os::standard_output().write(options.help ? usage_text() : version_text());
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
  try {
    put_own_folder_on_path();
    system = configure_system(options);
  } catch (const std::exception& e) {
    return setup_error(e.what());
  }
  std::unique_ptr<os::FileOutput> trace;
  if (options.trace) {
    trace = os::FileOutput::create(*options.trace);
    if (!trace) return setup_error("cannot write the trace file " + options.trace->string());
  }
  if (options.headless) return run_headless(options, system, trace.get());
  return run_in_window(options, system, trace.get(), window);
}
