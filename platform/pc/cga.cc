/*
 * Emulates the adapter's ports and turns its 16 KiB of memory into a picture of colour numbers, a
 * grid of cells or raw bytes. Port writes store register values and count the change; nothing is
 * drawn then. Each reader works from the registers and memory as they are at its call, with
 * text_mode() choosing between the text and graphics paths, so a mode change converts no memory.
 * Pictures and cells follow the 6845's start address, wrapping over the whole memory for text and
 * inside each bank for graphics.
 */
#include "platform/pc/cga.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/address.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/machine.h"

namespace pc {

namespace {

constexpr uint8_t kBlinkAttribute = 0x80;
// Bit 3 of a colour number; OR-ing it into a palette entry gives the bright variant, such as 2 to
// 10.
constexpr uint8_t kIntensity = 0x08;
constexpr uint8_t kBlack = 0;

// Colours 1-3 of the 320x200 palettes (without intensity).
constexpr uint8_t kPalette0[3] = {2, 4, 6};     // green, red, brown
constexpr uint8_t kPalette1[3] = {3, 5, 7};     // cyan, magenta, white
constexpr uint8_t kPaletteMono[3] = {3, 4, 7};  // cyan, red, white: the palette the B/W bit gives on RGB

}  // namespace

// Both 16 KiB windows map the same zeroed buffer, so a byte written through one is read through
// the other.
Cga::Cga(Machine& machine) : machine_(machine), memory_(new uint8_t[kMemorySize]()) {
  Memory& mem = machine_.memory();
  mem.map_video_page(linear(kCgaSegment, 0), memory_.get());
  mem.map_video_page(linear(kCgaSegment, 0x4000), memory_.get());
  ports_ = machine_.ports().attach(*this, {
                                              {kCrtcIndexPort, "CGA CRTC index"},
                                              {kCrtcDataPort, "CGA CRTC data"},
                                              {kModeControlPort, "CGA mode control"},
                                              {kColourSelectPort, "CGA colour select"},
                                              {kStatusPort, "CGA status"},
                                              {kLightPenResetPort, "CGA light pen reset"},
                                              {kLightPenSetPort, "CGA light pen set"},
                                          });
}

// The buffer is freed after this body, so a page that still shows it must be unmapped first. Each
// window is checked by itself, since one may have a new owner while the other has not.
Cga::~Cga() {
  Memory& mem = machine_.memory();
  // Another adapter may have taken the page over (the Hercules card's second page).
  if (mem.page_buffer(linear(kCgaSegment, 0)) == memory_.get())
    mem.map_video_page(linear(kCgaSegment, 0), nullptr);
  if (mem.page_buffer(linear(kCgaSegment, 0x4000)) == memory_.get())
    mem.map_video_page(linear(kCgaSegment, 0x4000), nullptr);
}

uint8_t Cga::in(uint16_t port) {
  switch (port) {
    case kCrtcIndexPort:
      return crtc_.read_index();
    case kCrtcDataPort:
      return crtc_.read_data();
    case kStatusPort: {
      // No beam to follow: each read moves on through display, horizontal retrace, vertical
      // retrace and horizontal retrace again, so both kinds of wait-for-retrace loop end.
      static constexpr uint8_t kPhases[4] = {
          0, kStatusDisplayInactive, kStatusDisplayInactive | kStatusVerticalRetrace, kStatusDisplayInactive};
      // Successive reads give 0, 1, 9, 1 and start again. The counter's wrap at 2^32 is a multiple
      // of four, so it does not break the cycle.
      uint8_t status = kPhases[status_reads_++ % 4];
      if (light_pen_triggered_) status |= kStatusLightPenTriggered;
      return status;
    }
    default:
      // Mode control and colour select are write-only.
      return 0xFF;
  }
}

// The two CRTC ports return early because the 6845 counts its own writes; the other known ports
// fall through to register_writes_. Unknown ports change nothing.
void Cga::out(uint16_t port, uint8_t value) {
  switch (port) {
    case kCrtcIndexPort:
      crtc_.write_index(value);
      return;
    case kCrtcDataPort:
      crtc_.write_data(value);
      return;
    case kModeControlPort:
      mode_control_ = value;
      // The register is stored before this call, so whatever asks the adapter for its mode
      // meanwhile gets the new one.
      machine_.adapter_mode_set(*this);
      break;
    case kColourSelectPort:
      colour_select_ = value;
      break;
    case kLightPenResetPort:
      light_pen_triggered_ = false;
      break;
    case kLightPenSetPort:
      light_pen_triggered_ = true;
      // With no beam position to latch, a strike is reported at the first displayed word, the top
      // left of the picture.
      crtc_.latch_light_pen(crtc_.start_address());
      break;
    default:
      return;
  }
  ++register_writes_;
}

// Both counters only grow, so their sum moves on every counted write, even one that stores the
// same value. The blink phase is not part of the stamp; it reaches render() as an argument.
uint64_t Cga::change_stamp() const { return watch_.stamp(memory_.get(), register_writes_ + crtc_.writes()); }

void Cga::render(Picture& out, bool blink_on) const {
  out.width = kWidth;
  out.height = kHeight;
  // Filling with black first means that disabled video still yields a full-sized picture.
  out.pixels.assign(size_t(kWidth) * kHeight, kBlack);
  if (!(mode_control_ & kModeVideoEnable)) return;
  if (text_mode()) {
    render_text(out, blink_on);
    return;
  }
  for (int y = 0; y < kHeight; ++y) render_graphics_line(out, y);
}

// Cells are two bytes, so the word address is doubled and wrapped at 16 KiB: with start address
// 0x1FFF, column 1 of row 0 is word 0x2000, which lands on offset 0.
uint32_t Cga::text_offset(int row, int column) const {
  const uint16_t address = uint16_t(crtc_.start_address() + row * text_columns() + column);
  return (uint32_t(address) * 2) % kMemorySize;
}

TextCells Cga::text_cells() const {
  TextCells cells;
  cells.rows = kTextRows;
  if (text_mode()) {
    cells.columns = text_columns();
    for (int row = 0; row < kTextRows; ++row)
      for (int column = 0; column < cells.columns; ++column) {
        const uint32_t offset = text_offset(row, column);
        cells.codes.push_back(memory_[offset]);
        cells.attributes.push_back(memory_[offset + 1]);
      }
    return cells;
  }
  // 8x8 cells: 80 a row at 640x200, 40 of 16 bytes' worth of pixel pairs at 320x200.
  cells.graphics = true;
  const bool four_colours = !(mode_control_ & kModeHighResolution);
  cells.columns = four_colours ? 40 : 80;
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < cells.columns; ++column) {
      TextCells::Ink ink{};
      for (int line = 0; line < kCellLines; ++line) {
        const int y = row * kCellLines + line;
        if (!four_colours) {
          ink[size_t(line)] = memory_[graphics_offset(y, column)];
          continue;
        }
        // Two bytes hold eight two-bit pixels, the leftmost on top. Any non-zero colour counts as
        // ink: bytes 0xC0 and 0x01 give the ink byte 0x81.
        const uint16_t word = uint16_t((memory_[graphics_offset(y, column * 2)] << 8) |
                                       memory_[graphics_offset(y, column * 2 + 1)]);
        uint8_t bits = 0;
        for (int p = 0; p < 8; ++p)
          if ((word >> (14 - 2 * p)) & 3) bits |= uint8_t(0x80 >> p);
        ink[size_t(line)] = bits;
      }
      cells.ink.push_back(ink);
    }
  return cells;
}

