#include "platform/host/host_program.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/host/terminal_screen.h"
#include "platform/os/process.h"
#include "platform/os/pseudo_terminal.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"

extern char** environ;

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// What one pass takes from the terminal at most, so that keys and frames keep their turn while
// a program floods it.
constexpr size_t kReadPerPass = 1 << 20;
// Without news, the loop still looks at the program this often (a program that ended while a
// child of its holds the terminal open).
constexpr int64_t kCheck_us = 100'000;
// Between two looks at the process table when a quiet program may be waiting: soon at first,
// then less often while it keeps working.
constexpr auto kFirstSample = std::chrono::milliseconds(20);
constexpr auto kLastSample = std::chrono::milliseconds(500);
// A terminal closed by a program that is ending is no program leaving it.
constexpr int kLeaveGrace_ms = 100;

std::vector<std::string> terminal_environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    std::string_view name = entry.substr(0, entry.find('='));
    // The terminal's size is the pseudo-terminal's own.
    if (name == "TERM" || name == "COLUMNS" || name == "LINES" || name == "TERMCAP") continue;
    env.emplace_back(entry);
  }
  env.push_back(std::string("TERM=") + TerminalScreen::kTerminalType);
  return env;
}

dos::Err error_for(const os::SpawnError& e) {
  std::string_view m = e.what();
  if (m.find("Permission denied") != std::string_view::npos) return dos::Err::permission_denied;
  return dos::Err::file_not_found;
}

// Writes what it can without blocking; the rest waits for the next pass.
void write_pending(int fd, std::string& pending) {
  while (!pending.empty()) {
    ssize_t n = ::write(fd, pending.data(), pending.size());
    if (n > 0) {
      pending.erase(0, size_t(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// A program that has left its terminal (its output to a file, its input from nowhere) still
// works: the run waits for its process, saying so, and keys typed meanwhile go nowhere.
void wait_without_terminal(pc::Machine& machine, TerminalScreen& screen, os::Process& process,
                           const std::string& program) {
  if (process.wait_exit(kLeaveGrace_ms)) return;  // it was ending, not leaving
  std::string name = program.substr(program.find_last_of('/') + 1);
  screen.feed("\r\n" + name + " still runs without its terminal; waiting for it to end\r\n");
  screen.present();
  while (!process.exit_code()) {
    while (machine.keyboard().pop_key()) {
    }
    machine.idle_on(process.exit_descriptor(), pc::IdleKind::host_busy, machine.clock().now_us() + kCheck_us);
  }
}

}  // namespace

int run_host_program(const dos::ProgramStart& start, std::vector<std::string> argv, int executable) {
  pc::Machine& machine = start.machine;
  os::SpawnOptions options;
  options.argv = std::move(argv);
  options.executable = executable;
  // The folder the kernel reached, whatever its path leads to by now.
  os::UniqueFd folder = start.dos.current_folder();
  options.directory_fd = folder.get();
  options.environment = terminal_environment();
  os::Process process;
  std::optional<os::PseudoTerminal> terminal;
  try {
    terminal.emplace(TerminalScreen::kRows, TerminalScreen::kColumns);
    options.terminal = terminal->slave_name();
    process = os::Process::spawn(options);
  } catch (const os::SpawnError& e) {
    throw dos::Error(error_for(e), std::string("Cannot run host program ") + e.what());
  }
  int master = terminal->master();
  TerminalScreen screen(machine);
  auto last_output = Clock::now();
  bool terminal_open = true;
  std::string buffer(64 * 1024, '\0');
  bool ended = false;
  bool waiting = false;
  std::optional<os::SessionSample> last_sample;
  Clock::duration sample_interval = kFirstSample;
  Clock::time_point next_sample = last_output;
  for (;;) {
    bool ended_before = ended;
    size_t taken = 0;
    while (terminal_open && taken < kReadPerPass) {
      ssize_t n = ::read(master, buffer.data(), buffer.size());
      if (n > 0) {
        std::string_view output(buffer.data(), size_t(n));
        if (pc::Host* host = machine.host()) host->terminal_output(output);
        screen.feed(output);
        taken += size_t(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      terminal_open = false;  // EIO: no process holds the terminal any more
    }
    if (taken > 0) last_output = Clock::now();
    screen.present();
    // A program that has ended while something else holds its terminal ends the run after one
    // more pass has read what it printed.
    ended = process.exit_code().has_value();
    if (ended_before || (!terminal_open && ended)) break;
    if (ended) continue;
    if (!terminal_open) {
      wait_without_terminal(machine, screen, process, options.argv[0]);
      break;
    }

    while (std::optional<pc::KeyStroke> key = machine.keyboard().pop_key()) {
      screen.type(*key);
      last_output = Clock::now();  // the program's answer to a key has not come yet
    }
    if (taken > 0) waiting = false;
    write_pending(master, screen.to_program());

    // Once the terminal is quiet, the program waits when none of its processes runs and none
    // has used the processor since the last look: a program that computes, or a shell that
    // keeps starting commands, is not waiting, though at a given moment it may be asleep. The
    // answer holds until the next news, so the process table is read once per quiet spell.
    bool quiet = Clock::now() - last_output >= std::chrono::milliseconds(kQuiet_ms);
    // A program that works long without a word is looked at less and less often.
    if (!quiet) {
      waiting = false;
      last_sample.reset();
      sample_interval = kFirstSample;
      next_sample = last_output + std::chrono::milliseconds(kQuiet_ms);
    } else if (!waiting && Clock::now() >= next_sample) {
      os::SessionSample sample = os::sample_session(process.pid());
#if !defined(__clang__)
#pragma GCC diagnostic push
// g++ 12 misses that comparing with an empty optional reads no value (a false positive).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
      waiting = !sample.runnable && last_sample == sample;
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
      last_sample = sample;
      next_sample = Clock::now() + sample_interval;
      sample_interval = std::min<Clock::duration>(sample_interval * 2, kLastSample);
    }
    int64_t wait_us = int64_t(kQuiet_ms) * 1000;
    if (quiet)
      wait_us =
          waiting ? kCheck_us
                  : std::chrono::duration_cast<std::chrono::microseconds>(next_sample - Clock::now()).count();
    machine.idle_on(taken >= kReadPerPass ? -1 : master,
                    waiting ? pc::IdleKind::host_waiting : pc::IdleKind::host_busy,
                    machine.clock().now_us() + (taken >= kReadPerPass ? 0 : wait_us));
  }
  screen.present();
  std::optional<int> code = process.end_group(os::Process::kDefaultGrace_ms);
  return code.value_or(0);
}

}  // namespace host
