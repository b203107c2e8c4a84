#pragma once
// A real machine and DOS kernel over a temporary drive C:, for the base tests.
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "base/runtime.h"
#include "platform/dos/kernel.h"
#include "platform/pc/address.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine.h"
#include "tests/support/machine_fixture.h"

namespace base_test {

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

// Drive C: starts with the level folders TOLVACGA and TOLVACGA\PLF.
struct BaseMachine : support::MachineFixture {
  explicit BaseMachine(pc::MachineConfig config = virtual_machine()) : MachineFixture("tolva-base-", config) {
    std::filesystem::create_directories(root / "TOLVACGA" / "PLF");
    dos.set_current_drive('C');
    machine.set_host(&host);
  }
  ~BaseMachine() { machine.set_host(nullptr); }

  std::filesystem::path host_path(std::string_view relative) const {
    return root / std::filesystem::path(relative);
  }

  // The 8 bytes of a text cell (rows and columns from 1) on the graphics screen.
  std::array<uint8_t, 8> cell(int row, int column) {
    std::array<uint8_t, 8> rows;
    for (int i = 0; i < 8; ++i)
      rows[size_t(i)] = machine.memory().read8(pc::linear(pc::kCgaSegment, 0) +
                                               pc::cga::pixel_offset(8 * (column - 1), 8 * (row - 1) + i));
    return rows;
  }

  TestHost host;
  dos::ProgramStart start{dos, machine, "C:\\TEST.EXE", ""};
};

}  // namespace base_test
