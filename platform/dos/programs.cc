// Programs: exec of stubs, batch files and foreign files; PSP, environment, exit, residency.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/dos/kernel_state.h"
#include "platform/pc/machine.h"
#include "platform/pc/printer.h"

namespace fs = std::filesystem;

namespace dos {

namespace {

// Starts and ends programs. Kernel::exec resolves a DOS name to a host file, reads its first bytes
// and from them chooses a built-in program, the command interpreter for a batch file, or the
// foreign runner. Each choice ends in Impl::run, which builds the child (memory block,
// environment, inherited handles, PSP), pushes it on the processes stack, calls the body and turns
// what the body returns or throws into an exit code. Impl::end_process then pops it. Kernel::exit
// and stay_resident leave by throwing ProgramExit, which run catches; the environment calls act on
// the current process, the top of the stack.
constexpr size_t kTailLimit = 126;  // the PSP's tail: a length byte, 126 characters and CR
constexpr uint16_t kMinResidentParagraphs = 6;
constexpr size_t kStubHead = 512;
// A host link's first line may be long (many arguments), but not a file's worth.
constexpr size_t kLinkLineLimit = 64 * 1024;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

// An entry without '=' is its own name: find gives npos and substr then takes everything.
std::string env_name(std::string_view entry) { return upper(entry.substr(0, entry.find('='))); }

// In the environment block a NUL ends an entry, so one inside a name or value would split it.
bool valid_env_text(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return c == '\0'; });
}

std::string base_name(std::string_view path) {
  std::string_view file = path.substr(path.find_last_of('\\') + 1);
  return std::string(file.substr(0, std::min<size_t>(file.find('.'), 8)));
}

std::string name_of(std::string_view path) { return std::string(path.substr(path.find_last_of('\\') + 1)); }

// pread leaves the descriptor's position alone, so exec can read the head again at a larger size.
// A short file gives a short string, a read error an empty one.
std::string read_head(int fd, size_t size) {
  std::string head(size, '\0');
  ssize_t n;
  do {
    n = ::pread(fd, head.data(), head.size(), 0);
  } while (n < 0 && errno == EINTR);
  head.resize(n > 0 ? size_t(n) : 0);
  return head;
}

// For the entry A=B and the program C:\X.COM: 4 bytes of entry with its NUL, a closing NUL, the
// word 1, then 8 characters and a NUL, 16 bytes in all.
std::vector<uint8_t> environment_bytes(const std::vector<std::string>& env, std::string_view program) {
  std::vector<uint8_t> out;
  for (const std::string& s : env) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  }
  // The list ends in two NULs; with no entry to supply the first, it is added here.
  if (env.empty()) out.push_back(0);
  out.push_back(0);
  out.push_back(1);  // one string follows: the program's own name
  out.push_back(0);
  out.insert(out.end(), program.begin(), program.end());
  out.push_back(0);
  return out;
}

}  // namespace

Process* Kernel::Impl::process_with_psp(uint16_t psp) {
  for (auto& p : processes)
    if (p->psp == psp) return p.get();
  return nullptr;
}

// The block and the environment must exist already, as their segments go in here. The whole page
// is wiped first, the handle table too, so run calls sync_handles only afterwards.
void Kernel::Impl::write_psp(const Process& p, uint16_t parent, std::string_view tail) {
  pc::Memory& mem = machine.memory();
  uint32_t at = pc::linear(p.psp, 0);
  mem.fill(at, 256, 0);
  mem.write8(at + 0x00, 0xCD);  // INT 20h
  mem.write8(at + 0x01, 0x20);
  // The first segment beyond the program's block: a PSP at 1000h with 2000h paragraphs gives
  // 3000h.
  mem.write16(at + 0x02, uint16_t(p.psp + memory.size(p.psp)));
  mem.write16(at + 0x16, parent);
  mem.write16(at + 0x2C, p.env_segment);
  mem.write16(at + 0x32, kHandleCount);
  mem.write_far(at + 0x34, {p.psp, 0x18});
  mem.write8(at + 0x50, 0xCD);  // INT 21h, RETF
  mem.write8(at + 0x51, 0x21);
  mem.write8(at + 0x52, 0xCB);
  // Blank file names for the two default FCBs; their drive bytes, just before, stay 0 for the
  // default drive.
  mem.fill(at + 0x5D, 11, ' ');
  mem.fill(at + 0x6D, 11, ' ');
  // A longer tail is cut: of 130 characters 126 are kept, and the CR lands on FFh, the page's last
  // byte.
  size_t n = std::min(tail.size(), kTailLimit);
  mem.write8(at + 0x80, uint8_t(n));
  for (size_t i = 0; i < n; ++i) mem.write8(at + 0x81 + uint32_t(i), uint8_t(tail[i]));
  mem.write8(at + 0x81 + uint32_t(n), 0x0D);
}

