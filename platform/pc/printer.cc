#include "platform/pc/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace pc {

namespace {

// Status port bits (379h) as a ready printer shows them.
constexpr uint8_t kStatusNotBusy = 0x80;
constexpr uint8_t kStatusNoAck = 0x40;
constexpr uint8_t kStatusPaperOut = 0x20;
constexpr uint8_t kStatusSelected = 0x10;
constexpr uint8_t kStatusNoError = 0x08;
constexpr uint8_t kStatusUnused = 0x07;
constexpr uint8_t kControlStrobe = 0x01;
constexpr uint16_t kEquipOnePrinter = 0x4000;

// Writing to a command that has ended must fail the write, not kill the whole machine with
// SIGPIPE. The signal is held back on this thread while writing and any it raised is taken.
class SigpipeHold {
 public:
  SigpipeHold() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeHold() {
    if (!was_pending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE)) {
        timespec zero{};
        sigtimedwait(&pipe_, nullptr, &zero);
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipe_, old_;
  bool was_pending_ = false;
};

bool write_all(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

Printer::Printer(Machine& machine, const PrinterConfig& config) : machine_(machine), config_(config) {
  BiosData& bda = machine_.bda();
  bda.set_printer_port(0, kDataPort);
  bda.set_equipment_word(uint16_t(bda.equipment_word() | kEquipOnePrinter));
  ports_ = machine_.ports().attach(*this, {{kDataPort, "LPT1 printer data"},
                                           {kStatusPort, "LPT1 printer status"},
                                           {kControlPort, "LPT1 printer control"}});
}

Printer::~Printer() {
  if (job_open()) end_job();
}

bool Printer::fail(std::string message) {
  last_error_ = std::move(message);
  job_failed_ = true;
  if (file_fd_ >= 0) {
    ::close(file_fd_);
    file_fd_ = -1;
  }
  if (pipe_fd_ >= 0) {
    ::close(pipe_fd_);
    pipe_fd_ = -1;
  }
  if (child_ >= 0) {
    ::kill(child_, SIGKILL);
    int status;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
  return false;
}

bool Printer::open_job() {
  if (job_open()) return true;
  if (!config_.command.empty()) return start_command();
  if (config_.file.empty()) return fail("no printer is configured");
  std::error_code ec;
  if (config_.file.has_parent_path()) std::filesystem::create_directories(config_.file.parent_path(), ec);
  if (ec) return fail("cannot create " + config_.file.parent_path().string() + ": " + ec.message());
  file_fd_ = ::open(config_.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (file_fd_ < 0) return fail("cannot open " + config_.file.string() + ": " + std::strerror(errno));
  return true;
}

bool Printer::start_command() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : config_.command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    return fail("cannot start " + config_.command[0] + ": " + std::strerror(rc));
  }
  child_ = pid;
  pipe_fd_ = fds[1];
  ::fcntl(pipe_fd_, F_SETFL, ::fcntl(pipe_fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool Printer::feed_command(std::span<const uint8_t> bytes) {
  SigpipeHold hold;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(pipe_fd_, bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += size_t(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p{pipe_fd_, POLLOUT, 0};
      int ready = ::poll(&p, 1, timeout_ms_);
      if (ready == 0) return fail(config_.command[0] + " does not take the output");
      if (ready < 0 && errno != EINTR) return fail(std::string("poll: ") + std::strerror(errno));
      continue;
    }
    if (errno == EPIPE) return fail(config_.command[0] + " ended before the job did");
    return fail(std::string("cannot write to ") + config_.command[0] + ": " + std::strerror(errno));
  }
  return true;
}

bool Printer::finish_command() {
  ::close(pipe_fd_);
  pipe_fd_ = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms_);
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(child_, &status, WNOHANG);
    if (r == child_) break;
    if (r < 0 && errno != EINTR) {
      child_ = -1;
      return fail(std::string("waiting for the printer command: ") + std::strerror(errno));
    }
    if (std::chrono::steady_clock::now() >= deadline) return fail(config_.command[0] + " does not end");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  child_ = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFEXITED(status))
    return fail(config_.command[0] + " failed with status " + std::to_string(WEXITSTATUS(status)));
  return fail(config_.command[0] + " was ended by signal " + std::to_string(WTERMSIG(status)));
}

bool Printer::write(std::span<const uint8_t> bytes) {
  if (job_failed_) return false;
  if (!configured()) return fail("no printer is configured");
  if (bytes.empty()) return true;
  if (!open_job()) return false;
  if (file_fd_ >= 0) {
    if (!write_all(file_fd_, bytes))
      return fail("cannot write " + config_.file.string() + ": " + std::strerror(errno));
    return true;
  }
  return feed_command(bytes);
}

bool Printer::end_job() {
  if (job_failed_) {
    job_failed_ = false;
    return false;
  }
  if (file_fd_ >= 0) {
    int rc = ::close(file_fd_);
    file_fd_ = -1;
    if (rc != 0) {
      fail("cannot write " + config_.file.string() + ": " + std::strerror(errno));
      job_failed_ = false;
      return false;
    }
    return true;
  }
  if (child_ >= 0) {
    bool ok = finish_command();
    job_failed_ = false;
    return ok;
  }
  return true;
}

uint8_t Printer::in(uint16_t port) {
  switch (port) {
    case kDataPort:
      return data_latch_;
    case kStatusPort:
      if (configured() && !job_failed_)
        return kStatusNotBusy | kStatusNoAck | kStatusSelected | kStatusNoError | kStatusUnused;
      return kStatusNotBusy | kStatusNoAck | kStatusPaperOut | kStatusUnused;
    default:
      return uint8_t(control_ | 0xE0);
  }
}

void Printer::out(uint16_t port, uint8_t value) {
  if (port == kDataPort) {
    data_latch_ = value;
  } else if (port == kControlPort) {
    // The byte on the data lines is taken when the program ends its strobe pulse.
    bool strobe_ended = (control_ & kControlStrobe) && !(value & kControlStrobe);
    control_ = value;
    if (strobe_ended) write(std::span<const uint8_t>(&data_latch_, 1));
  }
}

}  // namespace pc
