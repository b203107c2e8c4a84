#include "platform/pc/hercules.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/address.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/machine.h"

namespace pc {

namespace {

constexpr uint8_t kBlack = 0, kNormal = 7, kBright = 15;
// Codes whose glyphs run on into the ninth column (the line-drawing characters).
constexpr uint8_t kFirstLineDrawing = 0xC0, kLastLineDrawing = 0xDF;
// The scan line of a 14-line cell that carries the underline.
constexpr int kUnderlineLine = 12;
// Larger than any real timing gives: beyond this, registers a program set wrongly show no more.
constexpr int kMaxTextColumns = 90, kMaxGraphicsColumns = 50, kMaxHeight = 400, kMaxRows = 100;
constexpr int kCellRows = 25;

uint32_t page_address(uint16_t segment, uint32_t offset) { return linear(segment, uint16_t(offset)); }

}  // namespace

Hercules::Hercules(Machine& machine, bool second_page_fixed)
    : machine_(machine), second_page_fixed_(second_page_fixed), memory_(new uint8_t[kMemorySize]()) {
  Memory& mem = machine_.memory();
  mem.map_video_page(page_address(kMonoSegment, 0), memory_.get());
  mem.map_video_page(page_address(kMonoSegment, Memory::kPageSize), memory_.get() + Memory::kPageSize);
  map_second_page();
  ports_ = machine_.ports().attach(*this, {
                                              {kCrtcIndexPort, "Hercules CRTC index"},
                                              {kCrtcDataPort, "Hercules CRTC data"},
                                              {kModeControlPort, "Hercules mode control"},
                                              {kLightPenSetPort, "Hercules light pen set"},
                                              {kStatusPort, "Hercules status"},
                                              {kLightPenResetPort, "Hercules light pen reset"},
                                              {kConfigurationPort, "Hercules configuration"},
                                          });
}

Hercules::~Hercules() {
  Memory& mem = machine_.memory();
  for (uint32_t at : {page_address(kMonoSegment, 0), page_address(kMonoSegment, Memory::kPageSize)})
    if (mem.page_buffer(at) >= memory_.get() && mem.page_buffer(at) < memory_.get() + kMemorySize)
      mem.map_video_page(at, nullptr);
  if (second_page_mapped_) {
    mem.map_video_page(page_address(kCgaSegment, 0), covered_[0]);
    mem.map_video_page(page_address(kCgaSegment, Memory::kPageSize), covered_[1]);
  }
}

void Hercules::map_second_page() {
  const bool wanted = second_page_fixed_ || (configuration_ & kConfigMapSecondPage);
  if (wanted == second_page_mapped_) return;
  Memory& mem = machine_.memory();
  const uint32_t low = page_address(kCgaSegment, 0), high = page_address(kCgaSegment, Memory::kPageSize);
  if (wanted) {
    // The card answers over whatever else lies at B800 (a CGA beside it) until it lets go.
    covered_[0] = mem.page_buffer(low);
    covered_[1] = mem.page_buffer(high);
    mem.map_video_page(low, memory_.get() + kPageSize);
    mem.map_video_page(high, memory_.get() + kPageSize + Memory::kPageSize);
  } else {
    mem.map_video_page(low, covered_[0]);
    mem.map_video_page(high, covered_[1]);
  }
  second_page_mapped_ = wanted;
}

uint8_t Hercules::in(uint16_t port) {
  switch (port) {
    case kCrtcIndexPort:
      return crtc_.read_index();
    case kCrtcDataPort:
      return crtc_.read_data();
    case kStatusPort: {
      // No beam to follow: successive reads step through display, horizontal retrace,
      // vertical retrace and horizontal retrace again, so retrace waits end and a probe that
      // watches bit 7 sees it change.
      static constexpr uint8_t kPhases[4] = {
          kStatusNotVerticalRetrace | kStatusVideo,
          kStatusNotVerticalRetrace | kStatusHorizontalRetrace,
          kStatusHorizontalRetrace,
          kStatusNotVerticalRetrace | kStatusHorizontalRetrace,
      };
      uint8_t status = kPhases[status_reads_++ % 4];
      if (light_pen_triggered_) status |= kStatusLightPenTriggered;
      return status;
    }
    default:
      // Mode control, configuration and the light pen ports are write-only.
      return 0xFF;
  }
}

void Hercules::out(uint16_t port, uint8_t value) {
  switch (port) {
    case kCrtcIndexPort:
      crtc_.write_index(value);
      return;
    case kCrtcDataPort:
      crtc_.write_data(value);
      return;
    case kModeControlPort:
      // The configuration switch gates graphics and the second page as the bits are written.
      if (!(configuration_ & kConfigAllowGraphics)) value &= uint8_t(~kModeGraphics);
      if (!second_page_fixed_ && !(configuration_ & kConfigMapSecondPage)) value &= uint8_t(~kModeSecondPage);
      mode_control_ = value;
      machine_.adapter_mode_set(*this);
      break;
    case kConfigurationPort:
      configuration_ = value & (kConfigAllowGraphics | kConfigMapSecondPage);
      map_second_page();
      break;
    case kLightPenSetPort:
      light_pen_triggered_ = true;
      crtc_.latch_light_pen(crtc_.start_address());
      break;
    case kLightPenResetPort:
      light_pen_triggered_ = false;
      break;
    default:
      return;
  }
  ++register_writes_;
}

uint64_t Hercules::change_stamp() const {
  return watch_.stamp(memory_.get(), register_writes_ + crtc_.writes());
}

Hercules::Layout Hercules::layout() const {
  Layout l{};
  const bool text = text_mode();
  l.columns = std::clamp<int>(crtc_.reg(Crtc6845::kHorizontalDisplayed), 1,
                              text ? kMaxTextColumns : kMaxGraphicsColumns);
  l.lines_per_row = crtc_.reg(Crtc6845::kMaxScanLine) + 1;
  l.rows = std::clamp<int>(crtc_.reg(Crtc6845::kVerticalDisplayed), 1,
                           std::min(kMaxRows, kMaxHeight / l.lines_per_row));
  l.width = l.columns * (text ? kCellWidth : kGraphicsCellWidth);
  l.height = l.rows * l.lines_per_row;
  return l;
}

uint32_t Hercules::text_offset(const Layout& l, int row, int column) const {
  const uint32_t address = uint32_t(crtc_.start_address()) + uint32_t(row * l.columns + column);
  return (address * 2) % kPageSize;
}

uint32_t Hercules::graphics_offset(const Layout& l, int row, int line, int byte) const {
  // Row address bits 0 and 1 pick the bank; the character address counts words within it.
  const uint32_t address = (uint32_t(crtc_.start_address()) + uint32_t(row * l.columns)) * 2 + uint32_t(byte);
  return page_shown() + uint32_t(line & 3) * kBankSize + address % kBankSize;
}

void Hercules::render(Picture& out, bool blink_on) const {
  if (!(mode_control_ & kModeVideoEnable)) {
    // A dark monitor, at the size of the card's text screen whatever the CRTC holds.
    out.width = kCellWidth * 80;
    out.height = kGlyphLines * kCellRows;
    out.pixels.assign(size_t(out.width) * size_t(out.height), kBlack);
    return;
  }
  const Layout l = layout();
  out.width = l.width;
  out.height = l.height;
  out.pixels.assign(size_t(l.width) * size_t(l.height), kBlack);
  if (text_mode())
    render_text(out, l, blink_on);
  else
    render_graphics(out, l);
}

void Hercules::render_text(Picture& out, const Layout& l, bool blink_on) const {
  const GlyphRom& glyphs = machine_.glyphs();
  const bool blink_enabled = mode_control_ & kModeBlink;
  const uint16_t cursor = crtc_.cursor_address();
  for (int row = 0; row < l.rows; ++row) {
    for (int column = 0; column < l.columns; ++column) {
      const uint32_t offset = text_offset(l, row, column);
      const uint8_t code = memory_[offset];
      const uint8_t attribute = memory_[offset + 1];
      // The monochrome attribute: 00h (and 08h, 80h, 88h) invisible, x0h with foreground 7 in
      // the background reverse, foreground 1 underlined, bit 3 intense; bit 7 blinks or, with
      // blinking off, brightens the background of a reversed cell.
      const uint8_t foreground_bits = attribute & 0x07, background_bits = (attribute >> 4) & 0x07;
      uint8_t ink = kNormal, paper = kBlack;
      bool underline = false;
      if (foreground_bits == 0 && background_bits == 7) {
        ink = kBlack;
        paper = (!blink_enabled && (attribute & kAttributeBlink)) ? kBright : kNormal;
      } else if (foreground_bits == 0) {
        ink = kBlack;
      } else {
        ink = (attribute & kAttributeIntense) ? kBright : kNormal;
        underline = foreground_bits == 1 && background_bits == 0;
      }
      if (blink_enabled && (attribute & kAttributeBlink) && !blink_on) ink = paper;
      const bool has_cursor =
          blink_on && ((uint32_t(crtc_.start_address()) + uint32_t(row * l.columns + column)) & 0x3FFF) ==
                          (cursor & 0x3FFF);
      const GlyphRom::MdaGlyph& glyph = glyphs.mda(code);
      const bool ninth_repeats = code >= kFirstLineDrawing && code <= kLastLineDrawing;
      for (int line = 0; line < l.lines_per_row; ++line) {
        const uint8_t bits = line < kGlyphLines ? glyph[size_t(line)] : 0;
        const bool full_line = (underline && line == kUnderlineLine) ||
                               (has_cursor && crtc_.cursor_covers_line(line, l.lines_per_row));
        uint8_t* p =
            &out.pixels[size_t(row * l.lines_per_row + line) * size_t(l.width) + size_t(column * kCellWidth)];
        for (int x = 0; x < kCellWidth; ++x) {
          bool on = x < 8 ? (bits & (0x80 >> x)) != 0 : ninth_repeats && (bits & 1);
          if (full_line) on = true;
          *p++ = on ? (full_line && ink == paper ? kNormal : ink) : paper;
        }
      }
    }
  }
}

void Hercules::render_graphics(Picture& out, const Layout& l) const {
  for (int row = 0; row < l.rows; ++row)
    for (int line = 0; line < l.lines_per_row; ++line) {
      uint8_t* p = &out.pixels[size_t(row * l.lines_per_row + line) * size_t(l.width)];
      for (int b = 0; b < l.columns * 2; ++b) {
        const uint8_t byte = memory_[graphics_offset(l, row, line, b)];
        for (int x = 7; x >= 0; --x) *p++ = ((byte >> x) & 1) ? kBright : kBlack;
      }
    }
}

TextCells Hercules::text_cells() const {
  TextCells cells;
  const Layout l = layout();
  if (text_mode()) {
    cells.columns = l.columns;
    cells.rows = l.rows;
    for (int row = 0; row < l.rows; ++row)
      for (int column = 0; column < l.columns; ++column) {
        const uint32_t offset = text_offset(l, row, column);
        cells.codes.push_back(memory_[offset]);
        cells.attributes.push_back(memory_[offset + 1]);
      }
    return cells;
  }
  cells.graphics = true;
  cells.columns = cga::kBytesPerRow;
  cells.rows = kCellRows;
  // Only the CGA page shown as the emulator lays it out (640 wide, three scan lines a row of
  // which the first two are the CGA's even and odd rows) has 8x8 cells to read.
  if (l.width != cga::kWidth || l.lines_per_row != 3 || l.rows * 2 < cga::kHeight) return cells;
  for (int row = 0; row < kCellRows; ++row)
    for (int column = 0; column < cga::kBytesPerRow; ++column) {
      TextCells::Ink ink{};
      for (int line = 0; line < 8; ++line) {
        const int y = row * 8 + line;
        ink[size_t(line)] = memory_[graphics_offset(l, y / 2, y % 2, column)];
      }
      cells.ink.push_back(ink);
    }
  return cells;
}

std::vector<uint8_t> Hercules::display_memory() const {
  if (!text_mode()) {
    const uint8_t* page = memory_.get() + page_shown();
    return std::vector<uint8_t>(page, page + kPageSize);
  }
  const Layout l = layout();
  std::vector<uint8_t> out;
  for (int row = 0; row < l.rows; ++row)
    for (int column = 0; column < l.columns; ++column) {
      const uint32_t offset = text_offset(l, row, column);
      out.push_back(memory_[offset]);
      out.push_back(memory_[offset + 1]);
    }
  return out;
}

}  // namespace pc