// Needs p.psp, which owns the block. p.env changes last, so a failure to find room leaves the old
// list in force.
void Kernel::Impl::write_environment(Process& p, const std::vector<std::string>& env) {
  std::vector<uint8_t> bytes = environment_bytes(env, p.path);
  if (bytes.size() > kMaxEnvironment) throw Error(Err::out_of_memory, "Out of environment space");
  uint16_t paragraphs = uint16_t((bytes.size() + 15) / 16);
  if (p.env_segment == 0) {
    p.env_segment = memory.allocate(paragraphs, p.psp, p.name);
  } else if (memory.size(p.env_segment) < paragraphs) {
    try {
      memory.resize(p.env_segment, paragraphs);
    } catch (const Error&) {
      // The new block is taken before the old one is freed: if there is no room, the process keeps
      // the environment it had. Nothing is copied over, as the block is written whole below.
      uint16_t moved = memory.allocate(paragraphs, p.psp, p.name);
      memory.free(p.env_segment);
      p.env_segment = moved;
    }
  }
  // The block is never shrunk, so it is cleared to its full size, lest the end of a longer
  // environment stay behind the new one.
  machine.memory().fill(pc::linear(p.env_segment, 0), size_t(memory.size(p.env_segment)) * 16, 0);
  machine.memory().write_block(pc::linear(p.env_segment, 0), bytes);
  machine.memory().write16(pc::linear(p.psp, 0x2C), p.env_segment);
  p.env = env;
}

std::optional<std::string> Kernel::get_env(std::string_view name) const {
  std::string key = upper(name);
  for (const std::string& s : impl_->current().env)
    if (env_name(s) == key) return s.substr(s.find('=') + 1);
  return std::nullopt;
}

void Kernel::set_env(std::string_view name, std::string_view value) {
  if (name.empty() || name.find('=') != std::string_view::npos || !valid_env_text(name) ||
      !valid_env_text(value))
    throw Error(Err::illegal_function_call, "Not an environment setting: " + std::string(name));
  std::string key = upper(name);
  std::vector<std::string> env = impl_->current().env;
  auto it = std::find_if(env.begin(), env.end(), [&](const std::string& s) { return env_name(s) == key; });
  // An empty value removes the setting; if there was none, nothing is rewritten.
  if (value.empty()) {
    if (it == env.end()) return;
    env.erase(it);
  } else if (it != env.end()) {
    *it = key + "=" + std::string(value);
  } else {
    env.push_back(key + "=" + std::string(value));
  }
  impl_->write_environment(impl_->current(), env);
}

const std::vector<std::string>& Kernel::environment() const { return impl_->current().env; }

int Kernel::Impl::run(const std::string& path, std::string_view tail,
                      const std::function<int(const ProgramStart&, Process&)>& body) {
  Process& parent = current();
  auto child = std::make_unique<Process>();
  child->path = path;
  child->name = base_name(path);
  uint16_t largest = memory.largest_free();
  uint16_t paragraphs = std::min(kProgramParagraphs, largest);
  if (paragraphs < kMinProgramParagraphs) throw Error(Err::out_of_memory, "Not enough memory to run " + path);
  // The block should belong to its own PSP, whose segment is known only after allocation, so it
  // gets a temporary owner first. end_process later finds the program's memory by this owner.
  child->psp = memory.allocate(paragraphs, 0xFFFF, child->name);
  memory.set_owner(child->psp, child->psp, child->name);
  // The child is not on the stack yet, so end_process cannot clean up after a failure here.
  try {
    write_environment(*child, parent.env);
  } catch (...) {
    memory.free(child->psp);
    throw;
  }
  for (int i = 0; i < kHandleCount; ++i) {
    int h = parent.handles[size_t(i)];
    child->handles[size_t(i)] = h;
    // Parent and child share the open file; the count keeps it open until both have let go.
    if (h >= 0) files[size_t(h)]->refs++;
  }
  write_psp(*child, parent.psp, tail);
  sync_handles(*child);
  // The move below hands over the pointer only; the Process stays where it is and this reference
  // holds.
  Process& proc = *child;
  processes.push_back(std::move(child));

  machine.trace("start " + path);
  ProgramStart start{kernel, machine, path, std::string(tail)};
  int code = 0;
  bool failed = false;
  try {
    code = body(start, proc);
  } catch (const ProgramExit& e) {
    code = e.code;
  } catch (const Error& e) {
    // The program's own error route should have caught this; end it as DOS ends a program
    // that fails, and say why.
    console_message(std::string(e.what()) + "\r\n");
    code = e.number();
    failed = true;
  } catch (...) {
    // Anything else is not a program's end: the process is taken down and the exception goes on,
    // with last_exit_code unchanged.
    end_process(true);
    throw;
  }
  // DOS exit codes are one byte: 256 becomes 0 and -1 becomes 255.
  code &= 0xFF;
  machine.trace("exit " + std::to_string(code));
  end_process(failed);
  last_exit_code = code;
  return code;
}

