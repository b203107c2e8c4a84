/*
 * Reads one line of a batch file in 256-byte chunks from a given offset, and matches lines against
 * labels. No position is kept between calls: the caller passes `next` of one line as the offset of
 * the following one. Characters beyond kLineLimit are dropped from the text but still counted in
 * `next`.
 */
#include "platform/command/batch_reader.h"

#include <array>

#include "platform/command/command_line.h"

namespace command {

namespace {

constexpr uint8_t kEndOfFile = 0x1A;
constexpr size_t kLabelLength = 8;

std::string label_key(std::string_view text) {
  text = skip_delimiters(text);
  size_t end = 0;
  while (end < text.size() && !is_delimiter(text[end])) ++end;
  return upper(text.substr(0, std::min(end, kLabelLength)));
}

}  // namespace

std::optional<BatchLine> read_batch_line(const ReadAt& read_at, uint64_t offset) {
  std::array<uint8_t, 256> chunk;
  BatchLine line;
  uint64_t at = offset;
  bool any = false;
  // Outlives the chunk, so a CR in the last byte of one chunk still pairs with an LF in the first
  // byte of the next.
  bool after_cr = false;
  for (;;) {
    size_t n = read_at(at, chunk);
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      uint8_t c = chunk[i];
      if (after_cr) {
        // A CR ended the line; an LF right after it belongs to that end.
        line.next = at + i + (c == '\n' ? 1 : 0);
        return line;
      }
      if (c == kEndOfFile) {
        if (!any) return std::nullopt;
        line.next = at + i;  // the next read sees the Ctrl-Z and ends the file
        return line;
      }
      any = true;
      if (c == '\n') {
        line.next = at + i + 1;
        return line;
      }
      if (c == '\r') {
        after_cr = true;
        continue;
      }
      if (line.text.size() < kLineLimit) line.text += char(c);
    }
    at += n;
  }
  if (!any) return std::nullopt;
  line.next = at;
  return line;
}

bool is_label(std::string_view line, std::string_view label) {
  line = skip_delimiters(line);
  if (line.empty() || line.front() != ':') return false;
  std::string_view wanted = skip_delimiters(label);
  if (!wanted.empty() && wanted.front() == ':') wanted.remove_prefix(1);
  // Both names are cut to eight characters, so ":LONGLABEL1" matches "longlabel2".
  return label_key(line.substr(1)) == label_key(wanted);
}

}  // namespace command
