#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

// What a frontend shows: the active adapter's picture as palette indices.
// CGA pictures use the 16 CGA colours; monochrome ones use 0 (black), 7 (normal) and 15 (bright).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height palette indices, row by row
  uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The RGB value of a palette index of Picture (0xRRGGBB).
uint32_t palette_rgb(uint8_t index);

class VideoAdapter {
 public:
  virtual ~VideoAdapter() = default;
  // Draws the picture its registers and memory describe now. `blink_on` is the phase of the
  // blinking text attribute and cursor.
  virtual void render(Picture& out, bool blink_on) const = 0;
  // Changes whenever something that render() reads may have changed, so a frontend can skip
  // frames that would be identical.
  virtual uint64_t change_stamp() const = 0;
  // True in a text mode (the frontend blinks the cursor only there).
  virtual bool text_mode() const = 0;
};

}  // namespace pc
