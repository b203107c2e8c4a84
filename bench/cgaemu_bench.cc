// In-process costs of the CGA emulator on a Hercules machine: one timer tick with the periodic
// copy behind it (graphics and text, and the tick of a machine without the emulator to set
// them against), a full emulated mode set, and a frame of the card's picture: whole, and with
// one character changed each way a window draws it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/programs/builtin_programs.h"
#include "bench/support/window_frame.h"
#include "platform/dos/kernel.h"
#include "platform/pc/address.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/hercules.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"
#include "platform/pc/timer.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kTick_us = 54'926;

// A Hercules machine whose drive C: holds only the emulator's stub; with `install`, CGAEMU /E
// has run and stays resident.
struct EmulatedMachine {
  fs::path root = fs::temp_directory_path() / ("tolva-bench-cgaemu-" + std::to_string(::getpid()));
  pc::Machine machine{config()};
  dos::ProgramTable programs;
  std::unique_ptr<dos::Kernel> dos;

  explicit EmulatedMachine(bool install) {
    fs::remove_all(root);
    fs::create_directories(root / "TOLVACGA");
    std::ofstream(root / "TOLVACGA" / "CGAEMU.EXE") << "TOLVA-PROGRAM cgaemu\r\n";
    register_builtin_programs(programs);
    dos = std::make_unique<dos::Kernel>(machine, programs);
    dos->map_drive('C', root);
    dos->set_current_drive('C');
    if (install) dos->exec("C:\\TOLVACGA\\CGAEMU.EXE", " /E");
  }
  ~EmulatedMachine() {
    dos.reset();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  static pc::MachineConfig config() {
    pc::MachineConfig c;
    c.kind = pc::MachineKind::hercules;
    c.virtual_clock = true;
    c.start_time_of_day_us = 0;
    c.printer.file = "/dev/null";
    return c;
  }
  void set_mode(uint8_t mode) {
    pc::Regs r;
    r.ax = mode;
    machine.int86(pc::bios::kVideoInterrupt, r);
  }
  void tick() {
    machine.clock().advance_us(kTick_us);
    machine.timer().deliver_due_ticks();
  }
};

// Arg: 0 no emulator (the BIOS tick alone), 6 emulated graphics, 3 emulated text.
void TimerTick(benchmark::State& state) {
  const int mode = int(state.range(0));
  EmulatedMachine m(mode != 0);
  if (mode) m.set_mode(uint8_t(mode));
  for (auto _ : state) m.tick();
  state.SetLabel(mode == 0 ? "no emulator" : mode == 6 ? "graphics copy" : "text copy");
}
BENCHMARK(TimerTick)->Arg(0)->Arg(6)->Arg(3)->Unit(benchmark::kMicrosecond);

// A mode set through int 10h in emulation: the card's tables, the 64 KiB cleared, the settling
// pause (on the virtual clock, so the ticks it spans are delivered too) and video on again.
void EmulatedModeSet(benchmark::State& state) {
  EmulatedMachine m(true);
  uint8_t mode = 6;
  for (auto _ : state) {
    m.set_mode(mode);
    mode = mode == 6 ? 3 : 6;
  }
}
BENCHMARK(EmulatedModeSet)->Unit(benchmark::kMicrosecond);

// What the window does for a frame of the emulated desktop: the change stamp and the picture.
void HerculesFrame(benchmark::State& state) {
  EmulatedMachine m(true);
  m.set_mode(uint8_t(state.range(0)));
  pc::Picture picture;
  const pc::VideoAdapter& card = *m.machine.hercules();
  for (auto _ : state) {
    benchmark::DoNotOptimize(card.change_stamp());
    card.render(picture, true);
  }
}
BENCHMARK(HerculesFrame)->Arg(6)->Arg(3)->Unit(benchmark::kMicrosecond);

// The window's work for a frame of the emulated desktop in which one character changed, each
// way in the same run (support/window_frame.h). Graphics: a character cell of the CGA page, its
// eight rows in the card's first two banks and the odd ones again in the third, as the
// emulator's copy puts them; text: a character of the card's text page.
void HerculesFrameOneCharacter(benchmark::State& state) {
  EmulatedMachine m(true);
  const bool graphics = state.range(0) == 6;
  m.set_mode(uint8_t(state.range(0)));
  pc::Memory& mem = m.machine.memory();
  const pc::GlyphRom& glyphs = m.machine.glyphs();
  auto put = [&](int row, int column, uint8_t code) {
    if (!graphics) {
      mem.write8(pc::linear(pc::kMonoSegment, uint16_t((row * 80 + column) * 2)), code);
      mem.write8(pc::linear(pc::kMonoSegment, uint16_t((row * 80 + column) * 2 + 1)), 0x07);
      return;
    }
    for (int line = 0; line < 8; ++line) {
      const int y = row * 8 + line;
      const uint32_t at = pc::cga::byte_offset(y, column);
      const uint8_t bits = glyphs.cga(code)[size_t(line)];
      mem.write8(pc::linear(pc::kCgaSegment, uint16_t(at)), bits);
      if (y % 2) mem.write8(pc::linear(pc::kCgaSegment, uint16_t(at + 2 * pc::cga::kBankSize)), bits);
    }
  };
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 80; ++column) put(row, column, uint8_t('A' + (row + column) % 26));
  bench_support::window_frame_one_character(state, *m.machine.hercules(),
                                            [&](uint32_t frame) { put(12, 40, uint8_t('0' + frame % 10)); });
  state.SetLabel(graphics ? "graphics 640x300" : "text 720x350");
}
BENCHMARK(HerculesFrameOneCharacter)->Arg(6)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
