// What the kernel's own writes cost as folders grow: the file work of rewriting 40 records in
// the record folder, and of one launch cycle (the launch batch file written in \TOLVACGA and read
// line by line, the starting batch file, the configuration and the top level's rebuild), each
// with 0 and with 8,000 other files in the folder written to. The other files were put there
// long before, from the host. \TOLVACGA holds what the installation's does (about 20 files).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <thread>
#include <vector>

#include "base/item_list.h"
#include "base/plf.h"
#include "base/screen_image.h"
#include "support/menu_drive.h"

namespace {

namespace fs = std::filesystem;

struct Drive : bench_support::MenuDrive {
  // `crowded` ("TOLVACGA" or "TOLVACGA/PLF") gets `extra` files besides its own.
  Drive(const std::string& crowded, int extra) {
    for (int i = 0; i < extra; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%07d.DAT", i);
      std::ofstream(root / crowded / name) << "x";
    }
    for (int i = 0; i < 16; ++i)
      std::ofstream(root / "TOLVACGA" / ("PROG" + std::to_string(i) + ".EXE")) << "stub";
    std::ofstream(root / "TOLVACGA" / "TOLVA.BAT") << "desktop\r\n\\tolvacga\\temp.bat\r\n";
    std::ofstream(root / "TOLVACGA" / "TOLVA.CFG") << "5,0,\"C\",\"\"\r\n";
    dos.change_directory("\\TOLVACGA");
    write_menu_level();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all of it was written long ago
  }

  std::string read(std::string_view name) {
    std::string out;
    int h = dos.open(name, dos::Access::read);
    uint8_t buf[512];
    while (size_t n = dos.read(h, buf)) out.append(reinterpret_cast<char*>(buf), n);
    dos.close(h);
    return out;
  }
};

void RecordRewrite(benchmark::State& state) {
  Drive d("TOLVACGA/PLF", int(state.range(0)));
  for (auto _ : state)
    for (int k = 1; k <= 40; ++k)
      base::write_plf(d.dos, base::plf_path("ITEM" + std::to_string(k)), d.record);
}
BENCHMARK(RecordRewrite)
    ->Arg(0)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void LaunchCycleFiles(benchmark::State& state) {
  Drive d("TOLVACGA", int(state.range(0)));
  const std::string temp_bat = "C:\r\ncd \\APPS\r\ncall APP.EXE\r\nC:\r\ncd \\tolvacga\r\ntolva\r\n";
  for (auto _ : state) {
    int h = d.dos.create("\\TOLVACGA\\TEMP.BAT");
    d.dos.write(h, temp_bat);
    d.dos.close(h);
    // The interpreter opens a batch file afresh for every line.
    for (int line = 0; line < 6; ++line) benchmark::DoNotOptimize(d.read("\\TOLVACGA\\TEMP.BAT"));
    for (int line = 0; line < 2; ++line) benchmark::DoNotOptimize(d.read("\\TOLVACGA\\TOLVA.BAT"));
    benchmark::DoNotOptimize(d.read("\\TOLVACGA\\TOLVA.CFG"));
    base::ItemList list = base::read_item_list(d.dos);
    for (int k = 1; k <= list.loaded(); ++k)
      benchmark::DoNotOptimize(base::read_plf_any(d.dos, base::plf_path(list.entry(k), ".plf")));
    base::load_screen_image(d.dos, d.machine.memory(), "tlvscr.tlv");
  }
}
BENCHMARK(LaunchCycleFiles)
    ->Arg(0)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A short run that writes its files and ends, as the screen updater's: a fresh kernel writes the
// level's item list and screen image, reads them back and ends. Ending is where a process that
// watched folders pays for the host's clean-up of its watches.
void RunThatWritesAndEnds(benchmark::State& state) {
  Drive d("TOLVACGA", 0);
  fs::create_directories(d.root / "TOLVACGA" / "LEVEL");
  std::vector<uint8_t> image(16391, 0x55);
  for (auto _ : state) {
    dos::Kernel dos(d.machine, d.programs);
    dos.map_drive('C', d.root);
    dos.change_directory("\\TOLVACGA\\LEVEL");
    for (const char* name : {"TOLVAFLS.DAT", "TLVSCR.TLV"}) {
      int h = dos.create(name);
      dos.write(h, std::span<const uint8_t>(image));
      dos.close(h);
      h = dos.open(name, dos::Access::read);
      dos.close(h);
    }
  }
}
BENCHMARK(RunThatWritesAndEnds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
