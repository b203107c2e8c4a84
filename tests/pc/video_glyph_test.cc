/*
 * Checks the glyph ROM both ways: from a character code to its CGA or MDA picture and Unicode
 * value, and from a CGA picture back to its code.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/pc/glyph_rom.h"

namespace pc {
namespace {

TEST(VideoGlyphRom, HoldsTheCodePageCharacterSet) {
  GlyphRom rom;
  EXPECT_EQ(rom.cga('A'), (GlyphRom::CgaGlyph{0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}));
  EXPECT_EQ(rom.cga(0xDB), (GlyphRom::CgaGlyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(rom.mda(0xDB)[0], 0xFF);
  EXPECT_EQ(rom.mda(0xDB)[13], 0xFF);
  EXPECT_EQ(rom.mda(' '), GlyphRom::MdaGlyph{});
  EXPECT_EQ(rom.unicode('A'), U'A');
  EXPECT_EQ(rom.unicode(0x01), U'\u263A');
  EXPECT_EQ(rom.unicode(0xB0), U'\u2591');
  EXPECT_EQ(rom.unicode(0xE1), U'\u00DF');
  EXPECT_EQ(rom.unicode(0xFF), U'\u00A0');
}

TEST(VideoGlyphRom, RecognisesEveryGlyphAndNothingElse) {
  GlyphRom rom;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int code = 0; code < 256; ++code) {
    auto found = rom.code_for_cga_glyph(rom.cga(uint8_t(code)));
    ASSERT_TRUE(found) << code;
    // The blanks 0, 32 and 255 share one picture: the lowest code answers for it.
    bool blank = code == 0 || code == ' ' || code == 0xFF;
    EXPECT_EQ(*found, blank ? 0 : code) << code;
  }
  // A diagonal whose last row has both edge pixels set, a picture that belongs to no code.
  std::array<uint8_t, 8> not_a_glyph{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x81};
  EXPECT_FALSE(rom.code_for_cga_glyph(not_a_glyph));
}

}  // namespace
}  // namespace pc
