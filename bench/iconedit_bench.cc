// The icon editor in process, over a copy of the built installation tree:
//   KeyToPixel        in edit mode, Space on a pixel that takes the colour: from the key put in
//                     the keyboard buffer to the editor's next keyboard poll, by which time the
//                     enlarged cell, its cursor outline, the real-size pixel and the status line
//                     are drawn (C between the measured keys turns the colour, unmeasured)
//   SaveWithIconScan  Save under the icon's name ("Save as ICONBNCH.CGA (y/n)?", y): the file
//                     written whole, then \tolvacga\iconscan run through the interpreter over the
//                     installation's icons, up to the command loop's next poll (manual time)
// The figures are medians of the repetitions (see README.md).
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "base/graphics.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine.h"
#include "support/in_process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench_support::Stop;

const fs::path& tree() {
  static const bench_support::TreeCopy t(TOLVA_BENCH_TREE, "tolva-bench-iconedit-");
  return t.path();
}

struct Editor {
  Editor() : system(bench_support::make_system(tree(), host, "\\TOLVACGA")) {}
  void run() { bench_support::run_until_stopped(*system, "C:\\TOLVACGA\\ICONEDIT.EXE"); }
  bench_support::PollHost host;
  std::unique_ptr<System> system;
};

using bench_support::push_key;

// The middle of the enlarged pixel (1, 1), where the cursor stands.
constexpr int kCellX = 21, kCellY = 38;

void KeyToPixel(benchmark::State& state) {
  Editor e;
  enum class Next { edit, measure, check } next = Next::edit;
  bool white = true;
  Clock::time_point started;
  e.host.at_poll = [&](pc::Machine& machine) {
    switch (next) {
      case Next::edit:
        push_key(machine, "e");
        next = Next::measure;
        return;
      case Next::measure:
        if (!state.KeepRunning()) throw Stop{};
        started = Clock::now();
        push_key(machine, "Space");
        next = Next::check;
        return;
      case Next::check:
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        if (base::Graphics(machine).pixel(kCellX, kCellY) != white) {
          state.SkipWithError("the pixel was not drawn");
          throw Stop{};
        }
        white = !white;
        push_key(machine, "c");
        next = Next::measure;
        return;
    }
  };
  e.run();
}
BENCHMARK(KeyToPixel)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(2000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void SaveWithIconScan(benchmark::State& state) {
  Editor e;
  // A pixel and a name first: "Save as:", so every Save after asks "(y/n)?".
  std::deque<std::string> keys = {"e", "Space", "Enter", "s", "i", "c",    "o",
                                  "n", "b",     "n",     "c", "h", "Enter"};
  const std::deque<std::string> save = {"s", "y"};
  bench_support::type_timed_cycles(state, e.host, keys, save);
  e.run();
  if (!fs::exists(tree() / "TOLVACGA" / "ICONS" / "ICONBNCH.CGA"))
    state.SkipWithError("the icon was not saved");
  if (os::read_host_file(tree() / "TOLVACGA" / "ICONS" / "ICONS.DAT").find("ICONBNCH.CGA\r\n") ==
      std::string::npos)
    state.SkipWithError("iconscan did not list the icon");
}
BENCHMARK(SaveWithIconScan)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(50)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
