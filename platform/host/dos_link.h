#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/program.h"

namespace host {

// An extra drive a DOS link asks for: a folder, or disc or floppy images, on the machine's drives.
struct DosLinkMount {
  char letter = 0;
  std::vector<std::string> names;  // DOS names, as the link writes them
  bool image = false;
  std::string type;  // mount: "", "cdrom", "floppy"; imgmount: "iso", "floppy"
  int line = 0;
};

// A DOS link: a file with a DOS program name whose first line is `TOLVA-DOSBOX` and a DOS
// program with its first arguments, and whose further lines are `key=value` settings: DOSBox's
// own (`cycles=max`, `machine=cga`, ...; the configuration file's names, without their
// sections), `folder=` (where the program starts), `mount=` and `imgmount=` (extra drives) and
// `autoexec=` (a line run before the program, as often as needed). Blank lines and lines
// starting with `#` are skipped.
struct DosLink {
  std::string program;    // a DOS name; without a drive, from the link's own folder
  std::string arguments;  // what follows it on the marker line
  std::string settings;   // DOSBox's settings as a configuration file, by section
  std::string folder;     // empty: the program's own folder
  int folder_line = 0;
  std::vector<DosLinkMount> mounts;
  std::vector<std::string> autoexec;
};

inline constexpr size_t kDosLinkLimit = 16 * 1024;

// Reads a DOS link's text. A line DOSBox would not know, or that may not be set from a link, is
// refused with a dos::Error that names the link and the line: "GAME.EXE, line 3: ...".
DosLink read_dos_link(std::string_view text, const std::string& link_name);

// Refuses a line of the DOS link `link`: a dos::Error "LINK, line N: why".
[[noreturn]] void refuse_link_line(const std::string& link, int line, const std::string& why);

// The DOSBox configuration section of `key` (lower case), nullopt for a key DOSBox 0.74 does not
// have.
std::optional<std::string_view> dosbox_section(std::string_view key);

// Runs the DOS link `start.path` (read through the kernel): its program in DOSBox with its
// settings over ours, its mounts checked to be on the machine's drives (dos_link_run.cc).
int run_dos_link(const dos::ProgramStart& start, const std::optional<std::filesystem::path>& dosbox);

}  // namespace host
