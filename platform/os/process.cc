#include "platform/os/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

extern char** environ;

namespace os {

namespace {

// posix_spawn's attribute and file-action objects, destroyed on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

void connect(SpawnSetup& s, const Stream& stream, int target) {
  switch (stream.kind) {
    case Stream::Kind::null:
      posix_spawn_file_actions_addopen(&s.actions, target, "/dev/null", O_RDWR, 0);
      break;
    case Stream::Kind::inherit:
      break;
    case Stream::Kind::descriptor:
      posix_spawn_file_actions_adddup2(&s.actions, stream.fd, target);
      break;
  }
}

#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
#define TOLVA_SPAWN_BY_DESCRIPTOR 1
#else
#define TOLVA_SPAWN_BY_DESCRIPTOR 0
#endif

[[maybe_unused]] constexpr int kExecutableFd = 3;  // used only where programs are spawned by descriptor

// The processes a Process owns: an orphan that ends is reaped by whoever finds it, but these
// only by their owner, whose exit code they hold.
std::mutex tracked_mutex;
std::set<pid_t>& tracked() {
  static std::set<pid_t> pids;
  return pids;
}
void untrack(pid_t pid) {
  std::lock_guard<std::mutex> lock(tracked_mutex);
  tracked().erase(pid);
}
// What /proc/PID/FILE holds (its first `size` - 1 bytes, NUL-ended in `buf`); false where the
// process has gone or the file cannot be read.
bool read_proc_file(const char* pid, const char* file, char* buf, size_t size) {
  const std::string path = std::string("/proc/") + pid + "/" + file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = ::read(fd, buf, size - 1);
  ::close(fd);
  if (n <= 0) return false;
  buf[n] = '\0';
  return true;
}

// The fields of /proc/PID/stat from the state (field 3) on: they follow the last ')', since the
// name in parentheses may hold anything. Null where the text has no such end.
char* stat_fields(char* stat) {
  char* close = std::strrchr(stat, ')');
  if (!close || close[1] != ' ' || !close[2]) return nullptr;
  return close + 2;
}

bool is_tracked(pid_t pid) {
  std::lock_guard<std::mutex> lock(tracked_mutex);
  return tracked().count(pid) != 0;
}

int open_exit_descriptor([[maybe_unused]] pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
    return int(fd);
  }
#endif
  return -1;
}

}  // namespace

int exit_code_of_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

Process Process::spawn(const SpawnOptions& o) {
  if (o.argv.empty() || o.argv[0].empty()) throw SpawnError("no program named");
  SpawnSetup s;
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // The child starts with every signal at its default and none blocked, whatever this process
  // holds back or ignores (SIGPIPE above all).
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&s.attr, &none);
  posix_spawnattr_setsigdefault(&s.attr, &all);
#if TOLVA_SPAWN_BY_DESCRIPTOR
  if (o.directory_fd >= 0)
    posix_spawn_file_actions_addfchdir_np(&s.actions, o.directory_fd);
  else
#endif
      if (!o.directory.empty())
    posix_spawn_file_actions_addchdir_np(&s.actions, o.directory.c_str());
  if (!o.terminal.empty()) {
    // A new session opening its terminal without O_NOCTTY makes it the controlling one.
    flags |= POSIX_SPAWN_SETSID;
    posix_spawn_file_actions_addopen(&s.actions, STDIN_FILENO, o.terminal.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&s.actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&s.actions, STDIN_FILENO, STDERR_FILENO);
  } else {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&s.attr, 0);
    connect(s, o.in, STDIN_FILENO);
    connect(s, o.out, STDOUT_FILENO);
    connect(s, o.err, STDERR_FILENO);
  }
  posix_spawnattr_setflags(&s.attr, flags);
  std::string program = o.argv[0];
