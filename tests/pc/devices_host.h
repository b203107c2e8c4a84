#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/host.h"
#include "platform/pc/machine.h"

namespace pc::testing {

// A frontend for device tests: it records what the machine reports and runs a scripted action
// at each idle point, the way the script runner feeds input.
class TestHost : public Host {
 public:
  std::function<void(Machine&, IdleKind, int)> on_idle;  // the int counts idle points from 1
  std::vector<IdleKind> idles;
  std::vector<std::string> traces;
  std::vector<std::pair<int, int64_t>> tones;
  std::vector<int> tones_on;
  int tones_off = 0;

  void idle(Machine& m, IdleKind kind, int64_t) override {
    idles.push_back(kind);
    if (on_idle) on_idle(m, kind, int(idles.size()));
  }
  void tone(int hz, int64_t us) override { tones.emplace_back(hz, us); }
  void tone_on(int hz) override { tones_on.push_back(hz); }
  void tone_off() override { ++tones_off; }
  void trace(std::string_view event) override { traces.emplace_back(event); }
};

inline MachineConfig virtual_machine(int64_t time_of_day_us = 0) {
  MachineConfig c;
  c.virtual_clock = true;
  c.start_time_of_day_us = time_of_day_us;
  return c;
}

constexpr int64_t kSecond_us = 1'000'000;

}  // namespace pc::testing
