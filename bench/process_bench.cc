// Whole-process runs of tolva:
//   StartToPrompt  `tolva --headless` from process start to the DOS prompt (it powers off at the
//                  prompt's first keyboard poll); the median of the repetitions is the figure.
//   StartToMenu    the same over the installation up to the desktop's first menu (median and
//                  worst of 21 runs).
//   WindowIdleCpu  the window under SDL's dummy video driver with the prompt waiting for a key:
//                  the CPU time the process spends per second of waiting, from getrusage of
//                  two runs that differ only in how long they wait.
//   DesktopIdleCpu the same with the installation's desktop idle in its main loop, on a CGA
//                  machine (arg 0) and in emulation on a Hercules card (arg 1, the starting
//                  batch file replaced by HERCULES.BAT as the user does).
//   HostWaitCpu    the window while a host program (cat) waits for input on the text screen:
//                  CPU per second of waiting, measured as WindowIdleCpu is.
//   HostThroughput the window while a host program prints 10 MB of text (cat of a file): MB/s
//                  on the text screen and the window's CPU per second, against a run that
//                  prints nothing.
// Options besides Google Benchmark's: --tolva=PATH, --idle-seconds=N (default 5),
// --video-driver=NAME (default dummy; x11 under Xvfb measures the real event wait).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/samples.h"

namespace fs = std::filesystem;

namespace {

std::string g_tolva = TOLVA_BENCH_TOLVA;
int g_idle_seconds = 5;
std::string g_video_driver = "dummy";
fs::path g_root;
constexpr size_t kBigBytes = 10'000'000;

using bench_support::finish;
using bench_support::start;

void StartToPrompt(benchmark::State& state) {
  for (auto _ : state) {
    pid_t pid = start(
        {g_tolva, "--headless", "--no-config", "--root", g_root.string(), "--printer-file", "/dev/null"}, {});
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

// `tolva --headless` over the installation from process start to the desktop's first menu: the
// title's keyboard poll runs the script's `idle`, the next (the menu's) ends the script and the
// machine. The median and the worst of 21 runs.
void StartToMenu(benchmark::State& state) {
  const fs::path root = g_root.string() + "-menu";
  fs::remove_all(root);
  fs::copy(TOLVA_BENCH_TREE, root, fs::copy_options::recursive);
  const fs::path script = g_root.string() + "-menu.tolva";
  std::ofstream(script) << "idle\n";
  bench_support::Samples runs;
  for (auto _ : state) {
    for (int i = 0; i < 21; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      pid_t pid = start({g_tolva, "--headless", "--no-config", "--root", root.string(), "--printer-file",
                         "/dev/null", "--script", script.string()});
      int status = 0;
      finish(pid, &status);
      runs.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("tolva --headless failed");
        break;
      }
    }
  }
  fs::remove_all(root);
  fs::remove(script);
  runs.report(state, "ms");
}
BENCHMARK(StartToMenu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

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
      fs::copy(TOLVA_BENCH_TREE, root, fs::copy_options::recursive);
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

// The prompt's drive with host links for the host-program benchmarks and a 10 MB text file.
void add_host_programs(const fs::path& root) {
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(root / name, std::ios::binary) << text;
  };
  write("WAITER.EXE", "TOLVA-HOST cat\r\n");
  write("CATBIG.EXE", "TOLVA-HOST cat big.txt\r\n");
  write("NOTHING.EXE", "TOLVA-HOST true\r\n");
  std::ofstream big(root / "big.txt", std::ios::binary);
  std::string line;
  for (int i = 0; line.size() < 79; ++i) line += char('a' + i % 26);
  line += "\n";
  for (size_t written = 0; written < kBigBytes; written += line.size()) big << line;
}

void HostWaitCpu(benchmark::State& state) {
  constexpr int kSettle_ms = 1000;
  auto run = [](int wait_ms) {
    pid_t pid = start({g_tolva, "--root", g_root.string(), "--printer-file", "/dev/null", "--run", "WAITER"},
                      {"SDL_VIDEODRIVER=" + g_video_driver, "SDL_AUDIODRIVER=dummy"});
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    kill(pid, SIGTERM);
    return finish(pid);
  };
  double percent = 0;
  for (auto _ : state) {
    double short_run = run(kSettle_ms);
    double long_run = run(kSettle_ms + g_idle_seconds * 1000);
    percent = (long_run - short_run) / g_idle_seconds * 100.0;
  }
  state.counters["cpu_percent"] = percent;
  state.SetLabel("SDL_VIDEODRIVER=" + g_video_driver);
}
BENCHMARK(HostWaitCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void HostThroughput(benchmark::State& state) {
  auto run = [](const char* program, double* seconds) {
    auto begin = std::chrono::steady_clock::now();
    pid_t pid = start({g_tolva, "--root", g_root.string(), "--printer-file", "/dev/null", "--run", program},
                      {"SDL_VIDEODRIVER=" + g_video_driver, "SDL_AUDIODRIVER=dummy"});
    double cpu = finish(pid);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return cpu;
  };
  double mb_per_s = 0, cpu_percent = 0;
  for (auto _ : state) {
    double base_s = 0, big_s = 0;
    double base_cpu = run("NOTHING", &base_s);
    double big_cpu = run("CATBIG", &big_s);
    double printing_s = std::max(big_s - base_s, 1e-6);
    mb_per_s = double(kBigBytes) / 1e6 / printing_s;
    cpu_percent = (big_cpu - base_cpu) / printing_s * 100.0;
    state.SetIterationTime(printing_s);
  }
  state.counters["MB_per_s"] = mb_per_s;
  state.counters["cpu_percent"] = cpu_percent;
  state.SetLabel("SDL_VIDEODRIVER=" + g_video_driver);
}
BENCHMARK(HostThroughput)->Unit(benchmark::kSecond)->Iterations(3)->UseManualTime();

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
  add_host_programs(g_root);

  int rest_argc = int(rest.size());
  benchmark::Initialize(&rest_argc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_root);
  return 0;
}
