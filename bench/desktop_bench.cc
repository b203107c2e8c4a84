// The desktop in process, over a copy of the built installation tree:
//   StartToFirstMenu  a fresh machine, the desktop started, its title, the rebuild of the top
//                     level, until the main loop's first keyboard poll (the menu is showing)
//   Restart41         one restart_desktop of a level with an item in each of the 41 cells: from
//                     the end of the child that the bottom-row cell (8, 5) runs to the main
//                     loop's next keyboard poll
//   MainLoopPass      one pass of the main loop with nothing to do (a key poll, the press
//                     counters, the clock and the saver's test), the clock on and unchanged
//                     (argument 1) or off (0); from one keyboard poll to the next
//   LaunchCycle/N     Enter on an ordinary program at the top level (an empty batch file): the
//                     desktop writes TEMP.BAT and ends, the batch files run the program and
//                     the desktop again, up to its next menu; with N more files in \TOLVACGA
//   MemoryOverMoves   the process's resident memory and the virtual DOS's largest free block
//                     after 1,000 and after 100,000 scripted events (cursor moves and restarts);
//                     a measurement with counters, run once
// The figures are medians of the repetitions (see README.md).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/programs/system.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "support/in_process.h"
#include "support/samples.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench_support::Stop;

void write_file(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The installation tree with one more level, \TOLVACGA\BIG, whose 41 cells all hold an item;
// the one at (8, 5) runs NOTHING.BAT, so pressing Enter there costs a child and a rebuild. The
// top level's item at (1, 1) runs NOTHING.BAT too, as an ordinary program; `extra_files` more
// files lie in \TOLVACGA.
struct BenchTree {
  bench_support::TreeCopy copy;
  fs::path path = copy.path();
  explicit BenchTree(int extra_files)
      : copy(TOLVA_BENCH_TREE, "tolva-bench-desktop-" + std::to_string(extra_files) + "-") {
    fs::create_directories(path / "TOLVACGA" / "BIG");
    fs::copy_file(path / "TOLVACGA" / "TLVSCR.TLV", path / "TOLVACGA" / "BIG" / "TLVSCR.TLV");
    write_file(path / "TOLVACGA" / "NOTHING.BAT", "rem\r\n");
    std::string list = " 41 \r\n";
    int n = 0;
    for (int y = 1; y <= 5; ++y) {
      for (int x = 1; x <= 9; ++x) {
        if (y == 5 && x > 2 && x < 7) continue;
        std::string name = "BIG" + std::to_string(++n);
        list += name + "\r\n";
        std::string file = (x == 8 && y == 5) ? "NOTHING" : "PROG" + std::to_string(n);
        write_file(path / "TOLVACGA" / "PLF" / (name + ".PLF"),
                   "\"Item " + std::to_string(n) +
                       " of the full level\",\"DOS\",\"DISK.CGA\",\"C:\",\"\\APPS\",\"" + file + "\",\"" +
                       std::to_string(x) + "\",\"" + std::to_string(y) + "\",\"NONE\"\r\n");
      }
    }
    write_file(path / "TOLVACGA" / "BIG" / "TOLVAFLS.DAT", list);
    write_file(path / "TOLVACGA" / "PLF" / "DOSPROMT.PLF",
               "\"Nothing, as an ordinary "
               "program\",\"DOS\",\"PROMPT.CGA\",\"C:\",\"\\TOLVACGA\",\"NOTHING\",\"1\",\"1\","
               "\"NONE\"\r\n");
    for (int i = 0; i < extra_files; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%07d.DAT", i);
      write_file(path / "TOLVACGA" / name, "");
    }
  }
};

const fs::path& tree(int extra_files = 0) {
  static std::map<int, std::unique_ptr<BenchTree>> trees;
  auto& t = trees[extra_files];
  if (!t) t = std::make_unique<BenchTree>(extra_files);
  return t->path;
}

struct Desktop {
  explicit Desktop(const std::string& level) : system(bench_support::make_system(tree(), host, level)) {}
  void run() { bench_support::run_until_stopped(*system, "C:\\TOLVACGA\\DESKTOP.EXE"); }
  bench_support::PollHost host;
  std::unique_ptr<System> system;
};

using bench_support::push_key;

// From (1, 1) to (8, 5), then Enter: seven moves and a restart.
constexpr const char* kCycle[] = {"Down", "Down", "Down", "Down", "Right", "Right", "Right", "Enter"};
constexpr int kCycleLength = 8;

void StartToFirstMenu(benchmark::State& state) {
  tree();
  for (auto _ : state) {
    Desktop d("\\TOLVACGA");
    int polls = 0;
    d.host.at_poll = [&](pc::Machine&) {
      if (++polls == 2) throw Stop{};  // the first poll is the title's
    };
    d.run();
  }
}
BENCHMARK(StartToFirstMenu)->Unit(benchmark::kMillisecond)->Repetitions(11)->ReportAggregatesOnly(true);

void Restart41(benchmark::State& state) {
  Desktop d("\\TOLVACGA\\BIG");
  Clock::time_point child_ended;
  bool timing = false;
  int step = 0;
  d.host.at_exit = [&] {
    child_ended = Clock::now();
    timing = true;
  };
  d.host.at_poll = [&](pc::Machine& machine) {
    if (timing) {
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - child_ended).count());
      timing = false;
      if (!state.KeepRunning()) throw Stop{};
    }
    if (step == 0) {  // the title's poll
      step = 1;
      return;
    }
    push_key(machine, kCycle[(step++ - 1) % kCycleLength]);
  };
  if (state.KeepRunning()) d.run();
}
BENCHMARK(Restart41)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

