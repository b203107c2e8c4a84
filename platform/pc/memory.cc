#include "platform/pc/memory.h"

#include <cassert>

namespace pc {

Memory::Memory() : ram_(new uint8_t[kAddressSpace]()) {
  for (uint32_t i = 0; i < kPages; ++i) {
    uint32_t base = i * kPageSize;
    bool video = base >= kVideoStart && base < kVideoEnd;
    pages_[i] = video ? nullptr : ram_.get() + base;
  }
}

void Memory::read_block(uint32_t address, std::span<uint8_t> out) const {
  for (size_t i = 0; i < out.size(); ++i) out[i] = read8(uint32_t(address + i));
}

void Memory::write_block(uint32_t address, std::span<const uint8_t> in) {
  for (size_t i = 0; i < in.size(); ++i) write8(uint32_t(address + i), in[i]);
}

void Memory::fill(uint32_t address, size_t count, uint8_t value) {
  for (size_t i = 0; i < count; ++i) write8(uint32_t(address + i), value);
}

void Memory::map_video_page(uint32_t address, uint8_t* buffer) {
  address &= kAddressSpace - 1;
  assert(address >= kVideoStart && address < kVideoEnd);
  pages_[address / kPageSize] = buffer;
}

}  // namespace pc
