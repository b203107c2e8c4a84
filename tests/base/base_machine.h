#pragma once
// A real machine and DOS kernel over a temporary drive C:, for the base tests.
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/runtime.h"
#include "platform/dos/kernel.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine.h"

namespace base_test {

inline std::filesystem::path make_temp_root() {
  std::random_device rd;
  auto dir =
      std::filesystem::temp_directory_path() / ("tolva-base-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir / "TOLVACGA" / "PLF");
  return dir;
}

// Feeds queued keys one per idle point and remembers tones; a program that waits with nothing
// left to feed is switched off instead of hanging the test.
class TestHost : public pc::Host {
 public:
  void idle(pc::Machine& machine, pc::IdleKind, int64_t) override {
    if (!keys.empty() && machine.clock().now_us() >= keys.front().at_us) {
      machine.keyboard().push_key(keys.front().key);
      keys.pop_front();
      empty_idles = 0;
    } else if (keys.empty() && ++empty_idles > 10000) {
      machine.power_off();
    }
  }
  void tone(int frequency_hz, int64_t duration_us) override { tones.emplace_back(frequency_hz, duration_us); }

  void type(std::string_view text, int64_t at_us = 0) {
    for (char c : text) keys.push_back({pc::key_for_char(c), at_us});
  }
  void press(std::string_view name, int64_t at_us = 0) { keys.push_back({*pc::key_by_name(name), at_us}); }

  struct Timed {
    pc::KeyStroke key;
    int64_t at_us;
  };
  std::deque<Timed> keys;
  std::vector<std::pair<int, int64_t>> tones;
  int empty_idles = 0;
};

inline pc::MachineConfig virtual_machine() {
  pc::MachineConfig config;
  config.virtual_clock = true;
  config.start_time_of_day_us = int64_t(10) * 3600 * 1'000'000;
  return config;
}

struct BaseMachine {
  explicit BaseMachine(pc::MachineConfig config = virtual_machine())
      : machine(config), dos(machine, programs) {
    dos.map_drive('C', root);
    dos.set_current_drive('C');
    machine.set_host(&host);
  }
  ~BaseMachine() {
    machine.set_host(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  std::filesystem::path host_path(std::string_view relative) const {
    return root / std::filesystem::path(relative);
  }
  std::string read_host(std::string_view relative) const {
    std::ifstream in(host_path(relative), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void write_host(std::string_view relative, std::string_view bytes) const {
    std::ofstream out(host_path(relative), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }

  std::filesystem::path root = make_temp_root();
  TestHost host;
  pc::Machine machine;
  dos::ProgramTable programs;
  dos::Kernel dos;
  dos::ProgramStart start{dos, machine, "C:\\TEST.EXE", ""};
};

}  // namespace base_test
