// The file work of one menu rebuild: the item list of 41 names, the 41 records it names and the
// level's screen image, through the virtual DOS over a temporary drive. MenuRebuildFiles reads
// folders that have not changed for a while, as an installed level's are; a folder changed in
// the last tenth of a second is read afresh at every lookup (the kernel cannot yet tell a later
// change in the same timestamp tick), which MenuRebuildFilesAfterWrite measures: one record
// rewritten through the kernel just before each rebuild.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>

#include "base/item_list.h"
#include "base/plf.h"
#include "base/screen_image.h"
#include "support/menu_drive.h"

namespace {

struct MenuLevel : bench_support::MenuDrive {
  MenuLevel() {
    write_menu_level();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the files were written long ago
  }
};

void rebuild(MenuLevel& level) {
  base::ItemList list = base::read_item_list(level.dos);
  for (int k = 1; k <= list.loaded(); ++k) {
    auto read = base::read_plf_any(level.dos, base::plf_path(list.entry(k), ".plf"));
    benchmark::DoNotOptimize(read);
  }
  base::load_screen_image(level.dos, level.machine.memory(), "tlvscr.tlv");
}

void BM_MenuRebuildFiles(benchmark::State& state) {
  MenuLevel level;
  for (auto _ : state) rebuild(level);
}
BENCHMARK(BM_MenuRebuildFiles)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_MenuRebuildFilesAfterWrite(benchmark::State& state) {
  MenuLevel level;
  base::PlfRecord record = base::read_plf_any(level.dos, base::plf_path("ITEM1")).record;
  for (auto _ : state) {
    state.PauseTiming();
    base::write_plf(level.dos, base::plf_path("ITEM1"), record);
    state.ResumeTiming();
    rebuild(level);
  }
}
BENCHMARK(BM_MenuRebuildFilesAfterWrite)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
