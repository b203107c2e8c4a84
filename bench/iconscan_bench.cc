// The icon catalogue builder over 300 icon files: one whole run of the program (its stub
// through the kernel's exec, the search, the catalogue written and put in place), through the
// virtual DOS over a temporary drive whose folders have not changed for a while.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "iconscan/icon_scan.h"
#include "platform/dos/kernel.h"
#include "platform/pc/machine.h"

namespace {

namespace fs = std::filesystem;

struct IconFolder {
  explicit IconFolder(int icons) : machine(config()), dos(machine, programs) {
    std::random_device rd;
    root = fs::temp_directory_path() / ("tolva-bench-iconscan-" + std::to_string(rd()));
    fs::create_directories(root / "TOLVACGA" / "ICONS");
    std::ofstream(root / "TOLVACGA" / "ICONSCAN.EXE", std::ios::binary) << "TOLVA-PROGRAM iconscan\r\n";
    for (int i = 1; i <= icons; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "ICON%03d.CGA", i);
      std::ofstream(root / "TOLVACGA" / "ICONS" / name, std::ios::binary) << "0\r\n";
    }
    iconscan::register_program(programs);
    dos.map_drive('C', root);
    dos.set_current_drive('C');
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the icons were copied long ago
  }
  ~IconFolder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  static pc::MachineConfig config() {
    pc::MachineConfig c;
    c.virtual_clock = true;
    return c;
  }

  fs::path root;
  pc::Machine machine;
  dos::ProgramTable programs;
  dos::Kernel dos;
};

void BM_IconScan300(benchmark::State& state) {
  IconFolder folder(300);
  for (auto _ : state) {
    if (folder.dos.exec("C:\\TOLVACGA\\ICONSCAN.EXE", "") != 0) {
      state.SkipWithError("iconscan failed");
      break;
    }
  }
  std::error_code ec;
  if (fs::file_size(folder.root / "TOLVACGA" / "ICONS" / "ICONS.DAT", ec) != 300 * 13)
    state.SkipWithError("the catalogue does not hold 300 names");
  state.counters["icons"] = 300;
}
BENCHMARK(BM_IconScan300)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