#if TOLVA_SPAWN_BY_DESCRIPTOR
  if (o.executable >= 0) {
    // Descriptor 3 without close-on-exec (dup2 onto itself clears it too), so that a script's
    // interpreter can open the script by the name the host gives it.
    posix_spawn_file_actions_adddup2(&s.actions, o.executable, kExecutableFd);
    program = "/proc/self/fd/" + std::to_string(kExecutableFd);
  }
  // Nothing else of tolva's goes along: its trace, its script, the window's connection.
  posix_spawn_file_actions_addclosefrom_np(&s.actions, o.executable >= 0 ? kExecutableFd + 1 : kExecutableFd);
#else
  if (o.executable >= 0 || o.directory_fd >= 0)
    throw SpawnError(o.argv[0] + ": cannot be started by descriptor here");
#endif

  std::vector<char*> argv;
  for (const std::string& a : o.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  char** env = environ;
  if (o.environment) {
    for (const std::string& e : *o.environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    env = envp.data();
  }
  pid_t pid = -1;
  int rc;
  {
    // Owned from the start: a sampler in another thread must not take a child that ends at
    // once for an orphan and reap it.
    std::lock_guard<std::mutex> lock(tracked_mutex);
    rc = o.executable >= 0 ? posix_spawn(&pid, program.c_str(), &s.actions, &s.attr, argv.data(), env)
                           : posix_spawnp(&pid, program.c_str(), &s.actions, &s.attr, argv.data(), env);
    if (rc == 0) tracked().insert(pid);
  }
  if (rc != 0) {
    std::error_code ec;
    if (o.directory_fd < 0 && !o.directory.empty() && !std::filesystem::is_directory(o.directory, ec))
      throw SpawnError(o.argv[0] + ": cannot enter " + o.directory.string());
    if (rc == ENOENT && o.argv[0].find('/') == std::string::npos)
      throw SpawnError(o.argv[0] + ": not found on the host's PATH");
    throw SpawnError(o.argv[0] + ": " + std::strerror(rc));
  }
  Process p;
  p.pid_ = pid;
  p.exit_fd_.reset(open_exit_descriptor(pid));
  return p;
}

Process::Process(Process&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)), exit_fd_(std::move(o.exit_fd_)), code_(std::exchange(o.code_, {})) {}

Process& Process::operator=(Process&& o) noexcept {
  if (this != &o) {
    end_group(kDefaultGrace_ms);
    pid_ = std::exchange(o.pid_, -1);
    exit_fd_ = std::move(o.exit_fd_);
    code_ = std::exchange(o.code_, {});
  }
  return *this;
}

std::optional<int> Process::exit_code() {
  if (code_ || pid_ <= 0) return code_;
  siginfo_t info{};
  int rc;
  do {
    rc = ::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0 || info.si_pid == 0) return std::nullopt;
  code_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
  return code_;
}

std::optional<int> Process::wait_exit(int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (std::optional<int> code = exit_code()) return code;
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || pid_ <= 0) return std::nullopt;
    if (exit_fd_) {
      pollfd p{exit_fd_.get(), POLLIN, 0};
      ::poll(&p, 1, int(left.count()));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
  }
}

std::optional<int> Process::end_group(int grace_ms) {
  if (pid_ <= 0) return code_;
  if (!exit_code()) {
    if (grace_ms > 0) {
      ::killpg(pid_, SIGHUP);
      ::killpg(pid_, SIGCONT);  // a stopped member takes the hang-up only when it runs
      wait_exit(grace_ms);
    }
  }
  // The leader is not reaped yet, so the group id still names this group alone.
  ::killpg(pid_, SIGKILL);
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r == pid_ && !code_) code_ = exit_code_of_status(status);
  untrack(pid_);
  pid_ = -1;
  exit_fd_.reset();
  return code_;
}

}  // namespace os

