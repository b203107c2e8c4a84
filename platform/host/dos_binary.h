#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/program.h"

namespace host {

// Where DOSBox is: `configured` when set (tolva's --dosbox), else `dosbox` on the host's PATH;
// nullopt when there is none.
std::optional<std::filesystem::path> find_dosbox(const std::optional<std::filesystem::path>& configured);

// A drive of DOSBox's beyond the machine's own: a folder of one of the machine's drives, or
// disc or floppy images on them (several in one mount, so that DOSBox can swap them).
struct DosboxMount {
  char letter = 0;
  std::vector<std::filesystem::path> host_paths;  // checked to lie on a drive of the machine
  bool image = false;
  std::string type;  // mount: "" (a hard disk), "cdrom", "floppy"; imgmount: "iso", "floppy"
};

// What DOSBox runs, and how.
struct DosboxRun {
  std::string program;  // full DOS name; a .BAT is run with CALL
  std::string tail;     // as DOS passes it, leading blank kept
  std::string folder;   // full DOS name of the folder it starts in; empty: the machine's current one
  // DOSBox's own settings, as a configuration file read after ours; empty: DOSBox's defaults.
  std::string settings;
  std::vector<DosboxMount> mounts;
  std::vector<std::string> autoexec;  // lines run before the program, after the lock
};

// Runs `run` in DOSBox: a configuration of ours, in a temporary folder, mounts every drive of the
// machine at its host folder (a write-protected drive read-only), then the extra mounts, locks
// DOSBox against reaching the host any further, makes the start folder current, runs the
// program and exits. The machine's screen says where the program runs and the machine waits
// until DOSBox ends; the program's exit code is returned. Without DOSBox, with a drive that
// holds a link leading outside it, or when DOSBox fails, a dos::Error says so.
int run_in_dosbox(const dos::ProgramStart& start, const DosboxRun& run,
                  const std::optional<std::filesystem::path>& dosbox);

// The DOS binary `start.path` with its tail, in the machine's current folder, on DOSBox's
// defaults.
int run_dos_binary(const dos::ProgramStart& start, const std::optional<std::filesystem::path>& dosbox);

}  // namespace host
