/*
 * Collects printed bytes, from write() or from the parallel port registers, into a job that
 * end_job() finishes. With a file configured they are appended to it directly; with a command they
 * are spooled in memory, and the command starts at the end of the job with the spool as its input.
 * A watcher thread follows each command and records a failure under mutex_, where the next job to
 * open finds it. After a failure job_failed_ refuses further bytes until end_job() clears it.
 */
#include "platform/pc/printer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/os/host_file.h"
#include "platform/os/process.h"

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
// A command still printing when the machine goes away gets this long to finish.
constexpr int kShutdownGrace_ms = 2000;
// Also the longest a watcher takes to notice that stopping was set.
constexpr int kWatchSlice_ms = 50;

}  // namespace

// A job handed to its command, watched by a thread of its own until it ends.
struct Printer::Job {
  os::Process process;
  os::UniqueFd spool;
  off_t size = 0;
  // Set as the watcher's last act, so a join after seeing it hardly waits.
  std::atomic<bool> done{false};
  std::atomic<bool> stopping{false};
  std::thread watcher;
};

Printer::Printer(Machine& machine, const PrinterConfig& config) : machine_(machine), config_(config) {
  BiosData& bda = machine_.bda();
  bda.set_printer_port(0, kDataPort);
  // OR-ed in so that the equipment bits set by other devices survive.
  bda.set_equipment_word(uint16_t(bda.equipment_word() | kEquipOnePrinter));
  ports_ = machine_.ports().attach(*this, {{kDataPort, "LPT1 printer data"},
                                           {kStatusPort, "LPT1 printer status"},
                                           {kControlPort, "LPT1 printer control"}});
}

Printer::~Printer() {
  // May hand over one more job, so it comes before the loops. All jobs are told to stop before the
  // first join, which lets them wind down together, and the joins must finish before the mutex and
  // lists the watchers use are destroyed.
  if (job_open()) end_job();
  for (auto& job : jobs_) job->stopping = true;
  for (auto& job : jobs_) job->watcher.join();
}

std::string Printer::last_error() const {
  std::lock_guard lock(mutex_);
  return last_error_;
}

// Returns false so that callers can fail and return in one statement. The lock covers only
// last_error_, which watchers also write. Closing the spool discards what was collected.
bool Printer::fail(std::string message) {
  {
    std::lock_guard lock(mutex_);
    last_error_ = std::move(message);
  }
  job_failed_ = true;
  file_fd_.reset();
  spool_fd_.reset();
  return false;
}

// A job that failed since the last print is this print's fault.
bool Printer::fault_pending() {
  std::string message;
  {
    std::lock_guard lock(mutex_);
    if (failed_jobs_.empty()) return false;
    // Only the oldest failure is reported; the others are dropped with it, so one print answers
    // for them all.
    message = failed_jobs_.front();
    failed_jobs_.clear();
  }
  // fail() takes the same mutex, so the block above has to release it first.
  fail(std::move(message));
  return true;
}

