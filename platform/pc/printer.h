#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/unique_fd.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"
#include "platform/pc/registration.h"

namespace pc {

// PRN (LPT1 at port 378h). A job is the bytes between its first write and end_job(). By the
// configuration they are appended to a host file (created with its folders), or handed to a
// host command started for the job (argv form, never a shell; its output is discarded).
//
// A command runs beside the machine: the job is spooled while the program prints, and at its
// end the command is started with the whole job on its stdin and left to it. A command that has
// not ended after the limit is killed with its whole process group. A job that failed (the
// command could not start, did not take all of its input, failed, or was killed) makes the
// printer report a fault at the next print, as a printer that ran out of paper does; its
// message stays in last_error(). false from write()/end_job() reports a failure; the DOS layer
// turns it into a device error.
class Printer : public PortDevice {
 public:
  static constexpr uint16_t kDataPort = 0x378;
  static constexpr uint16_t kStatusPort = 0x379;
  static constexpr uint16_t kControlPort = 0x37A;

  Printer(Machine& machine, const PrinterConfig& config);
  ~Printer() override;

  bool configured() const { return !config_.command.empty() || !config_.file.empty(); }
  bool write(std::span<const uint8_t> bytes);
  // Ends the job: closes the file, or hands the job to the command.
  bool end_job();
  bool job_open() const { return file_fd_ || spool_fd_; }
  // The message of the last failure, for traces and error screens.
  std::string last_error() const;
  // How long a command may take before it counts as failed and is killed.
  void set_command_timeout_ms(int timeout_ms) { timeout_ms_ = timeout_ms; }
  // Waits until every job handed to a command has ended (or been killed).
  void wait_for_jobs();

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

 private:
  struct Job;
  bool open_job();
  bool hand_over();
  bool fail(std::string message);
  bool fault_pending();

  Machine& machine_;
  PrinterConfig config_;
  os::UniqueFd file_fd_;
  os::UniqueFd spool_fd_;
  int timeout_ms_ = 30'000;
  bool job_failed_ = false;
  uint8_t data_latch_ = 0;
  uint8_t control_ = 0x0C;

  mutable std::mutex mutex_;  // guards what the job threads report
  std::string last_error_;
  std::vector<std::string> failed_jobs_;
  std::vector<std::unique_ptr<Job>> jobs_;
  Registration ports_;
};

}  // namespace pc
