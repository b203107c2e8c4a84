// Command tails for CGAEMU over arbitrary bytes, run twice on a Hercules machine (a first
// installation, then a run that finds it resident): every run ends with exit code 0, the
// video BIOS always answers afterwards (through the resident part or the BIOS itself), and
// the resident part is there exactly when its query says so.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cgaemu/cgaemu.h"
#include "cgaemu/resident_layout.h"
#include "platform/dos/kernel.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"

namespace fs = std::filesystem;

namespace {

fs::path scratch() {
  static os::TempDir s("tolva-fuzz-cgaemu-");
  return s.path();
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path root = scratch();
  fs::create_directories(root / "TOLVACGA");
  std::ofstream(root / "TOLVACGA" / "CGAEMU.EXE") << "TOLVA-PROGRAM cgaemu\r\n";
  pc::MachineConfig config;
  config.kind = pc::MachineKind::hercules;
  config.virtual_clock = true;
  config.printer.file = "/dev/null";
  pc::Machine machine(config);
  dos::ProgramTable programs;
  cgaemu::register_program(programs);
  dos::Kernel dos(machine, programs);
  dos.map_drive('C', root);
  const std::string tail(reinterpret_cast<const char*>(data), size);
  const pc::FarPtr bios = machine.interrupts().vector(pc::bios::kVideoInterrupt);
  for (int run = 0; run < 2; ++run) {
    check(dos.exec("C:\\TOLVACGA\\CGAEMU.EXE", tail) == 0);
    pc::Regs query;
    query.set_ah(cgaemu::kQueryFunction);
    machine.int86(pc::bios::kVideoInterrupt, query);
    const bool resident = query.cx == cgaemu::kVersion;
    check(resident != (machine.interrupts().vector(pc::bios::kVideoInterrupt) == bios));
    pc::Regs mode;
    mode.set_ah(0x0F);
    machine.int86(pc::bios::kVideoInterrupt, mode);
    check(mode.al() <= 7);
  }
  return 0;
}
