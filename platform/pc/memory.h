#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "platform/pc/address.h"

namespace pc {

// The 1 MiB real-mode address space. Conventional memory and ROM are plain RAM; the video
// region A000..BFFF belongs to the adapters, which map their own buffers into it page by page
// (a page is 16 KiB). A video page that no adapter maps reads 0xFF and ignores writes, as an
// empty bus does, which is what adapter probes rely on.
class Memory {
 public:
  static constexpr uint32_t kPageSize = 16 * 1024;
  static constexpr uint32_t kPages = kAddressSpace / kPageSize;
  static constexpr uint32_t kVideoStart = 0xA0000;
  static constexpr uint32_t kVideoEnd = 0xC0000;

  Memory();

  uint8_t read8(uint32_t address) const {
    address &= kAddressSpace - 1;
    const uint8_t* page = pages_[address / kPageSize];
    return page ? page[address % kPageSize] : 0xFF;
  }
  void write8(uint32_t address, uint8_t value) {
    address &= kAddressSpace - 1;
    uint8_t* page = pages_[address / kPageSize];
    if (page) page[address % kPageSize] = value;
  }
  uint16_t read16(uint32_t address) const { return uint16_t(read8(address) | (read8(address + 1) << 8)); }
  void write16(uint32_t address, uint16_t value) {
    write8(address, uint8_t(value));
    write8(address + 1, uint8_t(value >> 8));
  }
  uint32_t read32(uint32_t address) const { return read16(address) | (uint32_t(read16(address + 2)) << 16); }
  void write32(uint32_t address, uint32_t value) {
    write16(address, uint16_t(value));
    write16(address + 2, uint16_t(value >> 16));
  }

  uint8_t read8(FarPtr p) const { return read8(linear(p)); }
  void write8(FarPtr p, uint8_t v) { write8(linear(p), v); }
  uint16_t read16(FarPtr p) const { return read16(linear(p)); }
  void write16(FarPtr p, uint16_t v) { write16(linear(p), v); }
  FarPtr read_far(uint32_t address) const { return {read16(address + 2), read16(address)}; }
  void write_far(uint32_t address, FarPtr p) {
    write16(address, p.offset);
    write16(address + 2, p.segment);
  }

  void read_block(uint32_t address, std::span<uint8_t> out) const;
  void write_block(uint32_t address, std::span<const uint8_t> in);
  void fill(uint32_t address, size_t count, uint8_t value);

  // Maps `buffer` (kPageSize bytes, owned by the caller) at the video page holding `address`;
  // nullptr leaves nothing answering there.
  void map_video_page(uint32_t address, uint8_t* buffer);
  const uint8_t* page_buffer(uint32_t address) const {
    return pages_[(address & (kAddressSpace - 1)) / kPageSize];
  }
  uint8_t* page_buffer(uint32_t address) { return pages_[(address & (kAddressSpace - 1)) / kPageSize]; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> ram_;
  std::array<uint8_t*, kPages> pages_{};
};

}  // namespace pc
