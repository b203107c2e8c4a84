// tolva_monkey: a seeded stream of random keys, clicks and waits fed through the whole system on
// the headless runner, the way a careless user would use it, with the checks no script states:
// no crash, no hang, nothing written outside the drive, no file changed that the programs do not
// write, and memory that stays flat.
//
//   tolva_monkey [--seed N] [--inputs N] [--tree DIR] [--keep DIR] [--log FILE]
//
// It prints its seed first; the same seed and count replay the same run. Exit status 0 when
// every check held, 1 when one failed, 2 for a bad command line.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#if !defined(__clang__)
#pragma GCC diagnostic push
// g++ 12 with the sanitizers takes the moved states of the library's own regex automaton for
// uninitialized (a false positive).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <sstream>
#include <string>
#include <vector>

#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "platform/os/output.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/bda.h"
#include "platform/pc/machine.h"
#include "platform/pc/video_adapter.h"

namespace fs = std::filesystem;

namespace {

// The address sanitizer holds freed memory back in quarantine, so resident memory grows
// whatever the program does; the memory check is for plain builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif
#else
constexpr bool kMemoryMeasured = true;
#endif

// Resident memory in bytes, as the kernel counts it.
int64_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Follows the programs that start and end through the runner's trace lines ("start PATH",
// "exit CODE"), so the monkey knows whether a prompt it meets is the top-level interpreter's.
class ProcessWatch : public os::Output {
 public:
  // Interpreters running now, the top-level one included.
  int interpreters() const {
    int n = 0;
    for (const std::string& p : stack_) n += is_interpreter(p);
    return n;
  }

  std::map<std::string, int64_t> starts;  // by program
  std::map<std::string, int64_t> inputs;  // by the program running when the input came
  std::string running() const { return stack_.empty() ? std::string("(none)") : stack_.back(); }
  // Desktop runs in a row that ended almost at once: a level whose files no longer load.
  int short_desktop_runs = 0;

  void write(std::string_view bytes) override {
    for (char c : bytes) {
      if (c == '\n')
        end_line();
      else
        line_ += c;
    }
  }

 private:
  void end_line() {
    if (line_.rfind("start ", 0) == 0) {
      stack_.push_back(line_.substr(6));
      ++starts[stack_.back()];
      if (is_desktop(stack_.back())) desktop_started_at_ = total_inputs();
    } else if (line_.rfind("exit ", 0) == 0 && !stack_.empty()) {
      if (is_desktop(stack_.back()))
        short_desktop_runs = total_inputs() - desktop_started_at_ < 4 ? short_desktop_runs + 1 : 0;
      stack_.pop_back();
    }
    line_.clear();
  }

  int64_t total_inputs() const {
    int64_t n = 0;
    for (const auto& [program, count] : inputs) n += count;
    return n;
  }
  static bool is_desktop(const std::string& path) {
    return path.size() >= 11 && path.compare(path.size() - 11, 11, "DESKTOP.EXE") == 0;
  }
  static bool is_interpreter(const std::string& path) {
    return path.size() >= 11 && path.compare(path.size() - 11, 11, "COMMAND.COM") == 0;
  }
  std::vector<std::string> stack_;
  std::string line_;
  int64_t desktop_started_at_ = 0;
};

// The script: one random command a line, made when the runner asks for it, so what comes next
// can look at the machine as it is (a DOS prompt gets "TOLVA" or "EXIT" typed, as a user who
// wants the desktop back would).
class MonkeyScript {
 public:
  MonkeyScript(uint64_t seed, int64_t inputs, pc::Machine& machine, const ProcessWatch& processes)
      : rng_(seed), inputs_(inputs), machine_(machine), processes_(processes) {}

  int64_t made() const { return made_; }
  // Puts back the files the programs write, as a user would from a backup; called at the
  // top-level prompt once the desktop no longer starts.
  std::function<void()> restore;
  int64_t restores = 0;
  os::Output* log = nullptr;  // every input with the program it went to, when set
  // Resident memory when the given number of inputs had been made.
  std::map<int64_t, int64_t> memory;
  std::function<bool(int64_t)> sample_memory_at;
  bool machine_went_off = false;

