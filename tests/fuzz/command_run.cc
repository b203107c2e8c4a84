// Whole batch files over arbitrary bytes, run by the interpreter on a machine with drive C:
// in a scratch folder: whatever a batch file says, the interpreter ends (a loop is stopped at
// its idle points by switching the machine off) and nothing is written outside that folder.
// A batch file that starts two interpreters that each run it again would take for ever, on
// DOS as here; the machine is switched off after a few hundred interpreters, as a user would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/command/interpreter.h"
#include "platform/dos/kernel.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/machine.h"

namespace fs = std::filesystem;

namespace {

// Nobody types: the first wait for a key switches the machine off, which also ends a batch
// loop at its first look at the keyboard.
class Host : public pc::Host {
 public:
  void idle(pc::Machine& machine, pc::IdleKind, int64_t) override { machine.power_off(); }
};

// One scratch folder for the whole run, removed at its end.
fs::path scratch() {
  static os::TempDir s("tolva-fuzz-cmd-");
  return s.path();
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fs::path base = scratch();
  fs::path root = base / "c", printer = base / "printer.txt";
  fs::remove_all(root);
  fs::remove(printer);
  fs::create_directories(root / "SUB");
  std::ofstream(root / "COMMAND.COM") << "TOLVA-PROGRAM command\r\n";
  std::ofstream(root / "README.TXT") << "some text\r\n";
  std::ofstream(root / "X.BAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  {
    pc::MachineConfig config;
    config.virtual_clock = true;
    config.printer.file = printer;
    pc::Machine machine(config);
    Host host;
    machine.set_host(&host);
    dos::ProgramTable programs;
    int interpreters = 0;
    programs.add("command", [&](const dos::ProgramStart& start) {
      if (++interpreters > 300) machine.power_off();
      return std::make_unique<command::Interpreter>(start);
    });
    dos::Kernel dos(machine, programs);
    dos.map_drive('C', root);
    dos.set_env("COMSPEC", "C:\\COMMAND.COM");
    try {
      dos.exec("C:\\COMMAND.COM", " /C X %1 two");
    } catch (const pc::PowerOff&) {
    } catch (const dos::Error&) {
    }
    machine.set_host(nullptr);
  }
  for (const auto& e : fs::directory_iterator(base)) {
    std::string name = e.path().filename().string();
    check(name == "c" || name == "printer.txt");
  }
  return 0;
}
