#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// What a host program prints, made safe for libvterm 0.1.4 on its way there; a host program's
// output is anything at all (`cat` of any file is enough). Two faults of that version are kept
// out of reach, as xterm would take the same bytes:
// - A control sequence (CSI) keeps its first kMaxParameters parameters and loses the rest:
//   libvterm writes past its list of 16 on the 17th (`ESC [1;1;...;1m`, any final byte) and
//   crashes. Sub-parameters (`:`) take room in the list as parameters do.
// - Text is well-formed UTF-8: a broken sequence becomes U+FFFD and a C1 control written as
//   UTF-8 is dropped.
// - Repeating the last character (`ESC [ N b`) is done here, as the character N times (at most
//   a screenful): libvterm spent seconds, or for ever, repeating a broken character, a C1
//   control or a combining character with nothing to combine with.
// Bytes above 127 inside an escape or a control sequence mean nothing there and are dropped.
// The state lasts from one piece of output to the next, since a sequence may be split anywhere.
class OutputFilter {
 public:
  static constexpr int kMaxParameters = 16;
  static constexpr int kMaxRepeat = 80 * 25;
  // Longer parameter bytes than any sequence needs are dropped.
  static constexpr size_t kMaxSequence = 256;

  // Appends to `out` what of `bytes` may reach the terminal.
  void filter(std::string_view bytes, std::string& out);

 private:
  enum class State : uint8_t { text, escape, parameters, cut };
  void control(char c, std::string& out);
  void end_character(std::string& out);
  void end_sequence(char final_byte, std::string& out);

  State state_ = State::text;
  int separators_ = 0;
  std::string character_;  // a UTF-8 sequence begun
  int continuations_left_ = 0;
  std::string sequence_;        // the control sequence so far, from its ESC [
  bool plain_ = true;           // no private marker or intermediate in it
  std::string last_character_;  // the last character printed, for a repeat
};

}  // namespace host
