#include "frontends/headless/teletype_lines.h"

#include "platform/pc/glyph_rom.h"
#include "platform/pc/utf8.h"

namespace headless {

namespace {

constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;

}  // namespace

void TeletypeLines::put(uint8_t code) {
  switch (code) {
    case kBell:
      return;
    case kBackspace:
      if (column_ > 0) --column_;
      return;
    case kCarriageReturn:
      column_ = 0;
      return;
    case kLineFeed:
      write_line();
      // A line feed alone keeps the column, as on the screen.
      line_.assign(column_, U' ');
      return;
    default:
      if (column_ >= line_.size()) line_.resize(column_ + 1, U' ');
      line_[column_++] = glyphs_.unicode(code);
  }
}

void TeletypeLines::finish() {
  if (line_.find_first_not_of(U' ') != std::u32string::npos) write_line();
  line_.clear();
  column_ = 0;
}

void TeletypeLines::write_line() {
  // Blanks at the end of a line are not seen on a terminal either.
  size_t end = line_.find_last_not_of(U' ');
  out_.line(pc::to_utf8(std::u32string_view(line_).substr(0, end == std::u32string::npos ? 0 : end + 1)));
}

}  // namespace headless
