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
  std::vector<uint8_t> memory;         // display memory as it was drawn
  std::array<uint32_t, 12> picture{};  // the registers and layout every pixel was drawn with
  uint32_t cursor = 0;                 // the cursor's address and the scan lines it covered
  uint32_t cursor_lines = 0;
  bool blink_on = false;
  bool valid = false;  // false: nothing drawn yet, draw all of it
};

class Crtc6845;

// How a 6845 adapter reads its picture out of memory, for render_changes(). A row of the
// picture holds `columns` characters of one word each from the CRTC's start address on; text
// reads each row's words at `page` + (2 * address) % `wrap`, graphics read scan line l of each
// row from bank l % `banks` (`wrap` bytes each, the first at `page`) at (2 * address) % `wrap`.
struct ScanOut {
  const uint8_t* memory = nullptr;
  uint32_t memory_size = 0;
  const Crtc6845* crtc = nullptr;
  int width = 0, height = 0;
  std::array<uint32_t, 2> colours{};  // the adapter's registers every pixel's colour depends on
  bool enabled = false;               // false: black whatever memory holds
  bool text = false;
  bool blink = false;  // text: attribute bit 7 blinks (else the phase shows only in the cursor)
  int columns = 0, rows = 0, lines_per_row = 0;
  uint32_t page = 0, wrap = 0;
  int banks = 1;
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
  // `changed_rows[y]` (one flag a picture row) for each row that may differ from it now: the
  // rows whose display memory changed, those the cursor left or entered, those with blinking
  // cells when the phase turned; all of them when the registers or the layout changed. A frame
  // with nothing changed compares the display memory shown and draws nothing.
  void render_changes(Picture& out, DrawnFrom& from, bool blink_on, std::vector<uint8_t>& changed_rows) const;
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

 protected:
  // Where the picture render() draws now comes from.
  virtual ScanOut scan_out() const = 0;
  // Draw one text row (all its scan lines) or one graphics scan line of `out`, a picture of the
  // size scan_out() gives, as render() draws it.
  virtual void render_text_row(Picture& out, int row, bool blink_on) const = 0;
  virtual void render_graphics_line(Picture& out, int y) const = 0;
};

}  // namespace pc
