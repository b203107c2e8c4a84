// The interpreter's cost per batch line: a batch file of 10,000 `set V=...` lines.
//   SetLines          COMMAND /C of it in process, each round in a fresh interpreter.
//   SystemCallsALine  a whole `tolva --headless --run LINES` over a drive holding only
//                     COMMAND.COM and the batch file, its system calls (all threads, counted at
//                     their entries under ptrace, as `strace -f -c` counts them) less those of the
//                     same run of a one-line batch file, divided by 10,000.
// Each is printed beside the figure of the interpreter that read its file afresh for every line
// (10.4 us and 7 system calls a line, as issue 25 measured it) and the goal (3 us, 1 call), as
// ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/in_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 10'000;
constexpr double kBaselineUsPerLine = 10.4;
constexpr double kGoalUsPerLine = 3;
constexpr double kBaselineCallsPerLine = 7;
constexpr double kGoalCallsPerLine = 1;

class LinesRoot {
 public:
  explicit LinesRoot(int lines = kLines)
      : path_(fs::temp_directory_path() /
              ("tolva-bench-batch-" + std::to_string(::getpid()) + "-" + std::to_string(lines))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    std::ofstream(path_ / "COMMAND.COM", std::ios::binary) << "TOLVA-PROGRAM command\r\n";
    std::ofstream bat(path_ / "LINES.BAT", std::ios::binary);
    bat << "@echo off\r\n";
    for (int i = 0; i < lines; ++i) bat << "set V=value of line " << i << "\r\n";
  }
  ~LinesRoot() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void SetLines(benchmark::State& state) {
  LinesRoot root;
  bench_support::PollHost host;
  host.at_poll = [](pc::Machine&) {};
  int64_t lines_run = 0;
  host.at_trace = [&](std::string_view event) { lines_run += event.starts_with("command set V="); };
  std::unique_ptr<System> system = bench_support::make_system(root.path(), host, "\\");
  double seconds = 0;
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    system->dos().exec("C:\\COMMAND.COM", " /C LINES");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  double us_per_line = seconds * 1e6 / double(state.iterations()) / kLines;
  state.counters["us_per_line"] = us_per_line;
  state.counters["ratio_to_baseline"] = us_per_line / kBaselineUsPerLine;
  state.counters["ratio_to_goal"] = us_per_line / kGoalUsPerLine;
  if (lines_run != int64_t(state.iterations()) * kLines)
    state.SkipWithError("the batch file did not run to its end");
}
BENCHMARK(SetLines)->Unit(benchmark::kMillisecond);

// The system calls of `tolva --headless --run LINES` over `root` and of every thread it starts,
// counted at their entries; -1 when it cannot be traced (or the kernel does not say which stop
// is an entry) or does not end well.
long system_calls(const fs::path& root) {
  const std::string tolva = TOLVA_BENCH_TOLVA;
  pid_t pid = fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    raise(SIGSTOP);
    execl(tolva.c_str(), tolva.c_str(), "--headless", "--no-config", "--root", root.c_str(), "--run", "LINES",
          nullptr);
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
    waitpid(pid, &status, 0);
    return -1;
  }
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
  long calls = 0;
  int ended = -1;
  for (;;) {
    pid_t thread = waitpid(-1, &status, __WALL);
    if (thread < 0) break;  // every traced thread has ended
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (thread == pid) ended = status;
      continue;
    }
    int deliver = 0;
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      if (ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) > 0 &&
          info.op == PTRACE_SYSCALL_INFO_ENTRY)
        ++calls;
    } else if (status >> 16 == 0 && WSTOPSIG(status) != SIGSTOP) {
      deliver = WSTOPSIG(status);  // a signal of the program's own; a new thread starts stopped
    }
    ptrace(PTRACE_SYSCALL, thread, nullptr, deliver);
  }
  return calls > 0 && ended >= 0 && WIFEXITED(ended) && WEXITSTATUS(ended) == 0 ? calls : -1;
}

void SystemCallsALine(benchmark::State& state) {
  LinesRoot many, one(1);
  std::vector<double> per_line;
  for (auto _ : state) {
    long with_lines = system_calls(many.path());
    long without = system_calls(one.path());
    if (with_lines < 0 || without < 0) {
      state.SkipWithError("tolva --headless --run LINES could not be traced, or failed");
      return;
    }
    per_line.push_back(double(with_lines - without) / kLines);
  }
  std::sort(per_line.begin(), per_line.end());
  double median = per_line[per_line.size() / 2];
  state.counters["calls_per_line"] = median;
  state.counters["ratio_to_baseline"] = median / kBaselineCallsPerLine;
  state.counters["ratio_to_goal"] = median / kGoalCallsPerLine;
}
BENCHMARK(SystemCallsALine)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
