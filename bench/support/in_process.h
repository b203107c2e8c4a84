#pragma once
// A program run in process for a benchmark: a private copy of the built installation tree, a
// system over it on the virtual clock, and a host that calls back at every keyboard poll that
// finds nothing waiting (and, if asked, when a program ends or at every trace line).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/programs/system.h"
#include "frontends/headless/script.h"
#include "platform/pc/host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine.h"

namespace bench_support {

// Ends a run from inside the machine; no program catches it.
struct Stop {};

// The tree at `source` copied to a temporary folder named after `prefix` and this process,
// removed at the end.
class TreeCopy {
 public:
  TreeCopy(const std::filesystem::path& source, const std::string& prefix)
      : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::copy(source, path_, std::filesystem::copy_options::recursive);
  }
  ~TreeCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TreeCopy(const TreeCopy&) = delete;
  TreeCopy& operator=(const TreeCopy&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class PollHost : public pc::Host {
 public:
  std::function<void(pc::Machine&)> at_poll;
  std::function<void()> at_exit;
  std::function<void(std::string_view)> at_trace;
  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t) override {
    if (kind == pc::IdleKind::keyboard_poll && !machine.keyboard().key_pending()) at_poll(machine);
  }
  void trace(std::string_view event) override {
    if (at_trace) at_trace(event);
    if (at_exit && event.rfind("exit", 0) == 0) at_exit();
  }
};

// The system over drive C: at `root`: virtual clock from noon, printer to /dev/null, the host
// given, the current directory `directory`.
inline std::unique_ptr<System> make_system(const std::filesystem::path& root, PollHost& host,
                                           std::string_view directory) {
  SystemOptions options;
  options.machine.virtual_clock = true;
  options.machine.start_time_of_day_us = headless::kStartTimeOfDay_us;
  options.machine.printer.file = "/dev/null";
  options.root = root;
  auto system = std::make_unique<System>(options);
  system->machine().set_host(&host);
  system->dos().change_directory(directory);
  return system;
}

// Runs the file through the kernel until it ends or a callback throws Stop.
inline void run_until_stopped(System& system, std::string_view file) {
  try {
    system.dos().exec(file, "");
  } catch (const Stop&) {
  }
}

inline void push_key(pc::Machine& machine, const std::string& key) {
  machine.keyboard().push_key(*pc::key_by_name(key));
}

// Types `setup` unmeasured, then `cycle` again and again, one iteration of `state` each, timed
// by hand from the poll that takes its first key to the poll after its last; throws Stop when
// the iterations are done.
inline void type_timed_cycles(benchmark::State& state, PollHost& host, std::deque<std::string> setup,
                              std::deque<std::string> cycle) {
  using Clock = std::chrono::steady_clock;
  host.at_poll = [&state, keys = std::move(setup), cycle = std::move(cycle), timing = false,
                  started = Clock::time_point()](pc::Machine& machine) mutable {
    if (keys.empty()) {
      if (timing) state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
      if (!state.KeepRunning()) throw Stop{};
      keys = cycle;
      timing = true;
      started = Clock::now();
    }
    push_key(machine, keys.front());
    keys.pop_front();
  };
}

}  // namespace bench_support
