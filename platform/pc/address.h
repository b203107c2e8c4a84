/*
 * Turns real-mode segment:offset pairs into 20-bit linear addresses.
 */
#pragma once
#include <cstdint>

namespace pc {

// A real-mode segment:offset address.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
  friend bool operator==(FarPtr, FarPtr) = default;
};

constexpr uint32_t kAddressSpace = 1u << 20;

// Sums past 1 MB wrap to the bottom: FFFF:0010 adds up to 0x100000 and gives 0, while B800:0010
// gives 0xB8010.
constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
  return ((uint32_t(segment) << 4) + offset) & (kAddressSpace - 1);
}
constexpr uint32_t linear(FarPtr p) { return linear(p.segment, p.offset); }

// Well-known segments of the PC.
constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kCgaSegment = 0xB800;
constexpr uint16_t kRomSegment = 0xF000;

}  // namespace pc
