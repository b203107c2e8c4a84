#pragma once
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/ports.h"
#include "platform/pc/registration.h"

namespace pc {

// PRN (LPT1 at port 378h). A job is the bytes between its first write and end_job(). By the
// configuration they are appended to a host file (created with its folders), or fed to the
// stdin of a host command started for the job (argv form, never a shell; its output is
// discarded). false reports a failure; the DOS layer turns it into a device error.
class Printer : public PortDevice {
 public:
  static constexpr uint16_t kDataPort = 0x378;
  static constexpr uint16_t kStatusPort = 0x379;
  static constexpr uint16_t kControlPort = 0x37A;

  Printer(Machine& machine, const PrinterConfig& config);
  ~Printer() override;

  bool configured() const { return !config_.command.empty() || !config_.file.empty(); }
  bool write(std::span<const uint8_t> bytes);
  // Ends the job: closes the file, or closes the command's stdin and waits for it (true only
  // when it exits with status 0).
  bool end_job();
  bool job_open() const { return file_fd_ >= 0 || child_ >= 0; }
  // The message of the last failure, for traces and error screens.
  const std::string& last_error() const { return last_error_; }
  // How long a command may refuse its input or take to end before it counts as failed.
  void set_command_timeout_ms(int timeout_ms) { timeout_ms_ = timeout_ms; }

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

 private:
  bool open_job();
  bool start_command();
  bool feed_command(std::span<const uint8_t> bytes);
  bool finish_command();
  bool fail(std::string message);

  Machine& machine_;
  PrinterConfig config_;
  int file_fd_ = -1;
  int pipe_fd_ = -1;
  pid_t child_ = -1;
  int timeout_ms_ = 30'000;
  bool job_failed_ = false;
  uint8_t data_latch_ = 0;
  uint8_t control_ = 0x0C;
  std::string last_error_;
  Registration ports_;
};

}  // namespace pc
