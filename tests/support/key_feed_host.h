#pragma once
// A test host that feeds queued keys at idle points, records traces and switches off a machine
// that waits with nothing left to feed, so a test that expects input it never gets ends instead
// of hanging.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine.h"

namespace support {

class KeyFeedHost : public pc::Host {
 public:
  explicit KeyFeedHost(int idle_limit) : max_empty_idles(idle_limit) {}

  void idle(pc::Machine& machine, pc::IdleKind, int64_t) override {
    if (!keys.empty()) {
      machine.keyboard().push_key(keys.front());
      keys.pop_front();
    } else if (++empty_idles > max_empty_idles) {
      machine.power_off();
    }
  }
  void trace(std::string_view event) override {
    if (keep_traces) traces.emplace_back(event);
  }
  void type(std::string_view text) {
    for (char c : text) keys.push_back(pc::key_for_char(c));
  }

  std::deque<pc::KeyStroke> keys;
  std::vector<std::string> traces;
  bool keep_traces = true;
  int empty_idles = 0;
  int max_empty_idles;
};

}  // namespace support
