#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {
class Machine;
}

namespace base {

class Screen;

// Keys as the programs see them: the empty text when no key is waiting, one character for an
// ordinary key, two for a cursor or function key (character 0, then the scan code).
namespace key {
constexpr char kUp = 72;
constexpr char kDown = 80;
constexpr char kLeft = 75;
constexpr char kRight = 77;
constexpr char kHome = 71;
constexpr char kEnd = 79;
constexpr char kPageUp = 73;
constexpr char kPageDown = 81;
constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;
inline bool is_extended(const std::string& k) { return k.size() == 2 && k[0] == '\0'; }
}  // namespace key

// The keyboard through the keyboard BIOS (int 16h), and the line editors that echo on the
// program's screen.
class Keyboard {
 public:
  Keyboard(pc::Machine& machine, Screen& screen) : machine_(machine), screen_(screen) {}

  // Reads the keyboard once and never waits.
  std::string poll_key();
  // Waits for a key and takes it.
  std::string wait_key();
  // True when a key is waiting; it stays waiting.
  bool key_waiting();
  // Waits until a key is pressed or 2 seconds have passed; the key stays waiting.
  void short_wait();

  // Line input: echoes at the text position, Backspace removes the last character, Enter ends
  // the line and moves the text position to the next line. The whole line as typed; the
  // characters in `refused` are not taken.
  std::string line_input(size_t max_length = kMaxLine, std::string_view refused = {});
  // Item input: the typed line read by the field reading rule as one text field.
  std::string item_input(size_t max_length = kMaxLine);

  static constexpr size_t kMaxLine = 255;
  static constexpr int64_t kShortWait_us = 2'000'000;

 private:
  pc::Machine& machine_;
  Screen& screen_;
};

}  // namespace base