bool Printer::open_job() {
  if (job_open()) return true;
  if (fault_pending()) return false;
  if (!config_.command.empty()) {
    // The spool has no name in the file system and disappears with its last descriptor.
    spool_fd_.reset(::memfd_create("tolva-printer-job", MFD_CLOEXEC));
    if (!spool_fd_) return fail(std::string("cannot hold the job: ") + std::strerror(errno));
    return true;
  }
  if (config_.file.empty()) return fail("no printer is configured");
  std::error_code ec;
  if (config_.file.has_parent_path()) std::filesystem::create_directories(config_.file.parent_path(), ec);
  // ec stays clear when the path has no parent, so a bare file name goes straight to the open.
  if (ec) return fail("cannot create " + config_.file.parent_path().string() + ": " + ec.message());
  file_fd_.reset(::open(config_.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (!file_fd_) return fail("cannot open " + config_.file.string() + ": " + std::strerror(errno));
  return true;
}

bool Printer::hand_over() {
  auto job = std::make_unique<Job>();
  job->spool = std::move(spool_fd_);
  // Seeking to the end yields the size; the rewind after it is needed because the command reads
  // from the current offset and would otherwise find nothing.
  job->size = ::lseek(job->spool.get(), 0, SEEK_END);
  ::lseek(job->spool.get(), 0, SEEK_SET);
  os::SpawnOptions options;
  options.argv = config_.command;
  options.in = os::Stream::descriptor(job->spool.get());
  options.out = os::Stream::null();
  options.err = os::Stream::inherit();
  try {
    job->process = os::Process::spawn(options);
  } catch (const os::SpawnError& e) {
    return fail(std::string("cannot start ") + e.what());
  }
  // Finished jobs leave the list as new ones come, so it stays short.
  std::erase_if(jobs_, [](std::unique_ptr<Job>& j) {
    if (!j->done) return false;
    // Destroying a thread that was not joined would terminate the program.
    j->watcher.join();
    return true;
  });
  // Stays valid when the job moves into jobs_, since only the owning pointer moves, and a job is
  // destroyed only after its watcher is joined.
  Job* watched = job.get();
  std::string name = config_.command[0];
  // The name and limit are copied so the watcher does not read members that may change while it
  // runs.
  int limit_ms = timeout_ms_;
  watched->watcher = std::thread([this, watched, name, limit_ms] {
    std::optional<int> code;
    int waited_ms = 0;
    bool killed = false;
    while (!(code = watched->process.wait_exit(kWatchSlice_ms))) {
      waited_ms += kWatchSlice_ms;
      // Stopping can shorten the limit but not extend it: 10,000 ms becomes 2,000, while 500 stays
      // 500.
      int limit = watched->stopping ? std::min(limit_ms, kShutdownGrace_ms) : limit_ms;
      if (waited_ms >= limit) {
        killed = true;
        break;
      }
    }
    code = watched->process.kill_group();
    // The command's input shares this file offset, so it shows how far the command read. With a
    // 5,000 byte job, an offset of 3,000 and status 0 still count as a failure.
    off_t taken = ::lseek(watched->spool.get(), 0, SEEK_CUR);
    std::string failure;
    if (killed)
      failure = name + " did not end within " + std::to_string(limit_ms) + " ms";
    else if (code && *code >= 128)
      failure = name + " was ended by signal " + std::to_string(*code - 128);
    else if (code && *code != 0)
      failure = name + " failed with status " + std::to_string(*code);
    else if (taken < watched->size)
      failure = name + " ended before it took the whole job";
    if (!failure.empty()) {
      std::lock_guard lock(mutex_);
      // last_error_ shows the failure at once; the list entry makes the next print fail.
      last_error_ = failure;
      failed_jobs_.push_back(failure);
    }
    watched->spool.reset();
    watched->done = true;
  });
  jobs_.push_back(std::move(job));
  return true;
}

// Waits until each command has ended or reached its time limit. Failures remain listed for the
// next job.
void Printer::wait_for_jobs() {
  for (auto& job : jobs_)
    if (job->watcher.joinable()) job->watcher.join();
  jobs_.clear();
}

bool Printer::write(std::span<const uint8_t> bytes) {
  if (job_failed_) return false;
  if (!configured()) return fail("no printer is configured");
  // An empty write opens no job, so it neither creates the file nor starts a command later.
  if (bytes.empty()) return true;
  if (!open_job()) return false;
  int fd = file_fd_ ? file_fd_.get() : spool_fd_.get();
  if (!os::write_all(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    std::string target = file_fd_ ? config_.file.string() : std::string("the job");
    return fail("cannot write " + target + ": " + std::strerror(errno));
  }
  return true;
}

bool Printer::end_job() {
  // The failure is reported once more here and then cleared; fail() has already closed the
  // descriptors.
  if (job_failed_) {
    job_failed_ = false;
    return false;
  }
  if (file_fd_) {
    // Closed by hand because a late write error may only show up here. release() gives up
    // ownership first, so the descriptor is not closed twice.
    int rc = ::close(file_fd_.release());
    if (rc != 0) {
      fail("cannot write " + config_.file.string() + ": " + std::strerror(errno));
      job_failed_ = false;
      return false;
    }
    return true;
  }
  if (spool_fd_) {
    bool ok = hand_over();
    job_failed_ = false;
    return ok;
  }
  return true;
}

uint8_t Printer::in(uint16_t port) {
  switch (port) {
    case kDataPort:
      return data_latch_;
    case kStatusPort: {
      bool fault;
      {
        std::lock_guard lock(mutex_);
        // Only looks: the entry stays for the next job to report.
        fault = !failed_jobs_.empty();
      }
      // A ready printer reads DFh. Otherwise the result is E7h, with paper out set and the
      // selected and no-error bits clear.
      if (configured() && !job_failed_ && !fault)
        return kStatusNotBusy | kStatusNoAck | kStatusSelected | kStatusNoError | kStatusUnused;
      return kStatusNotBusy | kStatusNoAck | kStatusPaperOut | kStatusUnused;
    }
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
    // With 41h latched, control 0Dh then 0Ch prints one byte, and a second 0Ch prints nothing. The
    // result is dropped because a port write has no answer; the program sees a failure in the
    // status port.
    if (strobe_ended) write(std::span<const uint8_t>(&data_latch_, 1));
  }
}

}  // namespace pc
