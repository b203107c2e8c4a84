#include "platform/pc/hercules.h"

#include <algorithm>
#include <array>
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
// A dark monitor, at the size of the card's text screen whatever the CRTC holds.
constexpr int kDarkWidth = Hercules::kCellWidth * 80, kDarkHeight = Hercules::kGlyphLines * kCellRows;
// Row address bits 0 and 1 pick a graphics line's bank.
constexpr int kBanks = 4;

// The eight dots of each byte, the leftmost in the top bit, as byte masks; a row of pixels is
// drawn eight at a time from them.
constexpr auto kDotMasks = [] {
  std::array<std::array<uint8_t, 8>, 256> masks{};
  for (int byte = 0; byte < 256; ++byte)
    for (int x = 0; x < 8; ++x) masks[size_t(byte)][size_t(x)] = (byte & (0x80 >> x)) ? 0xFF : 0x00;
  return masks;
}();

// Eight pixels: `lit` where `byte` has a dot, `paper` elsewhere.
void put_dots(uint8_t* p, uint8_t byte, uint8_t lit, uint8_t paper) {
  constexpr uint64_t kEach = 0x0101010101010101u;
  uint64_t mask;
  std::memcpy(&mask, kDotMasks[byte].data(), 8);
  const uint64_t pixels = (mask & (lit * kEach)) | (~mask & (paper * kEach));
  std::memcpy(p, &pixels, 8);
}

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
  return page_shown() + uint32_t(line % kBanks) * kBankSize + address % kBankSize;
}

void Hercules::render(Picture& out, bool blink_on) const {
  if (!(mode_control_ & kModeVideoEnable)) {
    out.width = kDarkWidth;
    out.height = kDarkHeight;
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
  for (int row = 0; row < l.rows; ++row) render_text_row(out, l, row, blink_on);
}

void Hercules::render_text_row(Picture& out, int row, bool blink_on) const {
  render_text_row(out, layout(), row, blink_on);
}

void Hercules::render_text_row(Picture& out, const Layout& l, int row, bool blink_on) const {
  const GlyphRom& glyphs = machine_.glyphs();
  const bool blink_enabled = mode_control_ & kModeBlink;
  // Taken once: the pixels written could alias anything read.
  const uint32_t first = uint32_t(crtc_.start_address()) + uint32_t(row * l.columns);
  const uint32_t cursor = crtc_.cursor_address() & 0x3FFF;
  bool cursor_lines[32] = {};
  for (int line = 0; line < l.lines_per_row && line < 32; ++line)
    cursor_lines[line] = crtc_.cursor_covers_line(line, l.lines_per_row);
  uint8_t* const row_pixels = &out.pixels[size_t(row * l.lines_per_row) * size_t(l.width)];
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
    const bool has_cursor = blink_on && ((first + uint32_t(column)) & 0x3FFF) == cursor;
    const GlyphRom::MdaGlyph& glyph = glyphs.mda(code);
    const bool ninth_repeats = code >= kFirstLineDrawing && code <= kLastLineDrawing;
    for (int line = 0; line < l.lines_per_row; ++line) {
      const uint8_t bits = line < kGlyphLines ? glyph[size_t(line)] : 0;
      const bool full_line = (underline && line == kUnderlineLine) || (has_cursor && cursor_lines[line]);
      // A full line (underline, cursor) shows even where the cell's ink is its paper.
      const uint8_t lit = full_line && ink == paper ? kNormal : ink;
      uint8_t* p = row_pixels + size_t(line) * size_t(l.width) + size_t(column * kCellWidth);
      put_dots(p, full_line ? 0xFF : bits, lit, paper);
      p[8] = full_line || (ninth_repeats && (bits & 1)) ? lit : paper;
    }
  }
}

void Hercules::render_graphics(Picture& out, const Layout& l) const {
  for (int y = 0; y < l.height; ++y) render_graphics_line(out, l, y);
}

void Hercules::render_graphics_line(Picture& out, int y) const { render_graphics_line(out, layout(), y); }

void Hercules::render_graphics_line(Picture& out, const Layout& l, int y) const {
  const int row = y / l.lines_per_row, line = y % l.lines_per_row;
  // The line's bank and first byte taken once: the pixels written could alias anything read.
  const uint8_t* bank = &memory_[graphics_offset(l, row, line, 0) / kBankSize * kBankSize];
  const uint32_t first = graphics_offset(l, row, line, 0) % kBankSize;
  uint8_t* p = &out.pixels[size_t(y) * size_t(l.width)];
  for (int b = 0; b < l.columns * 2; ++b, p += 8)
    put_dots(p, bank[(first + uint32_t(b)) % kBankSize], kBright, kBlack);
}

ScanOut Hercules::scan_out() const {
  ScanOut scan;
  scan.memory = memory_.get();
  scan.memory_size = kMemorySize;
  scan.crtc = &crtc_;
  scan.colours = {mode_control_, 0};
  scan.enabled = mode_control_ & kModeVideoEnable;
  if (!scan.enabled) {
    scan.width = kDarkWidth;
    scan.height = kDarkHeight;
    return scan;
  }
  const Layout l = layout();
  scan.width = l.width;
  scan.height = l.height;
  scan.text = text_mode();
  scan.blink = mode_control_ & kModeBlink;
  scan.columns = l.columns;
  scan.rows = l.rows;
  scan.lines_per_row = l.lines_per_row;
  if (scan.text) {
    scan.wrap = kPageSize;
  } else {
    scan.page = page_shown();
    scan.wrap = kBankSize;
    scan.banks = kBanks;
  }
  return scan;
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
