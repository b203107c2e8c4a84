#pragma once
// The kernel's state, shared by the files that implement Kernel (drives and names, handles,
// programs, memory). Not part of the interface.
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/host_tree.h"
#include "platform/dos/kernel.h"
#include "platform/dos/leftovers.h"
#include "platform/dos/memory_chain.h"
#include "platform/dos/names.h"
#include "platform/os/unique_fd.h"

namespace dos {

inline constexpr int kHandleCount = 20;
inline constexpr uint16_t kFirstMcb = 0x0100;             // conventional memory from 0100:0000 ...
inline constexpr uint16_t kMemoryEnd = 0xA000;            // ... up to the video area
inline constexpr uint16_t kPspParagraphs = 0x10;          // 256 bytes
inline constexpr uint16_t kProgramParagraphs = 0x400;     // what a built-in program is given (16 KiB)
inline constexpr uint16_t kMinProgramParagraphs = 0x110;  // PSP + 4 KiB, else it does not start
inline constexpr size_t kMaxEnvironment = 32768;
inline constexpr size_t kMaxOpenFiles = 250;  // JFT entries are one byte; 0xFF marks a closed handle
inline constexpr std::string_view kTempPrefix = leftovers::kPrefix;

struct Drive {
  std::filesystem::path root;  // canonical
  host_tree::Folder folder;    // the root, which every name is resolved from
  std::vector<std::string> cwd;
  std::string label;
  std::optional<uint64_t> write_limit;
  Err limit_failure = Err::disk_full;
  bool read_only = false;
};

// One open file or device (an entry of DOS's system file table); handles refer to it.
struct OpenFile {
  enum class Kind { file, con, nul, printer, aux };
  Kind kind = Kind::file;
  int refs = 0;
  int fd = -1;
  Access access = Access::read;
  char drive = 0;
  std::string dos_name;
  // create(): the new content is a file without a name in `folder` (or, where the host has no
  // such files, `temp_name` there) that takes the name `target` when closed complete.
  os::UniqueFd folder;
  std::string target;
  std::string temp_name;
  bool replacing = false;
  bool abandoned = false;
  std::optional<Error> failure;  // a write failed part way: the new content is not whole
  bool printed = false;          // a printer job is open
  std::string con_line;          // CON input not yet read
  // Written and counted, not yet handed to the host: a catalogue of thousands of lines costs a
  // few host writes, not one a line.
  std::string pending;
};

struct Process {
  uint16_t psp = 0;
  uint16_t env_segment = 0;
  std::string path;  // full DOS name of the program file
  std::string name;  // for the MCB: the file's base name
  std::vector<std::string> env;
  std::array<int, kHandleCount> handles;
  std::unique_ptr<Program> program;
  std::optional<uint16_t> resident_paragraphs;

  Process() { handles.fill(-1); }
};

// A name resolved against the host: its parsed form, the folders it lies in, and the entry it
// names when that exists.
struct Resolved {
  names::Path path;
  host_tree::Trail trail;  // the folders of path.dirs
  std::optional<host_tree::Entry> entry;
  int dir() const { return trail.fd(); }
  // The entry's host name, or the upper-case name a new one gets.
  const std::string& host_name() const { return entry ? entry->host_name : path.last; }
  std::string host() const { return host_tree::join(trail.path(), host_name()); }  // for messages
  bool names_directory() const { return path.device.empty() && path.last.empty(); }
};

struct Kernel::Impl {
  Impl(Kernel& kernel, pc::Machine& machine);

  Kernel& kernel;
  pc::Machine& machine;
  std::map<char, Drive> drives;
  char current_drive = 'C';
  std::vector<std::unique_ptr<OpenFile>> files;  // null: a free slot
  OpenFile* buffered = nullptr;                  // the one file whose written bytes may still be pending
  // Hands the pending bytes to the host; a failure is the file's failure from then on.
  void flush_pending();
  std::vector<std::unique_ptr<Process>> processes;         // [0] is DOS itself; back() runs
  std::map<uint16_t, std::unique_ptr<Process>> residents;  // by PSP segment
  MemoryChain memory;
  mutable host_tree::Listings listings;  // looking a name up reads no folder that has not changed
  int last_exit_code = 0;
  ForeignRunner foreign;
  FaultPlan faults;
  FaultCounts fault_counts;
  uint64_t changes = 0;  // what may have changed a file: see Kernel::change_stamp

  Process& current() { return *processes.back(); }
  const Process& current() const { return *processes.back(); }

  // Names.
  Drive& drive(char letter);  // Err::path_not_found for a drive that is not mapped
  const Drive& drive(char letter) const;
  names::Path parse(std::string_view name, bool wildcards = false) const;
  Resolved resolve(std::string_view name, bool wildcards = false) const;
  host_tree::Place place_of(const Resolved& r) const;  // of r.entry; Err::file_not_found
  void check_writable(char drive_letter) const;        // Err::permission_denied on a read-only drive
  // Counts a create or a rename about to reach the disk; throws when the plan fails this one.
  void count_create(const std::string& dos_name);
  void count_rename(const std::string& dos_name);

  // Handles.
  int add_file(std::unique_ptr<OpenFile> file);  // into the table and a handle: the handle
  OpenFile& file_of(int handle);
  int& slot(int handle);
  void release(int index, bool commit, bool report);
  void sync_handles(Process& p);
  OpenFile open_device(const std::string& device, Access access);

  // Devices.
  void con_write(std::span<const uint8_t> data);
  size_t con_read(OpenFile& f, std::span<uint8_t> out);
  void console_message(std::string_view text);  // the caller's stderr, else CON

  // Programs and memory.
  void write_psp(const Process& p, uint16_t parent, std::string_view tail);
  void write_environment(Process& p, const std::vector<std::string>& env);
  int run(const std::string& path, std::string_view tail,
          const std::function<int(const ProgramStart&, Process&)>& body);
  void end_process(bool abandon_files) noexcept;
  Process* process_with_psp(uint16_t psp);
};

// The DOS attributes of what lies at `place` (`status` describes it).
uint8_t host_attributes(const host_tree::Place& place, const struct stat& status);
void pack_dos_time(const struct stat& status, uint16_t& date, uint16_t& time);
// Opens what lies at `place`, never following a link and never waiting on a device or FIFO
// swapped in; -1 with errno set.
int open_place(const host_tree::Place& place, int flags);

}  // namespace dos
