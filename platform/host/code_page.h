#pragma once
#include <cstdint>
#include <unordered_map>

namespace pc {
class GlyphRom;
}

namespace host {

// Unicode to the machine's code page 437 and back, for what a host program prints and what is
// typed to it. A character with a glyph of its own gets it; a close relative stands in where
// the code page has none of its own (heavy and rounded box drawing, curly quotes, dashes,
// accented letters without their accent); anything else shows as kStandIn.
class CodePage {
 public:
  static constexpr uint8_t kStandIn = '?';

  explicit CodePage(const pc::GlyphRom& glyphs);
  uint8_t to_code(char32_t c) const;
  char32_t to_unicode(uint8_t code) const { return unicode_[code]; }

 private:
  std::unordered_map<char32_t, uint8_t> codes_;
  char32_t unicode_[256];
};

}  // namespace host
