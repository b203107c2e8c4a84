// The window in process under SDL's dummy video driver (no display needed), while a program
// waits at one of its screens for a key:
//   WindowWaitCpu/menu   the desktop's menu, the main loop polling
//   WindowWaitCpu/setup  the Setup dialog at its first question, its own loop polling
// The figure is the process's CPU time (getrusage, every thread) per second of waiting,
// measured over --wait-seconds=N (default 5) after a settling second. The machine runs the
// built installation tree (copied) on the host's clock, as the window does.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/programs/system.h"
#include "frontends/headless/screen_text.h"
#include "frontends/sdl/window_host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

int g_wait_seconds = 5;

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool shows(pc::Machine& machine, int row, int column, std::string_view text) {
  std::u32string line = headless::screen_text(machine)[size_t(row - 1)];
  std::string ascii;
  for (char32_t c : line) ascii += c < 128 ? char(c) : '?';
  return ascii.compare(size_t(column - 1), text.size(), text) == 0;
}

// What a measurement waits at: the key pressed once the menu shows, and the text that tells
// the screen is there.
struct Screen {
  std::optional<char> key;
  int row, column;
  std::string_view text;
};

// The window's own host, with a measurement around it: it presses the key once the menu is
// up, lets the screen settle, measures and switches the machine off.
class MeasuringHost : public pc::Host {
 public:
  MeasuringHost(pc::Machine& machine, Screen screen) : window_(machine, nullptr), screen_(screen) {}

  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t wake_at_us) override {
    window_.idle(machine, kind, wake_at_us);
    Clock::time_point now = Clock::now();
    switch (phase_) {
      case Phase::to_menu:
        if (now - started_ > std::chrono::seconds(30)) machine.power_off();
        if (!shows(machine, 23, 20, "DOS prompt")) break;
        if (screen_.key) machine.keyboard().push_key(pc::key_for_char(*screen_.key));
        phase_ = Phase::settling;
        until_ = now + std::chrono::seconds(1);
        break;
      case Phase::settling:
        if (now < until_) break;
        reached = shows(machine, screen_.row, screen_.column, screen_.text);
        cpu_at_start_ = cpu_seconds();
        measured_from_ = now;
        until_ = now + std::chrono::seconds(g_wait_seconds);
        phase_ = Phase::measuring;
        break;
      case Phase::measuring:
        if (now < until_) break;
        cpu_percent = (cpu_seconds() - cpu_at_start_) /
                      std::chrono::duration<double>(now - measured_from_).count() * 100;
        still_there = shows(machine, screen_.row, screen_.column, screen_.text);
        machine.power_off();
    }
  }
  void tone(int frequency_hz, int64_t duration_us) override { window_.tone(frequency_hz, duration_us); }
  void tone_on(int frequency_hz) override { window_.tone_on(frequency_hz); }
  void tone_off() override { window_.tone_off(); }

  double cpu_percent = -1;
  bool reached = false, still_there = false;

 private:
  enum class Phase { to_menu, settling, measuring };
  sdl::WindowHost window_;
  Screen screen_;
  Phase phase_ = Phase::to_menu;
  Clock::time_point started_ = Clock::now(), until_, measured_from_;
  double cpu_at_start_ = 0;
};

void WindowWaitCpu(benchmark::State& state, Screen screen) {
  fs::path root = fs::temp_directory_path() / ("tolva-bench-window-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(TOLVA_BENCH_TREE, root, fs::copy_options::recursive);
  double percent = -1;
  bool reached = false;
  for (auto _ : state) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    {
      SystemOptions options;
      options.root = root;
      options.machine.printer.file = "/dev/null";
      System system(options);
      MeasuringHost host(system.machine(), screen);
      system.machine().set_host(&host);
      system.boot();
      system.machine().set_host(nullptr);
      percent = host.cpu_percent;
      reached = host.reached && host.still_there;
    }
    SDL_Quit();
  }
  fs::remove_all(root);
  if (!reached) state.SkipWithError("the screen to measure was not shown");
  state.counters["cpu_percent"] = percent;
  state.counters["wait_seconds"] = g_wait_seconds;
  state.SetLabel(std::string("SDL_VIDEODRIVER=") +
                 (SDL_getenv("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : ""));
}

BENCHMARK_CAPTURE(WindowWaitCpu, menu, Screen{std::nullopt, 23, 20, "DOS prompt"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(WindowWaitCpu, setup, Screen{'S', 12, 18, "Do you want an On-Screen Clock (Y/N)? "})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--wait-seconds=", 0) == 0)
      g_wait_seconds = std::max(1, std::atoi(a.c_str() + 15));
    else
      rest.push_back(argv[i]);
  }
  // No display is needed unless the caller chose a driver.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  int rest_argc = int(rest.size());
  benchmark::Initialize(&rest_argc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