  // The script's source for the runner's reader: the next line, made as it is asked for.
  long read(char* buffer, size_t size) {
    if (pos_ == line_.size()) {
      if (made_ >= inputs_) return 0;
      if (machine_.powered_off()) {
        machine_went_off = true;
        return 0;
      }
      if (sample_memory_at && sample_memory_at(made_)) memory[made_] = resident_bytes();
      line_ = next_line() + "\n";
      if (log) log->write(std::to_string(made_) + " " + processes_.running() + ": " + line_);
      ++const_cast<ProcessWatch&>(processes_).inputs[processes_.running()];
      pos_ = 0;
      ++made_;
    }
    size_t n = std::min(size, line_.size() - pos_);
    line_.copy(buffer, n, pos_);
    pos_ += n;
    return long(n);
  }

 private:
  static bool has_ctrl_c() {
    static const bool known = [] {
      for (std::string_view name : headless::key_names())
        if (name == "Ctrl-C") return true;
      return false;
    }();
    return known;
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // When a text screen shows a DOS prompt on the cursor's line: how many characters have been
  // typed after it (keys typed ahead while a batch file ran land there).
  std::optional<int> typed_at_prompt() const {
    const pc::VideoAdapter& adapter = machine_.active_adapter();
    if (!adapter.text_mode()) return std::nullopt;
    pc::TextCells cells = adapter.text_cells();
    int row = machine_.bda().cursor_row(0), column = machine_.bda().cursor_column(0);
    if (row >= cells.rows || column < 4 || column > cells.columns) return std::nullopt;
    std::string text;
    for (int c = 0; c < column; ++c) text += char(cells.codes[size_t(row * cells.columns + c)]);
    static const std::regex prompt(R"(^([A-Z]:\\[^>]*>).*$)");
    std::smatch m;
    if (!std::regex_match(text, m, prompt)) return std::nullopt;
    return int(text.size() - size_t(m.length(1)));
  }

  static bool is_interpreter_running(const std::string& program) {
    return program.size() >= 11 && program.compare(program.size() - 11, 11, "COMMAND.COM") == 0;
  }

  std::string next_line() {
    if (!pending_.empty()) {
      std::string line = pending_.front();
      pending_.pop_front();
      return line;
    }
    if (std::optional<int> typed = typed_at_prompt()) {
      // The top-level prompt starts the desktop again; a nested one (the desktop's Shell, the
      // DOS prompt item) is left. What was typed ahead is rubbed out first.
      if (*typed > 0) {
        pending_.push_back("key Backspace " + std::to_string(*typed));
        return next_line();
      }
      pending_.push_back("key Enter");
      if (processes_.interpreters() > 1) return "type EXIT";
      if (processes_.short_desktop_runs >= 20 && restore) {
        restore();
        ++restores;
        const_cast<ProcessWatch&>(processes_).short_desktop_runs = 0;
      }
      return "type TOLVA";
    }
    if (is_interpreter_running(processes_.running())) {
      // A batch file runs: nobody types commands ahead at random, but a PAUSE or a question
      // after Ctrl-C gets its answer.
      int roll = pick(10);
      return roll < 3 ? "key Space" : roll < 4 ? "key N" : "wait 200ms";
    }
    static const char* const keys[] = {"Up",  "Down", "Left", "Right", "Enter", "Esc", "Backspace",
                                       "Tab", "Home", "End",  "PgUp",  "PgDn",  "Ins", "Del",
                                       "F1",  "F2",   "F10",  "Space", "Y",     "N"};
    static const char* const commands[] = {"h", "s", "p", "o", "e", "x", "1", "2", "5", "0", "y", "n", "c"};
    int roll = pick(1000);
    if (roll < 450) return std::string("key ") + keys[pick(4)];  // moving about is most of it
    if (roll < 600) return std::string("key ") + keys[pick(int(std::size(keys)))];
    if (roll < 700) return std::string("key ") + commands[pick(int(std::size(commands)))];
    if (roll < 760) return std::string("key ") + char(' ' + 1 + pick(94));
    if (roll < 780) {
      // Now and then a whole answer, as a user who knows the way out of a prompt types it.
      static const char* const answers[] = {"GO", "Q", "quit", "1", "12:30", "DIRC", "README", "README.TXT"};
      pending_.push_back("key Enter");
      return std::string("type ") + answers[pick(int(std::size(answers)))];
    }
    if (roll < 880) {
      // Presses land on the grid and the menu band more often than anywhere else.
      int x = pick(640), y = pick(3) == 0 ? 180 + pick(20) : pick(200);
      return "click " + std::to_string(x) + " " + std::to_string(y) + (pick(8) == 0 ? " right" : "");
    }
    if (roll < 920) return "move " + std::to_string(pick(640)) + " " + std::to_string(pick(200));
    if (roll < 990) return "wait " + std::to_string(100 + pick(2000)) + "ms";
    if (roll < 998) return "wait " + std::to_string(30 + pick(300)) + "s";  // long enough for a saver
    return has_ctrl_c() ? "key Ctrl-C" : "key Esc";
  }

  std::mt19937_64 rng_;
  int64_t inputs_;
  int64_t made_ = 0;
  pc::Machine& machine_;
  const ProcessWatch& processes_;
  std::deque<std::string> pending_;
  std::string line_;
  size_t pos_ = 0;
};

// What a folder holds: every file's bytes by its path relative to the folder.
std::map<std::string, std::string> contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = os::read_host_file(e.path());
  return files;
}

// Files the programs write on purpose: launch batch files, the configuration, records, item
// lists, menu pictures and the catalogue. Anything else that changes is a fault.
bool may_change(const std::string& path) {
  static const std::regex written(
      R"((^|.*/)(TEMP\.BAT|TOLVA\.CFG|TOLVAFLS\.DAT|TLVSCR\.TLV|ICONS\.DAT)$|^TOLVACGA/PLF/[^/]+\.PLF$)",
      std::regex::icase);
  return std::regex_match(path, written);
}

struct Args {
  uint64_t seed = 0;
  bool seed_given = false;
  int64_t inputs = 1'000'000;
  fs::path tree = TOLVA_TREE_DIR;
  std::optional<fs::path> keep;
  std::optional<fs::path> log;
};

bool parse_number(const std::string& text, auto& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The command line; nullopt (after the usage line) when it is wrong.
std::optional<Args> parse_args(int argc, char** argv) {
  Args args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string value = i + 1 < argc ? argv[i + 1] : "";
    bool ok = true;
    if (a == "--seed") {
      ok = parse_number(value, args.seed), args.seed_given = true, ++i;
    } else if (a == "--inputs") {
      ok = parse_number(value, args.inputs) && args.inputs > 0, ++i;
    } else if (a == "--tree") {
      args.tree = value, ++i;
    } else if (a == "--keep") {
      args.keep = value, ++i;
    } else if (a == "--log") {
      args.log = value, ++i;
    } else {
      ok = false;
    }
    if (!ok || value.empty()) {
      std::cerr << "usage: tolva_monkey [--seed N] [--inputs N] [--tree DIR] [--keep DIR] [--log FILE]\n";
      return std::nullopt;
    }
  }
  if (!args.seed_given)
    args.seed =
        std::random_device{}() ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  return args;
}

// Drive C: at `root`, a fresh copy of the tree. Programs from outside the system (host links,
// DOS binaries) would take the monkey's keys in real time and write where they like; without
// them their items say so and come back.
void prepare_drive(const fs::path& tree, const fs::path& root) {
  fs::remove_all(root);
  fs::create_directories(root.parent_path());
  fs::copy(tree, root, fs::copy_options::recursive);
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = char(toupper(static_cast<unsigned char>(c)));
    if ((ext == ".EXE" || ext == ".COM") && os::read_host_file(e.path()).rfind("TOLVA-PROGRAM ", 0) != 0)
      fs::remove(e.path());
  }
}