void LaunchCycle(benchmark::State& state) {
  constexpr int kCycles = 31;
  const fs::path& root = tree(int(state.range(0)));
  bench_support::Samples cycles;
  for (auto _ : state) {
    bench_support::PollHost host;
    std::unique_ptr<System> system = bench_support::make_system(root, host, "\\");
    // Polls are counted from each start of the desktop: the title's, then the menu's. The
    // interpreter looks at the keyboard now and then while it runs the batch files too.
    int polls = -1, programs_run = 0;
    bool timing = false;
    Clock::time_point entered;
    host.at_trace = [&](std::string_view event) {
      if (event == "start C:\\TOLVACGA\\DESKTOP.EXE") polls = 0;
      programs_run += event == "command call NOTHING";
    };
    host.at_poll = [&](pc::Machine& machine) {
      if (polls < 0 || ++polls < 2) return;
      if (timing) cycles.add(std::chrono::duration<double, std::milli>(Clock::now() - entered).count());
      if (cycles.values.size() == kCycles) throw Stop{};
      polls = -1;
      push_key(machine, "Enter");
      timing = true;
      entered = Clock::now();
    };
    try {
      system->boot();
    } catch (const Stop&) {
    }
    system->machine().set_host(nullptr);
    if (programs_run < kCycles) {
      std::string why = "the item ran as a program " + std::to_string(programs_run) + " times in " +
                        std::to_string(cycles.values.size()) + " cycles";
      state.SkipWithError(why.c_str());
    }
  }
  cycles.report(state, "cycle_ms");
}
BENCHMARK(LaunchCycle)->Arg(0)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

void MainLoopPass(benchmark::State& state) {
  const bool clock_on = state.range(0) != 0;
  const fs::path config = tree() / "TOLVACGA" / "TOLVA.CFG";
  write_file(config, clock_on ? "300,\"Timer on\",\"C:\",\"DEFAULT\"\r\n"
                              : "300,\"Timer off\",\"C:\",\"DEFAULT\"\r\n");
  Desktop d("\\TOLVACGA");
  int polls = 0;
  Clock::time_point last;
  d.host.at_poll = [&](pc::Machine&) {
    // The title's poll, then the first passes, which draw the cursor box and the clock.
    if (++polls < 4) {
      last = Clock::now();
      return;
    }
    Clock::time_point now = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(now - last).count());
    if (!state.KeepRunning()) throw Stop{};
    last = Clock::now();
  };
  if (state.KeepRunning()) d.run();
  write_file(config, "300,\"Timer on\",\"C:\",\"DEFAULT\"\r\n");
}
BENCHMARK(MainLoopPass)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kNanosecond)
    ->UseManualTime()
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

long resident_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void MemoryOverMoves(benchmark::State& state) {
  for (auto _ : state) {
    Desktop d("\\TOLVACGA\\BIG");
    long events = -1;  // the title's poll comes first
    long rss_1k = 0, rss_100k = 0, dos_1k = 0, dos_100k = 0;
    d.host.at_poll = [&](pc::Machine& machine) {
      if (events == 1'000 || events == 100'000) {
        long rss = resident_kb(), dos = long(d.system->dos().largest_free_block()) * 16;
        (events == 1'000 ? rss_1k : rss_100k) = rss;
        (events == 1'000 ? dos_1k : dos_100k) = dos;
        if (events == 100'000) throw Stop{};
      }
      if (events++ < 0) return;
      push_key(machine, kCycle[(events - 1) % kCycleLength]);
    };
    d.run();
    state.counters["rss_kb_after_1k"] = double(rss_1k);
    state.counters["rss_kb_after_100k"] = double(rss_100k);
    state.counters["dos_free_bytes_after_1k"] = double(dos_1k);
    state.counters["dos_free_bytes_after_100k"] = double(dos_100k);
  }
}
BENCHMARK(MemoryOverMoves)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