// Graphics modes return all 16 KiB in memory order, whatever the start address. Text modes return
// only the visible cells in screen order, code before attribute: 4000 bytes at 80 columns, 2000 at
// 40.
std::vector<uint8_t> Cga::display_memory() const {
  if (!text_mode()) return std::vector<uint8_t>(memory_.get(), memory_.get() + kMemorySize);
  std::vector<uint8_t> out;
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < text_columns(); ++column) {
      const uint32_t offset = text_offset(row, column);
      out.push_back(memory_[offset]);
      out.push_back(memory_[offset + 1]);
    }
  return out;
}

void Cga::render_text(Picture& out, bool blink_on) const {
  for (int row = 0; row < kTextRows; ++row) render_text_row(out, row, blink_on);
}

void Cga::render_text_row(Picture& out, int row, bool blink_on) const {
  const GlyphRom& glyphs = machine_.glyphs();
  const int columns = text_columns();
  const int cell_width = kWidth / columns;
  // 1 at 80 columns, and 2 at 40, where each glyph pixel is drawn twice.
  const int scale = cell_width / 8;
  const bool blink_enabled = mode_control_ & kModeBlink;
  const uint16_t start = crtc_.start_address();
  const uint16_t cursor = crtc_.cursor_address();
  for (int column = 0; column < columns; ++column) {
    const uint16_t address = uint16_t(start + row * columns + column);
    const uint32_t offset = (uint32_t(address) * 2) % kMemorySize;
    const uint8_t code = memory_[offset];
    const uint8_t attribute = memory_[offset + 1];
    uint8_t foreground = attribute & 0x0F;
    uint8_t background = attribute >> 4;
    // With blinking on, bit 7 leaves the background: attribute 0x87 is colour 7 on 0, and hidden
    // in the off phase. With it off, the same byte is 7 on 8.
    if (blink_enabled) {
      background &= 0x07;
      if ((attribute & kBlinkAttribute) && !blink_on) foreground = background;
    }
    // The cell address is a 16-bit sum, so it is cut to the 6845's 14 bits for the comparison. The
    // cursor shows only while blink_on holds, the phase in which blinking text is visible too.
    const bool has_cursor = blink_on && (address & 0x3FFF) == (cursor & 0x3FFF);
    const GlyphRom::CgaGlyph& glyph = glyphs.cga(code);
    for (int line = 0; line < kCellLines; ++line) {
      uint8_t bits = glyph[size_t(line)];
      const bool cursor_line = has_cursor && crtc_.cursor_covers_line(line, kCellLines);
      uint8_t* p = &out.pixels[size_t(row * kCellLines + line) * kWidth + size_t(column * cell_width)];
      for (int x = 0; x < 8; ++x) {
        const bool ink = cursor_line || (bits & (0x80 >> x));
        const uint8_t colour = ink ? foreground : background;
        for (int s = 0; s < scale; ++s) *p++ = colour;
      }
    }
  }
}