// What a run of the monkey came to.
struct Outcome {
  int status = 0;
  int64_t made = 0;
  std::map<int64_t, int64_t> memory;  // resident bytes after so many inputs
};

// The whole system under the monkey's stream of input, over drive C: at `root`.
Outcome run_monkey(const Args& args, const fs::path& base, const fs::path& root,
                   const std::map<std::string, std::string>& before) {
  SystemOptions options;
  options.machine.virtual_clock = true;
  options.machine.start_time_of_day_us = int64_t(23) * 3600 * 1'000'000;  // midnight comes along
  options.machine.printer.file = base / "printer.txt";
  options.root = root;

  Outcome outcome;
  System system(options);
  ProcessWatch processes;
  MonkeyScript monkey(args.seed, args.inputs, system.machine(), processes);
  std::unique_ptr<os::FileOutput> log_file;
  if (args.log) {
    log_file = os::FileOutput::create(*args.log);
    monkey.log = log_file.get();
  }
  monkey.sample_memory_at = [&](int64_t n) { return n == args.inputs / 10 || n == args.inputs - 1; };
  monkey.restore = [&] {
    for (const auto& [path, bytes] : before)
      if (may_change(path)) os::write_host_file(root / path, bytes);
  };
  headless::ScriptReader reader([&monkey](char* buffer, size_t size) { return monkey.read(buffer, size); });
  headless::RunnerOptions runner_options;
  runner_options.trace = &processes;
  runner_options.output_dir = base;
  headless::ScriptRunner runner(system.machine(), reader, runner_options);
  try {
    outcome.status = runner.run([&] { system.boot(); });
  } catch (const std::exception& e) {
    std::cerr << "the run stopped: " << e.what() << "\n";
    outcome.status = 1;
  }
  outcome.made = monkey.made();
  std::cout << "  files restored " << monkey.restores << " times\n";
  for (const auto& [program, n] : processes.starts)
    std::cout << "  " << program << ": started " << n << " times, " << processes.inputs[program]
              << " inputs\n";
  outcome.memory = monkey.memory;
  if (monkey.machine_went_off) {
    std::cerr << "the machine switched itself off after input " << outcome.made << "\n";
    outcome.status = 1;
  }
  return outcome;
}

