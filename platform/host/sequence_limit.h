#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Cuts a control sequence's (CSI's) parameter list to its first kMaxParameters, as xterm keeps
// what it has room for and ignores the rest: libvterm 0.1.4 writes past its list of 16 on the
// 17th (`ESC [1;1;...;1m`), and a host program's output is anything at all (`cat` of any file).
// Sub-parameters (`:`) take room in that list as parameters do. Its state lasts from one piece
// of output to the next, since a sequence may be split anywhere.
class SequenceLimit {
 public:
  static constexpr int kMaxParameters = 16;

  // Appends to `out` what of `bytes` may reach the terminal.
  void filter(std::string_view bytes, std::string& out);

 private:
  enum class State : uint8_t { text, escape, parameters, cut };
  State state_ = State::text;
  int separators_ = 0;
};

}  // namespace host