uint32_t Cga::graphics_offset(int y, int byte_in_row) const {
  // The 6845 counts words; its row-address bit 0 picks the bank.
  const uint32_t start = uint32_t(crtc_.start_address()) * 2;
  const uint32_t row = cga::byte_offset(y, byte_in_row);
  // The start address moves the picture inside each bank and never across into the other. A start
  // of 40 words is 80 bytes, so y=0 reads offset 0x50 and y=1 reads 0x2050, a scroll by two pixel
  // rows.
  return (row / kBankSize) * kBankSize + (start + row % kBankSize) % kBankSize;
}

void Cga::render_graphics_line(Picture& out, int y) const {
  uint8_t* p = &out.pixels[size_t(y) * kWidth];
  if (mode_control_ & kModeHighResolution) {
    const uint8_t foreground = colour_select_ & kColourMask;
    for (int b = 0; b < 80; ++b) {
      const uint8_t byte = memory_[graphics_offset(y, b)];
      for (int x = 7; x >= 0; --x) *p++ = ((byte >> x) & 1) ? foreground : kBlack;
    }
    return;
  }
  uint8_t colours[4];
  colours[0] = colour_select_ & kColourMask;
  // The monochrome bit wins over the palette bit. Intensity brightens colours 1-3 only: colour
  // select 0x30 without the monochrome bit gives 11, 13 and 15, while colour 0 keeps the
  // register's low four bits.
  const uint8_t* palette = (mode_control_ & kModeMonochrome)    ? kPaletteMono
                           : (colour_select_ & kColourPalette1) ? kPalette1
                                                                : kPalette0;
  const uint8_t intensity = (colour_select_ & kColourIntensity) ? kIntensity : 0;
  for (int i = 0; i < 3; ++i) colours[i + 1] = uint8_t(palette[i] | intensity);
  for (int b = 0; b < 80; ++b) {
    const uint8_t byte = memory_[graphics_offset(y, b)];
    // Takes the top pair first: byte 0x1B yields colours 0, 1, 2, 3, each two pixels wide, so 80
    // bytes fill the 640 columns.
    for (int shift = 6; shift >= 0; shift -= 2) {
      const uint8_t colour = colours[(byte >> shift) & 3];
      *p++ = colour;
      *p++ = colour;
    }
  }
}

ScanOut Cga::scan_out() const {
  ScanOut scan;
  // Memory and the 6845 are handed out as pointers into this adapter, so the result must not
  // outlive it.
  scan.memory = memory_.get();
  scan.memory_size = kMemorySize;
  scan.crtc = &crtc_;
  scan.width = kWidth;
  scan.height = kHeight;
  scan.colours = {mode_control_, colour_select_};
  scan.enabled = mode_control_ & kModeVideoEnable;
  scan.text = text_mode();
  scan.blink = mode_control_ & kModeBlink;
  if (scan.text) {
    scan.columns = text_columns();
    scan.rows = kTextRows;
    scan.lines_per_row = kCellLines;
    scan.wrap = kMemorySize;
  } else {
    // 100 rows of 40 words, the even scan line of each from the first bank, the odd one from
    // the second.
    scan.columns = cga::kBytesPerRow / 2;
    scan.rows = kHeight / 2;
    scan.lines_per_row = 2;
    // Wrapping at the bank size matches graphics_offset(), which keeps each scan line inside its
    // own bank.
    scan.wrap = kBankSize;
    scan.banks = 2;
  }
  return scan;
}

}  // namespace pc
