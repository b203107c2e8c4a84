#include "frontends/headless/teletype_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/output.h"
#include "platform/pc/glyph_rom.h"

namespace {

std::string shown(const std::string& bytes) {
  static const pc::GlyphRom glyphs;
  os::StringOutput out;
  headless::TeletypeLines lines(out, glyphs);
  for (char c : bytes) lines.put(uint8_t(c));
  lines.finish();
  return out.text();
}

TEST(TeletypeLines, ShowsWhatATerminalWouldShow) {
  struct Case {
    std::string bytes, shown;
  };
  const Case cases[] = {
      {"one\r\ntwo\r\n", "one\ntwo\n"},
      {"last line without an end", "last line without an end\n"},
      {"\r\n\r\n", "\n\n"},
      {"abcdef\rXY\r\n", "XYcdef\n"},            // a carriage return writes over the line
      {"ab\b\bcd\r\n", "cd\n"},                  // backspaces move back
      {"\bx\r\n", "x\n"},                        // not past the start
      {"ring\a\r\n", "ring\n"},                  // the bell is heard, not shown
      {"trailing   \r\n", "trailing\n"},         // blanks at the end are not seen
      {"ab\ncd\r\n", "ab\n  cd\n"},              // a line feed alone keeps the column
      {"\xC9\xCD\xBB 25\xF8\r\n", "╔═╗ 25°\n"},  // code page 437 as UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.bytes), c.shown) << c.bytes;
}

}  // namespace
