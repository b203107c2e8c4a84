// In-process costs of the machine: power-on, the boot to the DOS prompt, an idle point, and the
// work a frontend does per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/programs/system.h"
#include "bench/support/window_frame.h"
#include "frontends/headless/screen_text.h"
#include "frontends/headless/script_runner.h"
#include "platform/pc/address.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"
#include "platform/pc/video_adapter.h"

namespace fs = std::filesystem;

namespace {

// A private copy of the fixture for the whole run, removed at exit.
struct PromptRoot {
  fs::path path = fs::temp_directory_path() / ("tolva-bench-machine-" + std::to_string(::getpid()));
  PromptRoot() {
    fs::remove_all(path);
    fs::copy(fs::path(TOLVA_BENCH_FIXTURES) / "prompt", path, fs::copy_options::recursive);
  }
  ~PromptRoot() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& prompt_root() {
  static const PromptRoot root;
  return root.path;
}

pc::MachineConfig headless_config() {
  pc::MachineConfig config;
  config.virtual_clock = true;
  config.start_time_of_day_us = int64_t(12) * 3600 * 1'000'000;
  config.printer.file = "/dev/null";
  return config;
}

void PowerOn(benchmark::State& state) {
  for (auto _ : state) {
    pc::Machine machine(headless_config());
    benchmark::DoNotOptimize(&machine);
  }
}
BENCHMARK(PowerOn)->Unit(benchmark::kMicrosecond);

// Power-on, DOS, the interpreter's start and its first wait for a key, then power off.
void BootToPrompt(benchmark::State& state) {
  for (auto _ : state) {
    SystemOptions options;
    options.machine = headless_config();
    options.root = prompt_root();
    System system(options);
    headless::ScriptRunner runner(system.machine(), headless::Script{});
    if (runner.run([&] { system.boot(); }) != 0) state.SkipWithError("boot failed");
  }
}
BENCHMARK(BootToPrompt)->Unit(benchmark::kMillisecond);

void IdlePoint(benchmark::State& state) {
  pc::Machine machine(headless_config());
  for (auto _ : state) machine.idle();
}
BENCHMARK(IdlePoint);

void RenderFrame(benchmark::State& state) {
  pc::Machine machine(headless_config());
  pc::Regs regs;
  regs.ax = uint16_t(state.range(0));  // set the mode: 3 text, 6 graphics
  machine.int86(pc::bios::kVideoInterrupt, regs);
  pc::Picture picture;
  for (auto _ : state) {
    machine.active_adapter().render(picture, true);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(RenderFrame)->Arg(3)->Arg(6);

// The window's work for a frame in which one character of 80-column text changed, each way in
// the same run (support/window_frame.h).
void WindowFrameOneCharacter(benchmark::State& state) {
  pc::Machine machine(headless_config());
  pc::Regs regs;
  regs.ax = 3;
  machine.int86(pc::bios::kVideoInterrupt, regs);
  for (uint32_t at = 0; at < 4000; at += 2)
    machine.memory().write8(pc::linear(pc::kCgaSegment, uint16_t(at)), uint8_t('A' + at % 26));
  bench_support::window_frame_one_character(state, machine.active_adapter(), [&](uint32_t frame) {
    machine.memory().write8(pc::linear(pc::kCgaSegment, 12 * 160 + 80), uint8_t('0' + frame % 10));
  });
}
BENCHMARK(WindowFrameOneCharacter)->Unit(benchmark::kMicrosecond);

void ScreenText(benchmark::State& state) {
  pc::Machine machine(headless_config());
  pc::Regs regs;
  regs.ax = 6;
  machine.int86(pc::bios::kVideoInterrupt, regs);
  for (auto _ : state) benchmark::DoNotOptimize(headless::screen_text(machine));
}
BENCHMARK(ScreenText);

}  // namespace

BENCHMARK_MAIN();
