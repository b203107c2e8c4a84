#pragma once
// Reading a batch file one line at a time, from where the last line ended. DOS reads batch
// files this way, so a batch file may be rewritten between its lines and nothing of it is held.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace command {

struct BatchLine {
  std::string text;   // without its line end; at most kLineLimit characters, the rest dropped
  uint64_t next = 0;  // where the following line starts
};

// Reads up to out.size() bytes at `offset`; fewer (0 at the end) when the file is shorter.
using ReadAt = std::function<size_t(uint64_t offset, std::span<uint8_t> out)>;

// The line that starts at `offset`, or nullopt when the file ends there (its end, or a Ctrl-Z).
// CR LF, LF and CR alone all end a line.
std::optional<BatchLine> read_batch_line(const ReadAt& read_at, uint64_t offset);

// Whether `line` is the label `label` (":NAME", the first eight characters compared without
// regard to case, as GOTO looks them up).
bool is_label(std::string_view line, std::string_view label);

}  // namespace command
