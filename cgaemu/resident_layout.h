#pragma once
#include <cstdint>
#include <string_view>

namespace cgaemu {

// Where the resident part keeps what another copy of the program must find in its memory
// block (offsets from its program segment prefix).
inline constexpr uint16_t kTimerHandler = 0x0100;
inline constexpr uint16_t kVideoHandler = 0x0104;
inline constexpr uint16_t kSavedTimerVector = 0x0108;
inline constexpr uint16_t kSavedVideoVector = 0x010C;
// The end of what stays resident: the prefix, code and data, the glyphs of codes 0-127 and the
// banner copy, in that order.
inline constexpr uint16_t kResidentEnd = 0x102B;

// The banner, with the "$" that ends it for DOS's string output.
inline constexpr std::string_view kBanner =
    "\r\n\r\nColor Graphics Adapter Emulator\r\nfor The Hercules Graphics Card - Version 2.01\r\n\n$";
inline constexpr uint16_t kBannerCopy = uint16_t(kResidentEnd - kBanner.size());
inline constexpr uint16_t kGlyphCount = 128;
inline constexpr uint16_t kGlyphs = uint16_t(kBannerCopy - kGlyphCount * 8);
// What the resident part keeps, in paragraphs (DOS rounds up).
inline constexpr uint16_t kResidentParagraphs = uint16_t((kResidentEnd + 15) / 16);

// Video BIOS functions of the resident part and its version.
inline constexpr uint8_t kSetStateFunction = 0xB0;
inline constexpr uint8_t kQueryFunction = 0xBF;
inline constexpr uint16_t kVersion = 0x0201;

// Internal modes: 07h monochrome, 00h-06h a real CGA mode, 14h-1Ah emulated CGA mode 0-6.
inline constexpr uint8_t kMonoMode = 0x07;
inline constexpr uint8_t kEmulatedBase = 0x14;
inline constexpr uint8_t kEmulatedText80 = 0x16;  // what /E asks for

// The query's DL bits.
inline constexpr uint8_t kHasMonoText = 0x01;
inline constexpr uint8_t kHasCga = 0x02;
inline constexpr uint8_t kHasHerculesGraphics = 0x08;
inline constexpr uint8_t kEmulationActive = 0x10;

}  // namespace cgaemu
