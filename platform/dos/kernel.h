#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/error.h"
#include "platform/dos/fault_plan.h"
#include "platform/dos/program.h"
#include "platform/os/unique_fd.h"

namespace pc {
class Machine;
}

namespace dos {

// File attribute bits, as DOS keeps them.
namespace attr {
constexpr uint8_t read_only = 0x01;
constexpr uint8_t hidden = 0x02;
constexpr uint8_t system = 0x04;
constexpr uint8_t volume = 0x08;
constexpr uint8_t directory = 0x10;
constexpr uint8_t archive = 0x20;
}  // namespace attr

enum class Access { read, write, read_write };
enum class Whence { start, current, end };

struct DirEntry {
  std::string name;  // upper case, 8.3
  uint8_t attributes = 0;
  uint32_t size = 0;
  uint16_t date = 0;  // DOS packed date and time
  uint16_t time = 0;
};

// What a search reports of each entry besides its name, for what costs a host call an entry.
enum class SearchDetail : uint8_t {
  // The name and the directory bit alone (size, date and time 0): nothing read of the host
  // for a plain file or folder, unless the mask admits entries by their hidden and system bits.
  names,
  // The size, date and time, and the directory and read-only bits from the host, with the
  // hidden, system and archive bits DOS keeps where the mask admits entries by them.
  host,
  // As `host`, with the stored hidden, system and archive bits always read.
  stored,
};

// A name a search found, kept as the folder's listing has it until it is handed out.
struct FoundName {
  std::array<char, 12> chars{};
  uint8_t size = 0;
  bool directory = false;
};

// The state of one find first / find next walk: `matches` are handed out first (those before
// `next` moved away), then `names`, a names-only search's, each made an entry as it goes.
struct Search {
  std::vector<DirEntry> matches;
  std::vector<FoundName> names;
  size_t next = 0;
};

// The time of day as DOS reports and sets it.
struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

struct Date {
  int year = 1980, month = 1, day = 1;
};

// One block of the memory chain; owner 0 is a free block.
struct MemoryBlock {
  uint16_t segment = 0;  // first paragraph of the block (its MCB sits just below)
  uint16_t paragraphs = 0;
  uint16_t owner = 0;  // PSP segment of the owning program
  friend bool operator==(const MemoryBlock&, const MemoryBlock&) = default;
};

// Files that are neither program stubs nor batch files.
enum class ForeignKind { dos_binary, host_executable, host_link, dos_link };

struct ForeignProgram {
  ForeignKind kind = ForeignKind::dos_binary;
  std::filesystem::path host_file;  // for messages and DOSBox
  // The file as the kernel opened and looked at it (read-only): what is started, whatever its
  // name leads to by now.
  std::shared_ptr<const os::UniqueFd> file;
  std::string link_command;  // of a host or DOS link: what follows its marker on the first line
};

// Runs a foreign program as the current process (handles, environment and PSP are set up) and
// returns its exit code. Installed by whoever can run such files; without one they fail.
using ForeignRunner = std::function<int(const ProgramStart& start, const ForeignProgram& program)>;

// Standard handles of every process.
constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// The virtual DOS kernel. Drives map to host folders; every name is confined to its drive's
// folder. Failures throw dos::Error with their error number.
class Kernel {
 public:
  Kernel(pc::Machine& machine, const ProgramTable& programs);
  ~Kernel();

  pc::Machine& machine() { return machine_; }
  const ProgramTable& programs() const { return programs_; }

  // Drives and directories. The current drive and one current directory per drive are shared
  // by every program, as in DOS: a child's change stays after the child ends.
  void map_drive(char letter, const std::filesystem::path& host_folder);
  bool drive_exists(char letter) const;
  char current_drive() const;
  void set_current_drive(char letter);                  // Err::path_not_found for no such drive
  std::string current_directory(char drive = 0) const;  // "\" or "\TOLVACGA" (0: current drive)
  void change_directory(std::string_view path);         // Err::path_not_found, nothing changed
  std::optional<std::filesystem::path> drive_folder(char letter) const;
  // A descriptor (O_PATH) of the current directory's host folder, reached as every name is:
  // a host program started in it enters that folder, whatever its path leads to by now.
  os::UniqueFd current_folder() const;
  uint64_t free_bytes(char drive = 0) const;                   // what a write could still put on the drive
  void set_volume_label(char letter, std::string_view label);  // "" removes it
  std::string volume_label(char letter) const;

  // Fault injection and protection, for tests and floppies: after `bytes` more bytes written
  // to files of the drive, writes fail with `failure` (nullopt lifts the limit); a read-only
  // drive refuses every change with Err::permission_denied.
  void set_drive_write_limit(char letter, std::optional<uint64_t> bytes, Err failure = Err::disk_full);
  void set_drive_read_only(char letter, bool read_only);
  bool drive_read_only(char letter) const;
  // Failures by count across all drives (fault_plan.h); the counts run from power-on whatever
  // plan is set. A failure made by the plan is traced ("fault write 3 C:\X.DAT").
  void set_fault_plan(const FaultPlan& plan);
  const FaultCounts& fault_counts() const;

