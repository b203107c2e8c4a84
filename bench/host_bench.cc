// A host program launched from the desktop, in process, over a copy of the built installation
// tree whose calculator item runs a small host program instead of bc:
//   HostLaunchCycle  from Enter on the item's icon to the program's first output on the text
//                    screen (the desktop ends, the starting batch file runs temp.bat, the link
//                    starts the program on its terminal), and from the key that ends the
//                    program to the desktop's menu shown again (the batch file goes on, the
//                    desktop starts, title and rebuild); medians of 11 cycles, in milliseconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "platform/pc/address.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/video_adapter.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Stop {};

struct BenchTree {
  fs::path path = fs::temp_directory_path() / ("tolva-bench-host-" + std::to_string(::getpid()));
  BenchTree() {
    fs::remove_all(path);
    fs::copy(TOLVA_BENCH_TREE, path, fs::copy_options::recursive);
    std::ofstream(path / "HOST" / "CALC.BAT", std::ios::binary) << "@echo off\r\nready\r\n";
    std::ofstream(path / "HOST" / "READY.EXE", std::ios::binary)
        << "TOLVA-HOST sh -c 'echo ready; read x'\r\n";
  }
  ~BenchTree() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

bool shows_ready(pc::Machine& machine) {
  std::string row;
  for (int col = 0; col < 5; ++col)
    row += char(machine.memory().read8(pc::linear(pc::kCgaSegment, uint16_t(col * 2))));
  return machine.active_adapter().text_mode() && row == "ready";
}

// Drives the cycle at idle points: at the desktop's main loop it moves to the item and presses
// Enter, at the host program's first output it notes the time, once the program waits it
// presses Enter again, and at the menu's next poll the cycle is over.
class CycleHost : public pc::Host {
 public:
  static constexpr int kCycles = 11;
  std::vector<double> launch_ms, back_ms;

  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t) override {
    bool host = kind == pc::IdleKind::host_waiting || kind == pc::IdleKind::host_busy;
    if (host) {
      if (phase_ == Phase::launched && shows_ready(machine)) {
        launch_ms.push_back(ms_since(mark_));
        phase_ = Phase::running;
      }
      if (phase_ == Phase::running && kind == pc::IdleKind::host_waiting) {
        machine.keyboard().push_key(*pc::key_by_name("Enter"));
        mark_ = Clock::now();
        phase_ = Phase::ending;
        polls_ = 0;
      }
      return;
    }
    if (kind != pc::IdleKind::keyboard_poll || machine.keyboard().key_pending()) return;
    // The title's poll comes first, then the main loop's.
    if (phase_ == Phase::ending || phase_ == Phase::starting) {
      if (++polls_ < 2) return;
      if (phase_ == Phase::ending) back_ms.push_back(ms_since(mark_));
      if (int(back_ms.size()) == kCycles) throw Stop{};
      for (int i = 0; i < 5; ++i) machine.keyboard().push_key(*pc::key_by_name("Right"));
      phase_ = Phase::moving;
      return;
    }
    if (phase_ == Phase::moving) {  // on the item: Enter, taken at once
      machine.keyboard().push_key(*pc::key_by_name("Enter"));
      mark_ = Clock::now();
      phase_ = Phase::launched;
    }
  }

 private:
  enum class Phase { starting, moving, launched, running, ending };
  static double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  }
  Phase phase_ = Phase::starting;
  Clock::time_point mark_;
  int polls_ = 0;
};

void HostLaunchCycle(benchmark::State& state) {
  BenchTree tree;
  CycleHost host;
  for (auto _ : state) {
    SystemOptions options;
    options.machine.virtual_clock = true;
    options.machine.start_time_of_day_us = headless::kStartTimeOfDay_us;
    options.machine.printer.file = "/dev/null";
    options.root = tree.path;
    System system(options);
    system.machine().set_host(&host);
    try {
      system.boot();
    } catch (const Stop&) {
    }
    system.machine().set_host(nullptr);
  }
  state.counters["enter_to_output_ms"] = median(host.launch_ms);
  state.counters["exit_to_menu_ms"] = median(host.back_ms);
}
BENCHMARK(HostLaunchCycle)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
