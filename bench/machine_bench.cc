// In-process costs of the machine: power-on, the boot to the DOS prompt, an idle point, and the
// work a frontend does per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/programs/system.h"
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

// The window's work for a frame in which one character changed, both ways in the same run: the
// whole picture drawn, coloured and compared with the last frame sent (as the window did), and
// the rows the adapter drew again coloured (as it does now); also a frame with nothing changed.
void WindowFrameOneCharacter(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  pc::Machine machine(headless_config());
  pc::Regs regs;
  regs.ax = 3;
  machine.int86(pc::bios::kVideoInterrupt, regs);
  for (uint32_t at = 0; at < 4000; at += 2)
    machine.memory().write8(pc::linear(pc::kCgaSegment, uint16_t(at)), uint8_t('A' + at % 26));
  const pc::VideoAdapter& adapter = machine.active_adapter();
  std::array<uint32_t, 256> rgb{};
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = pc::palette_rgb(uint8_t(i));
  pc::Picture whole, changed;
  pc::DrawnFrom from;
  std::vector<uint8_t> rows;
  std::vector<uint32_t> frame_whole(640 * 200), sent(640 * 200), frame_changed(640 * 200);
  adapter.render_changes(changed, from, true, rows);
  Clock::duration whole_time{}, changed_time{}, nothing_time{};
  uint64_t differing = 0;
  uint8_t c = 0;
  for (auto _ : state) {
    machine.memory().write8(pc::linear(pc::kCgaSegment, 12 * 160 + 80), uint8_t('0' + (c++ % 10)));
    auto t0 = Clock::now();
    adapter.render(whole, true);
    for (size_t i = 0; i < frame_whole.size(); ++i) frame_whole[i] = rgb[whole.pixels[i]];
    for (size_t y = 0; y < 200; ++y)
      if (std::memcmp(&frame_whole[y * 640], &sent[y * 640], 640 * sizeof(uint32_t)) != 0) {
        std::memcpy(&sent[y * 640], &frame_whole[y * 640], 640 * sizeof(uint32_t));
        ++differing;
      }
    auto t1 = Clock::now();
    adapter.render_changes(changed, from, true, rows);
    for (size_t y = 0; y < rows.size(); ++y)
      if (rows[y])
        for (size_t x = 0; x < 640; ++x) frame_changed[y * 640 + x] = rgb[changed.pixels[y * 640 + x]];
    auto t2 = Clock::now();
    adapter.render_changes(changed, from, true, rows);
    auto t3 = Clock::now();
    whole_time += t1 - t0;
    changed_time += t2 - t1;
    nothing_time += t3 - t2;
    benchmark::DoNotOptimize(frame_changed.data());
    benchmark::DoNotOptimize(sent.data());
  }
  auto us = [&](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / double(state.iterations());
  };
  state.counters["whole_us"] = us(whole_time);
  state.counters["changed_us"] = us(changed_time);
  state.counters["nothing_us"] = us(nothing_time);
  state.counters["ratio"] = us(changed_time) / us(whole_time);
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