  // Names. full_name gives the canonical upper-case name ("C:\TOLVACGA\X.PLF", or "PRN" for a
  // device). host_path gives the host path a name stands for (existing entries are matched
  // without regard to case; a new one would be created under its upper-case name), for
  // messages: the kernel itself never opens a host path, and nor should its callers.
  std::string full_name(std::string_view name) const;
  std::filesystem::path host_path(std::string_view name) const;
  bool is_device_name(std::string_view name) const;

  // Files and devices through handles.
  int open(std::string_view name, Access access);  // an existing file or a device
  int create(std::string_view name);               // replaces any old file when closed complete
  int open_append(std::string_view name);          // for ">>": created when missing
  size_t read(int handle, std::span<uint8_t> out);
  void write(int handle, std::span<const uint8_t> data);
  void write(int handle, std::string_view text);
  int64_t seek(int handle, int64_t offset, Whence whence);
  // A file from create() whose writing failed part way is dropped, and close() throws that
  // failure again (the handle is closed all the same).
  void close(int handle);
  int duplicate(int handle);
  void force_duplicate(int handle, int target);  // target now refers to what handle does
  bool is_device(int handle) const;
  // Whether the handle is the console (CON): keys come from the keyboard, not from a file.
  bool is_console(int handle) const;
  // Gives up the new content of a handle from create(): the old file stays as it was.
  void abandon(int handle);

  void remove(std::string_view name);
  // Renames a file or a folder, also into another folder of its drive, in one step: the old
  // name or the new one holds it, never neither. Err::rename_across_disks for another drive,
  // Err::file_already_exists when the new name is taken, Err::permission_denied for a device
  // or a current directory.
  void rename(std::string_view from, std::string_view to);
  void make_directory(std::string_view name);
  void remove_directory(std::string_view name);
  uint8_t attributes(std::string_view name) const;                 // Err::file_not_found
  void set_attributes(std::string_view name, uint8_t attributes);  // read-only, hidden, system, archive
  bool exists(std::string_view name) const;  // a file, a directory or a device; never throws
  // The modification time of a file, with the host's precision (COPY keeps it on the copy).
  timespec modified_time(std::string_view name) const;
  void set_modified_time(std::string_view name, const timespec& when);

  // Directory search with wildcards (* and ?) and an attribute mask (hidden, system,
  // directory and volume entries are found only when asked for). `detail` says what the
  // caller reads of each entry (see SearchDetail).
  std::optional<DirEntry> find_first(std::string_view pattern, uint8_t attribute_mask, Search& search,
                                     SearchDetail detail = SearchDetail::host);
  std::optional<DirEntry> find_next(Search& search);
  // The next entry's name alone, for a caller that wants no more of it: no entry is made, and
  // the name stays valid until the search moves on or is started again.
  std::optional<std::string_view> find_next_name(Search& search);

  // The environment of the running process ("NAME=value" strings); a child gets a copy.
  std::optional<std::string> get_env(std::string_view name) const;
  void set_env(std::string_view name, std::string_view value);  // empty value removes it
  const std::vector<std::string>& environment() const;

  // Runs a file and returns its exit code: a program stub runs its built-in program with a
  // fresh state, a .BAT file runs in the command interpreter; anything else (a host link or
  // executable, a DOS binary or DOS link) goes to the foreign runner, and fails with a clear
  // message where none is installed. Err::file_not_found when there is no such file.
  int exec(std::string_view file, std::string_view tail);
  [[noreturn]] void exit(int code);
  // Ends the running program but keeps its memory block (the first `paragraphs` of it) and
  // its native state alive until the block is freed.
  [[noreturn]] void stay_resident(uint16_t paragraphs, int code);
  int last_exit_code() const;
  void set_foreign_runner(ForeignRunner runner);

  // Memory blocks of conventional memory, owned by the running program.
  uint16_t allocate(uint16_t paragraphs);  // Err::out_of_memory
  void free(uint16_t segment);
  void resize(uint16_t segment, uint16_t paragraphs);
  uint16_t largest_free_block() const;
  uint16_t current_psp() const;
  uint16_t environment_segment() const;
  std::vector<MemoryBlock> memory_blocks() const;  // the whole chain, in address order

  // The clock, through the machine's timer. set_time_of_day: Err::illegal_function_call for a
  // time that does not exist.
  TimeOfDay time_of_day() const;
  void set_time_of_day(const TimeOfDay& time);
  Date date() const;  // the host's local date

  // Moves whenever a file may have changed: a change made through the kernel, a program run,
  // or an idle point of the machine (while it waits, anything on the host may change). While it
  // stays, what was read through the kernel is still what the files hold.
  uint64_t change_stamp() const;

  // How many times the kernel read a host folder's listing, for tests and benchmarks.
  uint64_t folder_reads() const;
  // Whether the host refused a watch on a folder for want of room, for tests: recent large
  // folders are then read again at each lookup rather than kept.
  bool watch_refused() const;

  // Console output of the running program (its standard output handle).
  void print(std::string_view text) { write(kStdout, text); }

 private:
  struct Impl;
  pc::Machine& machine_;
  const ProgramTable& programs_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dos
