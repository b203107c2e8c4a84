/*
 * Looks up glyph rows and Unicode values by character code in constant tables, and finds the code
 * for a given CGA picture through a map that the constructor fills.
 */
#include "platform/pc/glyph_rom.h"

#include <array>
#include <cstdint>

namespace pc {

namespace {

#include "platform/pc/glyph_data.inc"

// Eight rows of eight bits fill the key exactly, top row highest, so different pictures cannot
// share a key.
uint64_t pack(std::span<const uint8_t, GlyphRom::kCgaRows> rows) {
  uint64_t key = 0;
  for (uint8_t r : rows) key = (key << 8) | r;
  return key;
}

}  // namespace

GlyphRom::GlyphRom() {
  // Walk downwards so the lowest code of a shared picture wins.
  for (int code = 255; code >= 0; --code) code_by_rows_[pack(kCgaGlyphData[code])] = uint8_t(code);
}

const GlyphRom::CgaGlyph& GlyphRom::cga(uint8_t code) const { return kCgaGlyphData[code]; }

const GlyphRom::MdaGlyph& GlyphRom::mda(uint8_t code) const { return kMdaGlyphData[code]; }

char32_t GlyphRom::unicode(uint8_t code) const { return kCodePage437[code]; }

std::optional<uint8_t> GlyphRom::code_for_cga_glyph(std::span<const uint8_t, kCgaRows> rows) const {
  auto it = code_by_rows_.find(pack(rows));
  if (it == code_by_rows_.end()) return std::nullopt;
  return it->second;
}

}  // namespace pc
