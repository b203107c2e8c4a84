// The screen updater assembling a full level, as a whole tolva process: 41 items, one on every
// cell of the grid, each with its record and an icon of the installation, the frame painted by
// the frame command, the screen saved. The figure is the median wall time of the whole run
// (process start, editor, GO, assembly, power-off).
//   bench_screenbuild [--tolva=PATH] [--tree=INSTALL_TREE] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/options.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace {

std::string g_tolva = TOLVA_BENCH_TOLVA;
fs::path g_tree = TOLVA_BENCH_TREE;
fs::path g_work;

void write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The 41 cells: columns 1 to 9 of rows 1 to 4, and the usable five of the bottom row.
std::vector<std::pair<int, int>> cells() {
  std::vector<std::pair<int, int>> all;
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 9; ++x) all.emplace_back(x, y);
  for (int x : {1, 2, 7, 8, 9}) all.emplace_back(x, 5);
  return all;
}

// A copy of the installation with the level \TOLVACGA\FULL and a batch file that starts the
// updater there.
void make_root(const fs::path& root) {
  fs::copy(g_tree, root, fs::copy_options::recursive);
  std::vector<std::string> icons;
  for (const auto& e : fs::directory_iterator(root / "TOLVACGA" / "ICONS"))
    if (e.path().extension() == ".CGA") icons.push_back(e.path().filename().string());
  std::sort(icons.begin(), icons.end());
  if (icons.empty()) {
    std::cerr << "no icons in " << g_tree << "\n";
    std::exit(2);
  }
  fs::create_directories(root / "TOLVACGA" / "FULL");
  std::string list = " 41 \r\n";
  int n = 0;
  for (auto [x, y] : cells()) {
    std::string name = "FULL" + std::to_string(++n);
    list += name + "\r\n";
    write(root / "TOLVACGA" / "PLF" / (name + ".PLF"),
          "\"Item " + std::to_string(n) + "\",\"DOS\",\"" + icons[size_t(n) % icons.size()] +
              "\",\"C:\",\"\\\",\"X.EXE\",\"" + std::to_string(x) + "\",\"" + std::to_string(y) +
              "\",\"NONE\"\r\n");
  }
  write(root / "TOLVACGA" / "FULL" / "TOLVAFLS.DAT", list);
  write(root / "TOLVACGA" / "FULL" / "BUILD.BAT",
        "echo off\r\ncd \\tolvacga\\full\r\n\\tolvacga\\scrnbld\r\n");
  write(g_work / "go.txt", "type GO\nkey Enter\n");
}

int run_tolva(const fs::path& root) {
  std::vector<std::string> args = {g_tolva,          "--headless",
                                   "--root",         root.string(),
                                   "--script",       (g_work / "go.txt").string(),
                                   "--run",          "\\TOLVACGA\\FULL\\BUILD",
                                   "--printer-file", "/dev/null"};
  int status = 0;
  bench_support::finish(bench_support::start(args), &status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void AssembleFullLevel(benchmark::State& state) {
  const fs::path root = g_work / "c";
  const fs::path picture = root / "TOLVACGA" / "FULL" / "TLVSCR.TLV";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(picture);
    state.ResumeTiming();
    int status = run_tolva(root);
    state.PauseTiming();
    std::error_code ec;
    if (status != 0 || fs::file_size(picture, ec) != 16391) {
      state.SkipWithError("the run did not save a menu screen");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["items"] = 41;
}
BENCHMARK(AssembleFullLevel)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest =
      bench_support::take_own_options(argc, argv,
                                      {{"--tolva=", [](const std::string& v) { g_tolva = v; }},
                                       {"--tree=", [](const std::string& v) { g_tree = v; }}});
  g_work = fs::temp_directory_path() / ("tolva-bench-screenbuild-" + std::to_string(::getpid()));
  fs::create_directories(g_work);
  make_root(g_work / "c");
  setenv("XDG_DATA_HOME", (g_work / "data").c_str(), 1);

  bench_support::run_benchmarks(rest);
  fs::remove_all(g_work);
  return 0;
}
