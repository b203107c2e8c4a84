// The PLF editor in process, over a copy of the built installation tree:
//   StartToMenuBar     a fresh machine, the editor started: the frame, the screen, iconscan run
//                      through the interpreter, the catalogue read, up to the command loop's
//                      first keyboard poll ("Menu bar is active")
//   SaveLoadRoundTrip  one Save of the record under the name it has ("Save as ... (y/n)?", y)
//                      and one Load of it (the name typed, Enter), from the poll that takes "s"
//                      to the command loop's next poll after the Load (manual time)
// The figures are medians of the repetitions (see README.md).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "app/programs/system.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Ends a run from inside the machine; no program catches it.
struct Stop {};

struct BenchTree {
  fs::path path = fs::temp_directory_path() / ("tolva-bench-entryedit-" + std::to_string(::getpid()));
  BenchTree() {
    fs::remove_all(path);
    fs::copy(TOLVA_BENCH_TREE, path, fs::copy_options::recursive);
  }
  ~BenchTree() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& tree() {
  static const BenchTree t;
  return t.path;
}

class BenchHost : public pc::Host {
 public:
  std::function<void(pc::Machine&)> at_poll;
  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t) override {
    if (kind == pc::IdleKind::keyboard_poll && !machine.keyboard().key_pending()) at_poll(machine);
  }
};

struct Editor {
  Editor() {
    SystemOptions options;
    options.machine.virtual_clock = true;
    options.machine.start_time_of_day_us = int64_t(12) * 3600 * 1'000'000;
    options.machine.printer.file = "/dev/null";
    options.root = tree();
    system = std::make_unique<System>(options);
    system->machine().set_host(&host);
    system->dos().change_directory("\\TOLVACGA");
  }
  void run() {
    try {
      system->dos().exec("C:\\TOLVACGA\\ENTRYEDT.EXE", "");
    } catch (const Stop&) {
    }
  }
  // Text row 19 from column 10 of the graphics screen is "Menu bar is active".
  std::unique_ptr<System> system;
  BenchHost host;
};

void push(pc::Machine& machine, const std::string& key) {
  machine.keyboard().push_key(*pc::key_by_name(key));
}

void StartToMenuBar(benchmark::State& state) {
  tree();
  for (auto _ : state) {
    Editor e;
    e.host.at_poll = [&](pc::Machine&) { throw Stop{}; };
    e.run();
  }
}
BENCHMARK(StartToMenuBar)->Unit(benchmark::kMillisecond)->Repetitions(11)->ReportAggregatesOnly(true);

void SaveLoadRoundTrip(benchmark::State& state) {
  Editor e;
  // First a description and a name: "Save as:" RT, so every Save after asks "(y/n)?".
  std::deque<std::string> keys = {"e", "B", "Enter", "Enter", "Enter", "Enter", "1", "Enter",
                                  "3", "Enter", "3", "Enter", "s", "r", "t", "Enter"};
  const std::deque<std::string> round_trip = {"s", "y", "l", "r", "t", "Enter"};
  bool timing = false;
  Clock::time_point started;
  e.host.at_poll = [&](pc::Machine& machine) {
    if (keys.empty()) {
      if (timing) {
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        if (!state.KeepRunning()) throw Stop{};
      } else if (!state.KeepRunning()) {
        throw Stop{};
      }
      keys = round_trip;
      timing = true;
      started = Clock::now();
    }
    push(machine, keys.front());
    keys.pop_front();
  };
  e.run();
  if (!fs::exists(tree() / "TOLVACGA" / "PLF" / "RT.PLF")) state.SkipWithError("the record was not saved");
}
BENCHMARK(SaveLoadRoundTrip)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
