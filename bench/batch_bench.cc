// The interpreter's cost per batch line: a batch file of 10,000 `set V=...` lines run by
// COMMAND /C in process, each round in a fresh interpreter. Printed beside the figure of the
// interpreter that read its file afresh for every line (10.4 us a line) and the goal (3 us a
// line), as ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "bench/support/in_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 10'000;
constexpr double kBaselineUsPerLine = 10.4;
constexpr double kGoalUsPerLine = 3;

class LinesRoot {
 public:
  LinesRoot() : path_(fs::temp_directory_path() / ("tolva-bench-batch-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    std::ofstream(path_ / "COMMAND.COM", std::ios::binary) << "TOLVA-PROGRAM command\r\n";
    std::ofstream bat(path_ / "LINES.BAT", std::ios::binary);
    bat << "@echo off\r\n";
    for (int i = 0; i < kLines; ++i) bat << "set V=value of line " << i << "\r\n";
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

}  // namespace

BENCHMARK_MAIN();
