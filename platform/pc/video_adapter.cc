#include "platform/pc/video_adapter.h"

namespace pc {

uint32_t palette_rgb(uint8_t index) {
  // The RGBI monitor's colours; dark yellow is shown as brown, as the monitor does.
  static constexpr uint32_t kColours[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  return kColours[index & 0x0F];
}

}  // namespace pc
