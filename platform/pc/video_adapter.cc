#include "platform/pc/video_adapter.h"

#include <cstring>

namespace pc {

uint32_t palette_rgb(uint8_t index) {
  // The RGBI monitor's colours; dark yellow is shown as brown, as the monitor does.
  static constexpr uint32_t kColours[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  return kColours[index & 0x0F];
}

ChangeWatch::ChangeWatch(size_t memory_size) : size_(memory_size), seen_memory_(new uint8_t[memory_size]()) {}

uint64_t ChangeWatch::stamp(const uint8_t* memory, uint64_t register_writes) {
  if (register_writes != seen_register_writes_ || std::memcmp(seen_memory_.get(), memory, size_) != 0) {
    seen_register_writes_ = register_writes;
    std::memcpy(seen_memory_.get(), memory, size_);
    ++stamp_;
  }
  return stamp_;
}

}  // namespace pc
