#pragma once
// A run of the tolva command with its output and errors together, as a user would read them.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/process.h"
#include "platform/os/temp_dir.h"

namespace import_test {

struct Outcome {
  int code = -1;
  std::string output;
};

// Runs argv in the environment; the output goes through the file `out`, which is left behind.
inline Outcome run_tolva(std::vector<std::string> argv, std::vector<std::string> environment,
                         const std::filesystem::path& out) {
  int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  os::SpawnOptions o;
  o.argv = std::move(argv);
  o.environment = std::move(environment);
  o.out = os::Stream::descriptor(fd);
  o.err = os::Stream::descriptor(fd);
  Outcome r;
  {
    os::Process process = os::Process::spawn(o);
    ::close(fd);
    r.code = process.wait_exit(120'000).value_or(-1);
  }
  r.output = os::read_host_file(out);
  return r;
}

}  // namespace import_test
