#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/unique_fd.h"

namespace os {

// What a child's standard stream is connected to.
struct Stream {
  enum class Kind { null, inherit, descriptor };
  Kind kind = Kind::null;
  int fd = -1;
  static Stream null() { return {}; }
  static Stream inherit() { return {Kind::inherit, -1}; }
  static Stream descriptor(int fd) { return {Kind::descriptor, fd}; }
};

struct SpawnOptions {
  // argv[0] is looked up on the host's PATH unless it holds a '/'. Never a shell.
  std::vector<std::string> argv;
  // A descriptor of the program file itself: that file is started (an executable or a `#!`
  // script), whatever its name leads to by now, and argv[0] only names it. It is descriptor 3
  // of the new program (a script's interpreter reads the script through it).
  int executable = -1;
  std::filesystem::path directory;  // empty: tolva's own
  int directory_fd = -1;            // a folder entered by its descriptor, in place of `directory`
  std::optional<std::vector<std::string>> environment;  // "NAME=value"; unset: tolva's own
  Stream in, out, err = Stream::inherit();
  // The slave of a pseudo-terminal: it becomes the child's three standard streams and its
  // controlling terminal, in a session of its own. Overrides in, out and err.
  std::string terminal;
};

// A program that could not be started; what() says which and why.
class SpawnError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A host process in a process group of its own, with no descriptor of tolva's but its three
// standard streams (and SpawnOptions::executable), so that everything it starts can be ended with
// it. The owner's end is the process's end: destroying a Process that still runs hangs up its
// group, kills it after a short grace, and reaps it, so nothing is left behind.
class Process {
 public:
  static constexpr int kDefaultGrace_ms = 300;

  static Process spawn(const SpawnOptions& options);  // throws SpawnError

  Process() = default;
  ~Process() { end_group(kDefaultGrace_ms); }
  Process(Process&& o) noexcept;
  Process& operator=(Process&& o) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // A descriptor that becomes readable when the process ends (-1 where the host has none).
  int exit_descriptor() const { return exit_fd_.get(); }

  // The exit code once the leader has ended (its status; 128 + the signal that killed it), else
  // nullopt. The process stays unreaped until end_group, so its group id is never reused while
  // the group is still signalled.
  std::optional<int> exit_code();
  std::optional<int> wait_exit(int timeout_ms);

  // Hang-up to the whole group, then SIGKILL to whatever is left after `grace_ms`, and reap.
  // Returns the leader's exit code (nullopt when nothing was started).
  std::optional<int> end_group(int grace_ms);
  // SIGKILL to the whole group at once, and reap.
  std::optional<int> kill_group() { return end_group(0); }

 private:
  pid_t pid_ = -1;
  UniqueFd exit_fd_;
  std::optional<int> code_;
};

// The code of a waitpid status: the exit status, or 128 + the signal.
int exit_code_of_status(int status);

}  // namespace os

namespace os {

// What the host's process table says of the processes of a session (a host program started on
// a terminal and everything it started): whether any of them runs, is about to or has just
// ended (rather than sleeping or stopped), and the processor time they and their reaped
// children have used, in nanoseconds (the children's in steps of clock ticks), and how often
// they were given a processor. No processes: not runnable, no time.
struct SessionSample {
  bool runnable = false;
  uint64_t cpu_time = 0;
  // The host adds up a process's time only when it leaves the processor or at a clock tick, so a
  // process that woke, ran briefly and is just falling asleep again shows the time of its last
  // sleep; the count of its turns on a processor has moved all the same.
  uint64_t turns = 0;
  friend bool operator==(const SessionSample&, const SessionSample&) = default;
};
SessionSample sample_session(pid_t session);

// Makes this process the parent of whatever its children leave behind (a child that leaves its
// process group or its session, a daemon), so that end_descendants finds it. Linux only.
void adopt_orphans();
// Ends every process below this one: hang-up, then SIGKILL to whatever is left after
// `grace_ms`, until none is left; all of them reaped but those a Process owns.
void end_descendants(int grace_ms);

}  // namespace os
