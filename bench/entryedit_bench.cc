// The PLF editor in process, over a copy of the built installation tree:
//   StartToMenuBar     a fresh machine, the editor started: the frame, the screen, iconscan run
//                      through the interpreter, the catalogue read, up to the command loop's
//                      first keyboard poll ("Menu bar is active")
//   StartWithIcons/N   the same with N icon files in the icon folder (10, 300, 3000): the
//                      catalogue is built from all of them first; each run ends with the
//                      system torn down (the kernel's watches closed), as a user's run does
//   StartRatioIcons    10 and 3,000 icons in turn, each a new system, with the ratio
//   WarmStartRatioIcons the same from a system already running: the editor started again after
//                      it was left by eXit, as the desktop starts it, with the ratio
//   SaveLoadRoundTrip  one Save of the record under the name it has ("Save as ... (y/n)?", y)
//                      and one Load of it (the name typed, Enter), from the poll that takes "s"
//                      to the command loop's next poll after the Load (manual time)
// The figures are medians of the repetitions (see README.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine.h"
#include "support/in_process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench_support::Stop;

const fs::path& tree() {
  static const bench_support::TreeCopy t(TOLVA_BENCH_TREE, "tolva-bench-entryedit-");
  return t.path();
}

struct Editor {
  Editor() : system(bench_support::make_system(tree(), host, "\\TOLVACGA")) {}
  void run() { bench_support::run_until_stopped(*system, "C:\\TOLVACGA\\ENTRYEDT.EXE"); }
  bench_support::PollHost host;
  std::unique_ptr<System> system;
};

using bench_support::push_key;

void StartToMenuBar(benchmark::State& state) {
  tree();
  for (auto _ : state) {
    auto e = std::make_unique<Editor>();
    e->host.at_poll = [&](pc::Machine&) { throw Stop{}; };
    e->run();
    // Tearing the system down is no part of the start: closing the kernel's watch on the icon
    // folder, changed a moment ago, waits on the host for tens of milliseconds.
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(StartToMenuBar)->Unit(benchmark::kMillisecond)->Repetitions(11)->ReportAggregatesOnly(true);

// The installation tree with the icon folder holding `count` icons: its own, then copies of
// them under further names.
const fs::path& tree_with_icons(int count) {
  static std::map<int, std::unique_ptr<bench_support::TreeCopy>> trees;
  auto& t = trees[count];
  if (t) return t->path();
  t = std::make_unique<bench_support::TreeCopy>(TOLVA_BENCH_TREE,
                                                "tolva-bench-icons-" + std::to_string(count) + "-");
  const fs::path icons = t->path() / "TOLVACGA" / "ICONS";
  std::vector<fs::path> own;
  for (const auto& e : fs::directory_iterator(icons))
    if (e.path().extension() == ".CGA") own.push_back(e.path());
  std::sort(own.begin(), own.end());
  while (int(own.size()) > count) {
    fs::remove(own.back());
    own.pop_back();
  }
  const size_t have = own.size();
  for (int i = int(have); i < count; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "I%07d.CGA", i);
    fs::copy_file(own[size_t(i) % have], icons / name);
  }
  return t->path();
}

void StartWithIcons(benchmark::State& state) {
  const fs::path& root = tree_with_icons(int(state.range(0)));
  for (auto _ : state) {
    bench_support::PollHost host;
    auto system = bench_support::make_system(root, host, "\\TOLVACGA");
    host.at_poll = [&](pc::Machine&) { throw Stop{}; };
    bench_support::run_until_stopped(*system, "C:\\TOLVACGA\\ENTRYEDT.EXE");
    system.reset();
  }
  state.counters["icons"] = double(state.range(0));
}
// Starts of 10 and 3,000 icons in turn, one pair an iteration, reported as their medians and
// the ratio of those.
template <class Start10, class Start3000>
void report_ratio(benchmark::State& state, Start10 start_10, Start3000 start_3000) {
  std::vector<double> few_ms, many_ms;
  for (auto _ : state) {
    few_ms.push_back(start_10());
    many_ms.push_back(start_3000());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["ms_10"] = median(few_ms);
  state.counters["ms_3000"] = median(many_ms);
  state.counters["ratio"] = median(many_ms) / median(few_ms);
}

// 10 and 3,000 icons in turn in one run, with the ratio of their medians.
void StartRatioIcons(benchmark::State& state) {
  using Clock2 = std::chrono::steady_clock;
  const fs::path& few = tree_with_icons(10);
  const fs::path& many = tree_with_icons(3000);
  auto start = [](const fs::path& root) {
    auto t = Clock2::now();
    bench_support::PollHost host;
    auto system = bench_support::make_system(root, host, "\\TOLVACGA");
    host.at_poll = [&](pc::Machine&) { throw Stop{}; };
    bench_support::run_until_stopped(*system, "C:\\TOLVACGA\\ENTRYEDT.EXE");
    system.reset();
    return std::chrono::duration<double, std::milli>(Clock2::now() - t).count();
  };
  report_ratio(
      state, [&] { return start(few); }, [&] { return start(many); });
}
BENCHMARK(StartRatioIcons)->Iterations(21)->Unit(benchmark::kMillisecond);

// The desktop's everyday case: a system that is already running starts the editor again. One
// system for each folder runs the editor once unmeasured and leaves it by eXit; then the two
// start in turn, each timed from the exec to "Menu bar is active" and left the same way, with
// the ratio of their medians.
void WarmStartRatioIcons(benchmark::State& state) {
  struct Running {
    explicit Running(const fs::path& root) : system(bench_support::make_system(root, host, "\\TOLVACGA")) {
      host.at_poll = [this](pc::Machine& m) {
        if (keys_left == 2) menu_at = Clock::now();
        if (keys_left > 0) push_key(m, keys_left-- == 2 ? "x" : "y");
      };
      start();
    }
    // Milliseconds to the menu bar; a start that never showed it is an error.
    double start() {
      keys_left = 2;
      const auto t = Clock::now();
      system->dos().exec("C:\\TOLVACGA\\ENTRYEDT.EXE", "");
      if (keys_left != 0) throw std::runtime_error("the editor ended before its menu bar");
      return std::chrono::duration<double, std::milli>(menu_at - t).count();
    }
    bench_support::PollHost host;
    std::unique_ptr<System> system;
    int keys_left = 0;
    Clock::time_point menu_at;
  };
  Running few(tree_with_icons(10)), many(tree_with_icons(3000));
  report_ratio(
      state, [&] { return few.start(); }, [&] { return many.start(); });
}
BENCHMARK(WarmStartRatioIcons)->Iterations(21)->Unit(benchmark::kMillisecond);

BENCHMARK(StartWithIcons)
    ->Arg(10)
    ->Arg(300)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

void SaveLoadRoundTrip(benchmark::State& state) {
  Editor e;
  // First a description and a name: "Save as:" RT, so every Save after asks "(y/n)?".
  std::deque<std::string> keys = {"e", "B",     "Enter", "Enter", "Enter", "Enter", "1", "Enter",
                                  "3", "Enter", "3",     "Enter", "s",     "r",     "t", "Enter"};
  const std::deque<std::string> round_trip = {"s", "y", "l", "r", "t", "Enter"};
  bench_support::type_timed_cycles(state, e.host, keys, round_trip);
  e.run();
  if (!fs::exists(tree() / "TOLVACGA" / "PLF" / "RT.PLF")) state.SkipWithError("the record was not saved");
}
BENCHMARK(SaveLoadRoundTrip)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(200)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
