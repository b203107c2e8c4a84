// The window's CPU (SDL's dummy video driver) while the desktop waits in one of its loops:
//   MenuCpu      the main loop waiting at the menu
//   SetupCpu     the Setup dialog waiting at its first question (S in the keyboard buffer)
//   SaverCpu     the built-in star field running (a configuration whose interval is 1 s)
//   HelpPageCpu  a help page waiting for Space (H and 1 in the keyboard buffer at power-on)
// In process, over a copy of the built installation tree: the window runs on this thread; a
// watcher thread reads the process's CPU time once the desktop has settled and again some
// seconds later, then closes the window (SIGTERM, which SDL turns into a quit). The figure is
// CPU seconds per second of waiting, in per cent of one core.
// Options besides Google Benchmark's: --seconds=N (default 5).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/programs/system.h"
#include "frontends/headless/screen_text.h"
#include "frontends/sdl/window.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"

namespace fs = std::filesystem;

namespace {

int g_seconds = 5;

double cpu_seconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

struct Run {
  double percent = 0;
  int video_mode = -1;   // at the end: 6 for the star field, 3 for a help page
  std::u32string row12;  // at the end, where the Setup dialog asks its first question
};

Run window_cpu(const std::string& config, const std::vector<const char*>& keys) {
  fs::path root = fs::temp_directory_path() / ("tolva-bench-window-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(TOLVA_BENCH_TREE, root, fs::copy_options::recursive);
  std::ofstream(root / "TOLVACGA" / "TOLVA.CFG", std::ios::binary) << config;

  SystemOptions options;
  options.root = root;
  options.machine.printer.file = "/dev/null";
  System system(options);
  for (const char* k : keys) system.machine().keyboard().push_key(*pc::key_by_name(k));

  Run run;
  std::thread watcher([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    double before = cpu_seconds();
    auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(g_seconds));
    double used = cpu_seconds() - before;
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    run.percent = used / waited * 100.0;
    kill(::getpid(), SIGTERM);
  });
  sdl::run_window(
      system.machine(), [&] { system.boot(); }, nullptr);
  watcher.join();
  run.video_mode = system.machine().bda().video_mode();
  run.row12 = headless::screen_text(system.machine())[11];
  fs::remove_all(root);
  return run;
}

void report(benchmark::State& state, const Run& run, int expected_mode) {
  state.counters["cpu_percent"] = run.percent;
  state.counters["seconds"] = g_seconds;
  if (run.video_mode != expected_mode) state.SkipWithError("the desktop was not where it should wait");
}

const char* const kConfig = "300,\"Timer on\",\"C:\",\"DEFAULT\"\r\n";

bool asks_for_the_clock(const Run& run) {
  const std::u32string question = U"Do you want an On-Screen Clock (Y/N)? ";
  return run.row12.compare(17, question.size(), question) == 0;
}

void MenuCpu(benchmark::State& state) {
  for (auto _ : state) {
    Run run = window_cpu(kConfig, {});
    report(state, run, 6);
    if (asks_for_the_clock(run)) state.SkipWithError("the Setup dialog was open");
  }
}
BENCHMARK(MenuCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void SetupCpu(benchmark::State& state) {
  // The title takes one waiting key and drops it; then the menu's S.
  for (auto _ : state) {
    Run run = window_cpu(kConfig, {"z", "S"});
    report(state, run, 6);
    if (!asks_for_the_clock(run)) state.SkipWithError("the Setup dialog was not open");
  }
}
BENCHMARK(SetupCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void SaverCpu(benchmark::State& state) {
  for (auto _ : state) report(state, window_cpu("1,\"Timer on\",\"C:\",\"DEFAULT\"\r\n", {}), 6);
}
BENCHMARK(SaverCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void HelpPageCpu(benchmark::State& state) {
  // The title takes one waiting key and drops it; then the menu's H and the help menu's 1.
  for (auto _ : state) report(state, window_cpu(kConfig, {"z", "H", "1"}), 3);
}
BENCHMARK(HelpPageCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--seconds=", 0) == 0)
      g_seconds = std::max(1, std::atoi(a.c_str() + 10));
    else
      rest.push_back(argv[i]);
  }
  int rest_argc = int(rest.size());
  benchmark::Initialize(&rest_argc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
