// Batch files over arbitrary bytes, read line by line as the interpreter reads them: every
// line moves forward, no line holds a line end or runs past DOS's limit, and the reading ends.
// The input is also served in pieces of every size a read may return.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/command/batch_reader.h"
#include "platform/command/command_line.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> read_all(const uint8_t* data, size_t size, size_t piece) {
  auto read_at = [&](uint64_t at, std::span<uint8_t> out) -> size_t {
    if (at >= size) return 0;
    size_t n = std::min({out.size(), size_t(size - at), piece});
    std::copy_n(data + at, n, out.begin());
    return n;
  };
  std::vector<std::string> lines;
  uint64_t at = 0;
  while (std::optional<command::BatchLine> line = command::read_batch_line(read_at, at)) {
    check(line->next > at && line->next <= size);
    check(line->text.size() <= command::kLineLimit);
    check(line->text.find_first_of("\r\n") == std::string::npos);
    at = line->next;
    lines.push_back(line->text);
    check(lines.size() <= size);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> whole = read_all(data, size, size_t(-1));
  for (size_t piece : {size_t(1), size_t(7)}) check(read_all(data, size, piece) == whole);
  for (const std::string& line : whole) {
    std::string_view text = command::skip_delimiters(line);
    if (!text.empty() && text.front() == ':')
      check(command::is_label(line, ":" + std::string(text.substr(1))));
  }
  return 0;
}