// Ends the top of the stack. Failures while releasing handles or memory are swallowed, so that the
// process is popped in any case.
void Kernel::Impl::end_process(bool abandon_files) noexcept {
  Process& p = current();
  bool resident = p.resident_paragraphs.has_value();
  if (!resident) p.program.reset();  // its destructor may still use its handles
  for (int i = 0; i < kHandleCount; ++i) {
    int h = p.handles[size_t(i)];
    p.handles[size_t(i)] = -1;
    if (h < 0) continue;
    // A count of 1 means no other handle holds the file; one the parent shares is not abandoned.
    if (abandon_files && files[size_t(h)]->refs == 1 && files[size_t(h)]->replacing)
      files[size_t(h)]->abandoned = true;
    try {
      release(h, !abandon_files, false);
    } catch (...) {
    }
  }
  // A printout the program started ends with it, even when the handle stays open above it.
  for (auto& f : files)
    if (f && f->kind == OpenFile::Kind::printer && f->printed) {
      machine.printer().end_job();
      f->printed = false;
    }
  try {
    if (!resident) {
      // Takes the program's block, its environment and whatever else it owns. A resident program
      // keeps them all.
      for (const MemoryBlock& b : memory.blocks())
        if (b.owner == p.psp) memory.free(b.segment);
    }
  } catch (...) {
    // A damaged chain is reported by the next allocation.
  }
  std::unique_ptr<Process> gone = std::move(processes.back());
  processes.pop_back();
  // std::move is only a cast, so gone still holds the process when its psp is read for the key.
  if (resident) residents[gone->psp] = std::move(gone);
}