// Whether nothing was written beside the drive and no file the programs must leave alone
// changed, went or came; each fault is said.
bool drive_holds(const fs::path& base, const fs::path& root,
                 const std::map<std::string, std::string>& before) {
  bool holds = true;
  for (const auto& e : fs::directory_iterator(base)) {
    std::string name = e.path().filename().string();
    if (name != "c" && name != "printer.txt") {
      std::cerr << "written outside the drive: " << e.path() << "\n";
      holds = false;
    }
  }
  const std::map<std::string, std::string> after = contents(root);
  for (const auto& [path, bytes] : before) {
    auto it = after.find(path);
    if (may_change(path)) continue;
    if (it == after.end()) {
      std::cerr << "removed: " << path << "\n";
      holds = false;
    } else if (it->second != bytes) {
      std::cerr << "changed: " << path << "\n";
      holds = false;
    }
  }
  for (const auto& [path, bytes] : after)
    if (!before.count(path) && !may_change(path)) {
      std::cerr << "new file: " << path << "\n";
      holds = false;
    }
  return holds;
}

// Whether resident memory stayed flat between its two samples.
bool memory_holds(const std::map<int64_t, int64_t>& memory) {
  for (const auto& [n, bytes] : memory)
    std::cout << "resident after " << n << " inputs: " << bytes / 1024 << " KiB\n";
  if (!kMemoryMeasured) {
    std::cout << "resident memory not checked: built with the address sanitizer\n";
  } else if (memory.size() == 2) {
    int64_t growth = memory.rbegin()->second - memory.begin()->second;
    // Pages the allocator keeps for reuse come and go; a leak grows with every cycle.
    if (growth > 1024 * 1024) {
      std::cerr << "resident memory grew by " << growth / 1024 << " KiB\n";
      return false;
    }
  }
  return true;
}

int main(int argc, char** argv) {
  const std::optional<Args> args = parse_args(argc, argv);
  if (!args) return 2;
  std::cout << "tolva_monkey --seed " << args->seed << " --inputs " << args->inputs << std::endl;

  os::TempDir scratch("tolva-monkey-");
  const fs::path base = args->keep ? *args->keep : scratch.path();
  const fs::path root = base / "c";
  prepare_drive(args->tree, root);
  const std::map<std::string, std::string> before = contents(root);

  auto started = std::chrono::steady_clock::now();
  Outcome outcome = run_monkey(*args, base, root, before);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  if (!drive_holds(base, root, before)) outcome.status = 1;
  std::cout << outcome.made << " inputs in " << seconds << " s (" << int64_t(double(outcome.made) / seconds)
            << " a second)\n";
  if (!memory_holds(outcome.memory)) outcome.status = 1;
  std::cout << (outcome.status == 0 ? "every check held" : "a check failed: replay with the line above")
            << "\n";
  return outcome.status;
}
