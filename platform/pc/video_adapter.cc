#include "platform/pc/video_adapter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pc {

uint32_t palette_rgb(uint8_t index) {
  // The RGBI monitor's colours; dark yellow is shown as brown, as the monitor does.
  static constexpr uint32_t kColours[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  return kColours[index & 0x0F];
}

void VideoAdapter::render_changes(Picture& out, DrawnFrom& from, bool blink_on,
                                  std::vector<uint8_t>& changed_rows) const {
  Picture now;
  render(now, blink_on);
  const bool whole = !from.valid || now.width != out.width || now.height != out.height ||
                     now.pixels.size() != out.pixels.size();
  changed_rows.assign(size_t(std::max(now.height, 0)), whole ? 1 : 0);
  if (!whole) {
    const size_t w = size_t(now.width);
    for (size_t y = 0; y < changed_rows.size(); ++y)
      changed_rows[y] = std::memcmp(now.pixels.data() + y * w, out.pixels.data() + y * w, w) != 0;
  }
  out = std::move(now);
  from.valid = true;
  from.blink_on = blink_on;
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
