#pragma once
#include <cstdint>
#include <string>

#include "platform/os/output.h"

namespace pc {
class GlyphRom;
}

namespace headless {

// What programs write through the video BIOS's teletype, as a terminal shows it: each line in
// UTF-8 once its line feed comes (a carriage return goes back to the line's start, a backspace
// one column, the bell is heard, not shown), so `tolva --run LINE` is a host command whose
// output can be read or piped.
class TeletypeLines {
 public:
  TeletypeLines(os::Output& out, const pc::GlyphRom& glyphs) : out_(out), glyphs_(glyphs) {}

  void put(uint8_t code);
  // Writes a last line that has no line feed.
  void finish();

 private:
  void write_line();

  os::Output& out_;
  const pc::GlyphRom& glyphs_;
  std::u32string line_;
  size_t column_ = 0;
};

}  // namespace headless
