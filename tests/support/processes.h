#pragma once
// Whether a host process a test killed has gone.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/os/temp_dir.h"

namespace support {

// Whether the process is still there a second after it was killed (a zombie waiting for a
// reaper that never comes counts as gone).
inline bool still_alive(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    std::string stat = os::read_host_file("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') return false;
    if (std::chrono::steady_clock::now() > deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace support
