#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

namespace pc {

// The character generator ROMs: the CGA's 8x8 glyphs and the monochrome adapter's 8x14 ones,
// both in code page 437 order, and the Unicode character each code stands for.
class GlyphRom {
 public:
  static constexpr int kCgaRows = 8;
  static constexpr int kMdaRows = 14;
  using CgaGlyph = std::array<uint8_t, kCgaRows>;
  using MdaGlyph = std::array<uint8_t, kMdaRows>;

  GlyphRom();

  // Rows top to bottom, the leftmost pixel in the most significant bit.
  const CgaGlyph& cga(uint8_t code) const;
  const MdaGlyph& mda(uint8_t code) const;
  char32_t unicode(uint8_t code) const;

  // The code whose CGA glyph is exactly these rows; the lowest such code when several codes
  // share one picture (as the blanks 0, 32 and 255 do).
  std::optional<uint8_t> code_for_cga_glyph(std::span<const uint8_t, kCgaRows> rows) const;

 private:
  std::unordered_map<uint64_t, uint8_t> code_by_rows_;
};

}  // namespace pc
