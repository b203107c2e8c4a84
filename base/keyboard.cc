/*
 * Gets keys from BIOS calls and turns them into short texts. The other readers build on
 * key_waiting, which peeks, and wait_key, which takes; the line editor changes its text and the
 * screen echo together, key by key.
 */
#include "base/keyboard.h"

#include <algorithm>

#include "base/field_reader.h"
#include "base/screen.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"

namespace base {

namespace {

std::string key_text(const pc::Regs& r) {
  // With no character code the scan code in AH tells the key: Up gives character 0, then 72.
  if (r.al() == 0) return std::string{'\0', char(r.ah())};
  return std::string(1, char(r.al()));
}

}  // namespace

bool Keyboard::key_waiting() {
  pc::Regs r;
  r.set_ah(pc::bios::keyboard::kPeekKey);
  machine_.int86(pc::bios::kKeyboardInterrupt, r);
  return !r.zero();
}

std::string Keyboard::wait_key() {
  pc::Regs r;
  r.set_ah(pc::bios::keyboard::kReadKey);
  machine_.int86(pc::bios::kKeyboardInterrupt, r);
  return key_text(r);
}

std::string Keyboard::poll_key() {
  // Peeking first keeps wait_key from blocking.
  if (!key_waiting()) return {};
  return wait_key();
}

void Keyboard::short_wait() {
  auto& clock = machine_.clock();
  const int64_t until = clock.now_us() + kShortWait_us;
  while (!key_waiting()) {
    int64_t left = until - clock.now_us();
    if (left <= 0) return;
    // Sleeps at most 55 ms at a time so that a key press is noticed soon; the last sleep is cut to
    // the time left.
    machine_.sleep_us(std::min<int64_t>(left, 55'000));
  }
}

std::string Keyboard::line_input(size_t max_length, std::string_view refused) {
  std::string line;
  for (;;) {
    std::string k = wait_key();
    char c = k[0];
    if (key::is_extended(k)) continue;
    if (c == key::kEnter) break;
    if (c == key::kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      // The character leaves the line even when step_back returns false; only the blanking is
      // skipped.
      if (screen_.step_back()) screen_.put_char_here(' ');
      continue;
    }
    // The cast keeps codes 128 to 255 from counting as control characters where char is signed.
    if (uint8_t(c) < 32 || line.size() >= max_length || refused.find(c) != std::string_view::npos) continue;
    line.push_back(c);
    screen_.print(k, Eol::no);
  }
  screen_.print("", Eol::yes);
  return line;
}

std::string Keyboard::item_input(size_t max_length) { return item_of_line(line_input(max_length)); }

}  // namespace base
