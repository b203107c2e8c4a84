#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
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

// The character cells an adapter shows, row by row. In a text mode each cell is its character
// code and attribute as they lie in display memory. In a graphics mode laid out in 8x8 cells
// each cell is its eight rows of ink (any colour but the background), top row first, leftmost
// pixel in the top bit; a graphics layout without such cells has no `ink` at all.
struct TextCells {
  using Ink = std::array<uint8_t, 8>;
  int columns = 0;
  int rows = 0;
  bool graphics = false;
  std::vector<uint8_t> codes;       // text modes
  std::vector<uint8_t> attributes;  // text modes
  std::vector<Ink> ink;             // graphics modes
};

// What an adapter's picture was last computed from, so its change stamp moves only when its
// memory (direct writes included) or a register write may have changed the picture.
class ChangeWatch {
 public:
  explicit ChangeWatch(size_t memory_size);
  uint64_t stamp(const uint8_t* memory, uint64_t register_writes);

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> seen_memory_;
  uint64_t seen_register_writes_ = ~uint64_t(0);
  uint64_t stamp_ = 0;
};

// What one frontend's picture was last drawn from: kept by the frontend, read and brought up to
// date by its adapter's render_changes(), so that only what changed since is drawn again.
struct DrawnFrom {
  std::vector<uint8_t> memory;      // display memory as it was drawn
  std::array<uint32_t, 8> state{};  // the registers the picture was drawn with, as the adapter sums them up
  bool blink_on = false;
  bool valid = false;  // false: nothing drawn yet, draw all of it
};

// One display adapter as the frontends see it: they ask it, never its registers.
class VideoAdapter {
 public:
  virtual ~VideoAdapter() = default;
  // "cga" or "hercules": how the runner and the window name the picture.
  virtual std::string_view name() const = 0;
  // Draws the picture its registers and memory describe now. `blink_on` is the phase of the
  // blinking text attribute and cursor.
  virtual void render(Picture& out, bool blink_on) const = 0;
  // Brings `out`, the picture this adapter last left there with `from`, up to date and sets
  // `changed_rows[y]` (one flag a picture row) for each row that may differ from it now.
  // A frame with nothing changed compares the display memory and draws nothing. The default
  // draws the whole picture and compares it row by row.
  virtual void render_changes(Picture& out, DrawnFrom& from, bool blink_on,
                              std::vector<uint8_t>& changed_rows) const;
  // Changes whenever something that render() reads may have changed, so a frontend can skip
  // frames that would be identical.
  virtual uint64_t change_stamp() const = 0;
  // True in a text mode (the frontend blinks the cursor only there).
  virtual bool text_mode() const = 0;
  // The cells on the screen now.
  virtual TextCells text_cells() const = 0;
  // The display memory the picture is made from: in a text mode the visible page (character
  // and attribute of each cell), in a graphics mode the whole page shown.
  virtual std::vector<uint8_t> display_memory() const = 0;
};

}  // namespace pc