int Kernel::exec(std::string_view file, std::string_view tail) {
  // A program may change any file, before it ends or as it fails.
  ++impl_->changes;
  struct Ran {
    uint64_t& changes;
    ~Ran() { ++changes; }
  } ran{impl_->changes};
  names::Path p = impl_->parse(file);
  if (!p.device.empty() || p.last.empty())
    throw Error(Err::file_not_found, "File not found: " + std::string(file));
  host_tree::Trail dir = impl_->listings.resolve_dir(impl_->drive(p.drive).folder, p.dirs);
  std::vector<std::string> candidates;
  // A name with a dot is tried as it stands; LIST is tried as LIST.COM, LIST.EXE, then LIST.BAT.
  if (p.last.find('.') != std::string::npos)
    candidates = {p.last};
  else
    candidates = {p.last + ".COM", p.last + ".EXE", p.last + ".BAT"};
  std::optional<host_tree::Entry> found;
  for (const std::string& c : candidates) {
    found = impl_->listings.find(dir, c);
    if (found && !found->directory) {
      p.last = c;
      break;
    }
    // A folder of that name does not count, and must not be left in found after the last
    // candidate.
    found.reset();
  }
  if (!found) throw Error(Err::file_not_found, "File not found: " + std::string(file));
  std::string full = names::format(p);
  host_tree::Place place = impl_->listings.place_of(dir, *found);
  fs::path host = place.path();
  auto opened = std::make_shared<os::UniqueFd>(open_place(place, O_RDONLY));
  if (!*opened) throw Error(Err::permission_denied, "Cannot read " + place.name);
  std::string head = read_head(opened->get(), kStubHead);
  // Only a foreign program is started from the file itself; the rest need it no longer.
  if (head.starts_with(kStubMagic) || full.ends_with(".BAT")) opened.reset();

  auto run_builtin = [&](const std::string& name, const std::string& path, std::string_view program_tail) {
    const ProgramFactory* factory = programs_.find(name);
    if (!factory) {
      impl_->console_message("Program not built in: " + name + "\r\n");
      throw Error(Err::advanced_feature_unavailable, "Program not built in: " + name);
    }
    // The program object is kept in the process, not in this lambda, so it lives until end_process
    // resets it, or on with a resident process.
    return impl_->run(path, program_tail, [factory](const ProgramStart& start, Process& proc) {
      proc.program = (*factory)(start);
      if (!proc.program)
        throw Error(Err::advanced_feature_unavailable, "Program did not start: " + start.path);
      return proc.program->run();
    });
  };

  // The rest of a marker line, without the blanks around it.
  auto marker_line = [&](std::string_view magic) {
    // head is captured by reference, so a longer head read later is the one searched.
    std::string_view rest = std::string_view(head).substr(magic.size());
    rest = rest.substr(0, rest.find_first_of("\r\n"));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    return std::string(rest);
  };
  if (head.starts_with(kStubMagic)) return run_builtin(marker_line(kStubMagic), full, tail);
  if (full.ends_with(".BAT")) {
    std::string comspec = "C:\\COMMAND.COM";
    if (std::optional<std::string> c = get_env("COMSPEC")) {
      try {
        comspec = full_name(*c);
      } catch (const Error&) {
      }
    }
    // The built-in interpreter runs whatever COMSPEC says; COMSPEC only gives the path it runs
    // under. C:\GO.BAT with the tail " X" becomes " /C C:\GO.BAT X".
    return run_builtin("command", comspec, " /C " + full + std::string(tail));
  }
  // A file that matches no marker below stays a DOS binary.
  ForeignProgram foreign{ForeignKind::dos_binary, host, opened, {}};
  // Thrown only inside run's body, so the refusal ends a started program with a message and an
  // exit code instead of leaving exec as an exception.
  std::optional<std::string> refusal;
  if (head.starts_with(kHostLinkMagic)) {
    foreign.kind = ForeignKind::host_link;
    // The command is the whole first line: one cut short would run another command.
    if (head.size() == kStubHead && head.find_first_of("\r\n") == std::string::npos)
      head = read_head(opened->get(), kLinkLineLimit + 1);
    if (head.size() > kLinkLineLimit && head.find_first_of("\r\n") == std::string::npos)
      refusal = "The host link " + name_of(full) + " has a first line longer than " +
                std::to_string(kLinkLineLimit) + " bytes";
    else
      foreign.link_command = marker_line(kHostLinkMagic);
  } else if (head.starts_with(kDosLinkMagic) &&
             (head.size() == kDosLinkMagic.size() ||
              std::string_view(" \t\r\n").find(head[kDosLinkMagic.size()]) != std::string_view::npos)) {
    // The marker must be followed by a blank, a line end or the end of the file; a longer word
    // that merely begins like it is not a link.
    foreign.kind = ForeignKind::dos_link;
    foreign.link_command = marker_line(kDosLinkMagic);
  } else if (head.starts_with("\x7f"
                              "ELF") ||
             head.starts_with("#!")) {
    foreign.kind = ForeignKind::host_executable;
  }
  if (!impl_->foreign) {
    bool dos = foreign.kind == ForeignKind::dos_binary || foreign.kind == ForeignKind::dos_link;
    std::string message = dos ? "Cannot run DOS programs yet" : "Cannot run host programs yet";
    impl_->console_message(message + "\r\n");
    throw Error(Err::advanced_feature_unavailable, message + ": " + full);
  }
  ForeignRunner runner = impl_->foreign;
  return impl_->run(full, tail, [runner, foreign, refusal](const ProgramStart& start, Process&) {
    if (refusal) throw Error(Err::bad_file_name, *refusal);
    return runner(start, foreign);
  });
}

void Kernel::exit(int code) { throw ProgramExit{code}; }

void Kernel::stay_resident(uint16_t paragraphs, int code) {
  // The bottom process was not started by run, so nothing there would catch the ProgramExit.
  if (impl_->processes.size() < 2) throw Error(Err::illegal_function_call, "No program is running");
  Process& p = impl_->current();
  paragraphs = std::max(paragraphs, kMinResidentParagraphs);
  impl_->memory.resize(p.psp, paragraphs);
  impl_->machine.memory().write16(pc::linear(p.psp, 0x02), uint16_t(p.psp + paragraphs));
  // Set before the throw, as end_process decides by it whether to keep the memory and the process.
  p.resident_paragraphs = paragraphs;
  throw ProgramExit{code};
}

int Kernel::last_exit_code() const { return impl_->last_exit_code; }
void Kernel::set_foreign_runner(ForeignRunner runner) { impl_->foreign = std::move(runner); }

}  // namespace dos
