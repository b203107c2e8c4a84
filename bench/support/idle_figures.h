#pragma once
// What a waiting process costs: its CPU time and how often it wakes, over a span of seconds,
// summed over all its threads from /proc (scheduler run time in nanoseconds, context
// switches).
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace bench_support {

struct ProcessUse {
  double cpu_seconds = 0;
  uint64_t switches = 0;  // voluntary and involuntary
};

inline ProcessUse process_use(pid_t pid) {
  ProcessUse use;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream sched(task.path() / "schedstat");
    uint64_t run_ns = 0;
    if (sched >> run_ns) use.cpu_seconds += double(run_ns) / 1e9;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        use.switches += std::stoull(line.substr(line.find(':') + 1));
    }
  }
  return use;
}

struct IdleFigures {
  double cpu_percent = 0;
  double wakeups_per_second = 0;
};

inline IdleFigures idle_figures(pid_t pid, double seconds) {
  auto t0 = std::chrono::steady_clock::now();
  ProcessUse a = process_use(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  ProcessUse b = process_use(pid);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {(b.cpu_seconds - a.cpu_seconds) / wall * 100.0, double(b.switches - a.switches) / wall};
}

}  // namespace bench_support
