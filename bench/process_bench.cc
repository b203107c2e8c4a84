// Whole-process runs of tolva:
//   StartToPrompt  `tolva --headless` from process start to the DOS prompt (it powers off at the
//                  prompt's first keyboard poll); the median of the repetitions is the figure.
//   WindowIdleCpu  the window under SDL's dummy video driver with the prompt waiting for a key:
//                  the CPU time the process spends per second of waiting, from getrusage of
//                  two runs that differ only in how long they wait.
//   DesktopIdleCpu the same with the installation's desktop idle in its main loop, on a CGA
//                  machine (arg 0) and in emulation on a Hercules card (arg 1, the starting
//                  batch file replaced by HERCULES.BAT as the user does).
// Options besides Google Benchmark's: --tolva=PATH, --idle-seconds=N (default 5),
// --video-driver=NAME (default dummy; x11 under Xvfb measures the real event wait).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

namespace fs = std::filesystem;

namespace {

std::string g_tolva = TOLVA_BENCH_TOLVA;
int g_idle_seconds = 5;
std::string g_video_driver = "dummy";
fs::path g_root;

using bench_support::finish;
using bench_support::start;

void StartToPrompt(benchmark::State& state) {
  for (auto _ : state) {
    pid_t pid = start({g_tolva, "--headless", "--root", g_root.string(), "--printer-file", "/dev/null"}, {});
    int status = 0;
    finish(pid, &status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("tolva --headless failed");
      break;
    }
  }
}
BENCHMARK(StartToPrompt)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

double window_cpu_seconds(int wait_ms, const fs::path& root = g_root, const char* machine = "cga") {
  pid_t pid = start({g_tolva, "--root", root.string(), "--machine", machine, "--printer-file", "/dev/null"},
                    {"SDL_VIDEODRIVER=" + g_video_driver, "SDL_AUDIODRIVER=dummy"});
  std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
  // SDL turns SIGTERM into a quit event: the window closes and the machine powers off.
  kill(pid, SIGTERM);
  return finish(pid);
}

void WindowIdleCpu(benchmark::State& state) {
  constexpr int kSettle_ms = 1000;
  double percent = 0;
  for (auto _ : state) {
    double short_run = window_cpu_seconds(kSettle_ms);
    double long_run = window_cpu_seconds(kSettle_ms + g_idle_seconds * 1000);
    percent = (long_run - short_run) / g_idle_seconds * 100.0;
  }
  state.counters["cpu_percent"] = percent;
  state.counters["idle_seconds"] = g_idle_seconds;
  state.SetLabel("SDL_VIDEODRIVER=" + g_video_driver);
}
BENCHMARK(WindowIdleCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void DesktopIdleCpu(benchmark::State& state) {
  constexpr int kSettle_ms = 3000;
  const bool hercules = state.range(0) == 1;
  const fs::path root = g_root.string() + (hercules ? "-hercules" : "-cga");
  double percent = 0;
  for (auto _ : state) {
    // A fresh copy for each run: the desktop rewrites TEMP.BAT.
    auto run = [&](int wait_ms) {
      fs::remove_all(root);
      fs::copy(TOLVA_BENCH_INSTALL_TREE, root, fs::copy_options::recursive);
      if (hercules)
        fs::copy_file(root / "TOLVACGA" / "HERCULES.BAT", root / "TOLVACGA" / "TOLVA.BAT",
                      fs::copy_options::overwrite_existing);
      return window_cpu_seconds(wait_ms, root, hercules ? "hercules" : "cga");
    };
    double short_run = run(kSettle_ms);
    double long_run = run(kSettle_ms + g_idle_seconds * 1000);
    percent = (long_run - short_run) / g_idle_seconds * 100.0;
  }
  fs::remove_all(root);
  state.counters["cpu_percent"] = percent;
  state.counters["idle_seconds"] = g_idle_seconds;
  state.SetLabel(std::string(hercules ? "hercules, emulated" : "cga") +
                 ", SDL_VIDEODRIVER=" + g_video_driver);
}
BENCHMARK(DesktopIdleCpu)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--tolva=", 0) == 0)
      g_tolva = a.substr(8);
    else if (a.rfind("--video-driver=", 0) == 0)
      g_video_driver = a.substr(15);
    else if (a.rfind("--idle-seconds=", 0) == 0)
      g_idle_seconds = std::max(1, std::atoi(a.c_str() + 15));
    else
      rest.push_back(argv[i]);
  }
  // A private copy of the fixture, so a run can never change the source tree.
  g_root = fs::temp_directory_path() / ("tolva-bench-" + std::to_string(::getpid()));
  fs::copy(fs::path(TOLVA_BENCH_FIXTURES) / "prompt", g_root, fs::copy_options::recursive);

  int rest_argc = int(rest.size());
  benchmark::Initialize(&rest_argc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_root);
  return 0;
}
