#pragma once
#include <string>

#include "platform/os/unique_fd.h"

namespace os {

// The master side of a new pseudo-terminal of `rows` x `columns`, non-blocking; the child opens
// `slave_name()` (Process's SpawnOptions::terminal).
class PseudoTerminal {
 public:
  PseudoTerminal(int rows, int columns);  // throws SpawnError
  int master() const { return master_.get(); }
  const std::string& slave_name() const { return slave_name_; }

 private:
  UniqueFd master_;
  std::string slave_name_;
};

}  // namespace os
