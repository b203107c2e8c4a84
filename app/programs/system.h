#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/kernel.h"
#include "platform/dos/program.h"
#include "platform/host/foreign_runner.h"
#include "platform/pc/machine.h"

// Everything tolva runs: the virtual PC, the built-in programs and DOS with its drives.
struct SystemOptions {
  pc::MachineConfig machine;
  std::filesystem::path root;                                  // drive C:
  std::vector<std::pair<char, std::filesystem::path>> drives;  // further drives (C: too, overriding root)
  // Runs "COMMAND /C" with this line instead of the starting batch file, then powers off.
  std::optional<std::string> run_line;
  host::HostOptions host;  // host programs and DOSBox
  dos::FaultPlan faults;
  std::vector<char> read_only;  // write-protected drives (each must be mapped)
};

class System {
 public:
  static constexpr const char* kComspec = "C:\\COMMAND.COM";
  static constexpr const char* kPath = "C:\\;C:\\TOLVACGA";

  explicit System(SystemOptions options);
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  pc::Machine& machine() { return *machine_; }
  dos::Kernel& dos() { return *kernel_; }
  const dos::ProgramTable& programs() const { return programs_; }

  // Runs the machine until it powers off: the top-level interpreter, which runs the starting
  // batch file and then prompts until EXIT, or the --run line. Throws std::runtime_error (with
  // the machine powered off) when the interpreter cannot be started.
  void boot();
  // The exit code of the --run line once it has run to its end.
  std::optional<int> run_exit_code() const { return run_exit_code_; }

 private:
  SystemOptions options_;
  std::unique_ptr<pc::Machine> machine_;
  dos::ProgramTable programs_;
  std::unique_ptr<dos::Kernel> kernel_;
  std::optional<int> run_exit_code_;
};
