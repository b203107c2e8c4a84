#pragma once
#include <cstdint>

#include "platform/pc/address.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/crtc.h"
#include "platform/pc/registration.h"
#include "platform/pc/regs.h"

namespace pc {

class Machine;

// Where the video functions find the screen they work on.
struct VideoMemory {
  uint16_t segment = 0;
  uint32_t size = 0;            // offsets wrap here, as the adapter's memory repeats
  uint16_t mirror_segment = 0;  // when set, every byte written goes here too, at the same offset
  FarPtr lower_glyphs;          // the 8x8 glyphs of codes 0-127 for the graphics modes
};

// The video BIOS (int 10h) for the CGA modes 0-6 and the monochrome mode 7, as the PC BIOS has
// it: mode set, cursor, pages, scrolling, characters (also drawn as glyphs in the graphics
// modes), pixels, teletype and mode query. It keeps its state in the BIOS data area, so a
// resident program that hooks int 10h sees and changes the same state, and reaches the adapter
// through the CRTC base held there. Functions 01h-0Fh also serve a resident program on screen
// memory of its choosing (`serve`).
class VideoBios {
 public:
  // The 8x8 glyphs of codes 0-127 lie where the PC BIOS keeps them; those of 128-255 in a
  // second ROM table that vector 1Fh points at.
  static constexpr FarPtr kGlyphTable{kRomSegment, 0xFA6E};
  static constexpr FarPtr kUpperGlyphTable{kRomSegment, 0xF600};

  explicit VideoBios(Machine& machine);
  ~VideoBios();
  VideoBios(const VideoBios&) = delete;
  VideoBios& operator=(const VideoBios&) = delete;

  // Where the handler lives, for a resident program that saves and chains to it.
  FarPtr entry() const { return entry_; }

  // Power-on: glyph tables into ROM, equipment word, mode 3.
  void power_on();

  // The int 10h handler.
  void handle(Regs& regs);
  // Functions 01h-0Fh on `screen`, for the mode held in the data area (0-7); others are left
  // alone. Returns whether the function was one of them.
  bool serve(Regs& regs, const VideoMemory& screen);

  // Whether this machine's video BIOS can set mode `mode`: the CGA modes 0-6 with a CGA, the
  // monochrome text mode 7 with a monochrome card.
  bool can_set_mode(uint8_t mode) const;
  bool can_set_cga_mode(uint8_t mode) const { return mode <= 6 && can_set_mode(mode); }
  // The screen memory of the BIOS's own modes: B000 in mode 7, the CGA's at B800 otherwise.
  VideoMemory own_memory() const;

 private:
  using Screen = VideoMemory;
  bool graphics_mode() const;
  int columns() const;
  void set_mode(uint8_t mode);
  void answer_ega_information(Regs& regs) const;
  void crtc_out(Crtc6845::Register r, uint8_t value);
  void set_cursor_type(uint16_t type);
  void set_cursor_position(uint8_t page, uint8_t row, uint8_t column);
  void update_hardware_cursor();
  void select_page(uint8_t page);
  void read_light_pen(Regs& regs);
  void scroll(const Screen& s, Regs& regs, bool up);
  void scroll_text(const Screen& s, int top, int left, int bottom, int right, int lines, bool up,
                   uint8_t attribute);
  void scroll_graphics(const Screen& s, int top, int left, int bottom, int right, int lines, bool up,
                       uint8_t fill);
  void read_char_attr(const Screen& s, Regs& regs);
  void write_chars(const Screen& s, uint8_t code, uint8_t attribute, uint8_t page, uint16_t count,
                   bool with_attribute);
  void draw_glyph(const Screen& s, int row, int column, uint8_t code, uint8_t colour);
  bool glyph_rows(const Screen& s, uint8_t code, uint8_t rows[8]) const;
  void set_colour_select(uint8_t which, uint8_t value);
  void write_pixel(const Screen& s, int x, int y, uint8_t colour);
  uint8_t read_pixel(const Screen& s, int x, int y) const;
  void teletype(const Screen& s, uint8_t code, uint8_t colour);
  uint8_t read8(const Screen& s, uint32_t offset) const;
  void write8(const Screen& s, uint32_t offset, uint8_t value);

  Machine& machine_;
  FarPtr entry_;
  Registration handler_;
};

}  // namespace pc