namespace os {

SessionSample sample_session(pid_t session) {
  SessionSample sample;
  DIR* proc = ::opendir("/proc");
  if (!proc) return sample;
  char buf[1024];
  while (dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    if (!read_proc_file(e->d_name, "stat", buf, sizeof buf)) continue;
    // From the state (3) on: session is field 6, utime, stime, cutime and cstime are 14 to 17.
    char* fields = stat_fields(buf);
    if (!fields) continue;
    uint64_t field[18] = {};
    char state = fields[0];
    char* at = fields + 1;
    for (int i = 4; i <= 17 && *at; ++i) {
      char* end = nullptr;
      field[i] = std::strtoull(at, &end, 10);
      if (end == at) break;
      at = end;
    }
    pid_t pid = pid_t(std::strtol(e->d_name, nullptr, 10));
    if (state == 'Z' && pid_t(field[4]) == ::getpid() && !is_tracked(pid)) {
      // An orphan tolva adopted has ended: reaped here, so that it does not look like a command
      // that has just ended for ever.
      ::waitpid(pid, nullptr, WNOHANG);
      continue;
    }
    if (pid_t(field[6]) != session) continue;
    // A zombie is a command that has just ended, its parent about to go on.
    sample.runnable = sample.runnable || state == 'R' || state == 'D' || state == 'Z';
    // The time a process ran, to the nanosecond where the host keeps it; the reaped children's
    // only in clock ticks.
    uint64_t ran_ns = 0;
    if (read_proc_file(e->d_name, "schedstat", buf, sizeof buf)) {
      // The time it ran, the time it waited to run, its turns on a processor.
      char* at_field = buf;
      ran_ns = std::strtoull(at_field, &at_field, 10);
      std::strtoull(at_field, &at_field, 10);
      sample.turns += std::strtoull(at_field, nullptr, 10);
    }
    sample.cpu_time += ran_ns ? ran_ns : (field[14] + field[15]) * 10'000'000;
    sample.cpu_time += (field[16] + field[17]) * 10'000'000;
  }
  ::closedir(proc);
  return sample;
}

}  // namespace os

namespace os {

namespace {

// Every process below `root`, by the parent each names in the host's process table.
std::vector<pid_t> descendants_of(pid_t root) {
  std::vector<std::pair<pid_t, pid_t>> parent_of;  // (pid, its parent)
  DIR* proc = ::opendir("/proc");
  if (!proc) return {};
  char buf[512];
  while (dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    if (!read_proc_file(e->d_name, "stat", buf, sizeof buf)) continue;
    char* fields = stat_fields(buf);
    if (!fields) continue;
    parent_of.emplace_back(pid_t(std::strtol(e->d_name, nullptr, 10)),
                           pid_t(std::strtol(fields + 1, nullptr, 10)));
  }
  ::closedir(proc);
  std::vector<pid_t> out{root};
  for (size_t at = 0; at < out.size(); ++at)
    for (const auto& [pid, parent] : parent_of)
      if (parent == out[at]) out.push_back(pid);
  out.erase(out.begin());
  return out;
}

// Reaps the children of this process that have ended and that no Process owns; true when a
// child still runs (or ended, owned).
bool reap_children() {
  bool left = false;
  for (pid_t pid : descendants_of(::getpid())) {
    std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    int fd = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[512];
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) continue;
    buf[n] = '\0';
    char* close = std::strrchr(buf, ')');
    bool zombie = close && close[1] == ' ' && close[2] == 'Z';
    if (zombie && is_tracked(pid)) continue;
    if (zombie && ::waitpid(pid, nullptr, WNOHANG) == pid) continue;
    left = true;
  }
  return left;
}

}  // namespace

void adopt_orphans() {
#ifdef __linux__
  ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
#endif
}

void end_descendants(int grace_ms) {
  std::vector<pid_t> below = descendants_of(::getpid());
  if (below.empty()) return;
  for (pid_t pid : below) {
    ::kill(pid, SIGHUP);
    ::kill(pid, SIGCONT);  // a stopped one takes the hang-up only when it runs
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(grace_ms);
  while (reap_children() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // What is left, and whatever it started meanwhile (its orphans come to this process), is
  // killed until nothing is left.
  for (int round = 0; round < 100; ++round) {
    below = descendants_of(::getpid());
    for (pid_t pid : below) ::kill(pid, SIGKILL);
    if (!reap_children()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace os
