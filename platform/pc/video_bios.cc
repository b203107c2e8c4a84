/*
 * Answers int 10h: it sets display modes and writes, reads and scrolls characters and pixels in
 * display memory. handle() deals with mode setting and the adapter query itself and passes the
 * rest to serve() with the memory of the current mode; serve() takes the screen as a parameter, so
 * the same services can work on another one. Mode, page, cursor and colours live in the BIOS data
 * area, not in the class, and are read from there when needed. power_on() must come before
 * drawing, as it writes the glyph tables and sets the first mode.
 */
#include "platform/pc/video_bios.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/pc/bda.h"
#include "platform/pc/cga.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/machine.h"
#include "platform/pc/speaker.h"

namespace pc {

namespace {

constexpr uint8_t kLastCgaMode = 6;
constexpr uint8_t kMonoMode = 7;
constexpr int kRows = 25;
constexpr int kCellLines = 8;
constexpr int kGraphicsHeight = cga::kHeight;

// Offsets from the CRTC base of the adapter's other ports.
constexpr uint16_t kModeControlOffset = Cga::kModeControlPort - Cga::kCrtcBase;
constexpr uint16_t kColourSelectOffset = Cga::kColourSelectPort - Cga::kCrtcBase;
constexpr uint16_t kStatusOffset = Cga::kStatusPort - Cga::kCrtcBase;
constexpr uint16_t kLightPenResetOffset = Cga::kLightPenResetPort - Cga::kCrtcBase;

constexpr uint16_t kDefaultCursorType = 0x0607;
constexpr uint16_t kMonoCursorType = 0x0B0C;
constexpr uint16_t kMonoCrtcBase = 0x3B4;
constexpr uint16_t kBlankTextCell = 0x0720;  // a space, grey on black
constexpr uint8_t kXorColour = 0x80;
constexpr uint8_t kColourSelectKeep = 0xE0;  // what a background change leaves of colour select
constexpr uint8_t kColourSelectBackground = 0x1F;
constexpr uint8_t kTextColourSelect = 0x30;
constexpr uint8_t kHighResolutionColourSelect = 0x3F;

constexpr uint8_t kBell = 7, kBackspace = 8, kLineFeed = 10, kCarriageReturn = 13;

// CRTC R0-R15 of the three CGA timings.
constexpr std::array<uint8_t, Crtc6845::kTableLength> kCrtc40Columns = {
    0x38, 0x28, 0x2D, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, Crtc6845::kTableLength> kCrtc80Columns = {
    0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, Crtc6845::kTableLength> kCrtcGraphics = {
    0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70, 0x02, 0x01, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
// The monochrome card's 80x25 text in 14-line cells.
constexpr std::array<uint8_t, Crtc6845::kTableLength> kCrtcMonoText = {
    0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};

// A mode's geometry and its registers. In the graphics modes `columns` counts the 8x8 glyph
// cells of a row, and a cell is `bits_per_pixel` bytes of a pixel row.
struct ModeInfo {
  uint16_t columns;
  uint16_t page_size;
  uint8_t mode_control;  // with video enabled
  const std::array<uint8_t, Crtc6845::kTableLength>* crtc;
  uint8_t bits_per_pixel = 0;  // 0: a text mode
  uint8_t colour_select = kTextColourSelect;
  uint16_t crtc_base = Cga::kCrtcBase;
};

constexpr uint8_t kEnable = Cga::kModeVideoEnable;
constexpr uint8_t kBlink = Cga::kModeBlink;
// Indexed by mode number, so the entries must stay in the order 0 to 7.
constexpr ModeInfo kModes[kMonoMode + 1] = {
    {40, 0x0800, kBlink | kEnable | Cga::kModeMonochrome, &kCrtc40Columns},
    {40, 0x0800, kBlink | kEnable, &kCrtc40Columns},
    {80, 0x1000, kBlink | kEnable | Cga::kModeMonochrome | Cga::kMode80Columns, &kCrtc80Columns},
    {80, 0x1000, kBlink | kEnable | Cga::kMode80Columns, &kCrtc80Columns},
    {40, 0x4000, kBlink | kEnable | Cga::kModeGraphics, &kCrtcGraphics, 2},
    {40, 0x4000, kBlink | kEnable | Cga::kModeGraphics | Cga::kModeMonochrome, &kCrtcGraphics, 2},
    {80, 0x4000, kEnable | Cga::kModeGraphics | Cga::kModeMonochrome | Cga::kModeHighResolution,
     &kCrtcGraphics, 1, kHighResolutionColourSelect},
    // The monochrome card's mode control: video on, blinking, bit 0 for the adapters that
    // need it to run at 80 columns.
    {80, 0x1000, 0x29, &kCrtcMonoText, 0, kTextColourSelect, kMonoCrtcBase},
};

// Light pen latch lag in character positions, by mode.
constexpr uint8_t kLightPenAdjust[kMonoMode + 1] = {3, 3, 5, 5, 3, 3, 3, 4};

// The first page of the monochrome card's memory.
constexpr uint32_t kMonoMemorySize = 0x8000;

// The mode held in the data area; a number the BIOS has no mode for reads as mode 3.
const ModeInfo& mode_info(uint8_t mode) { return kModes[mode <= kMonoMode ? mode : 3]; }

uint32_t graphics_offset(int y, int byte) { return cga::byte_offset(y, byte); }

bool has_colour_display(MachineKind kind) {
  switch (kind) {
    case MachineKind::cga:
    case MachineKind::hercules_cga:
    case MachineKind::ega:
      return true;
    case MachineKind::hercules:
    case MachineKind::leading_edge:
      return false;
  }
  return false;
}

}  // namespace

VideoBios::VideoBios(Machine& machine) : machine_(machine) {
  Interrupts& ints = machine_.interrupts();
  entry_ = ints.next_rom_address();
  handler_ = ints.install(entry_, [this](Regs& regs) { handle(regs); });
  ints.set_vector(bios::kVideoInterrupt, entry_);
}

VideoBios::~VideoBios() = default;

// Modes 0 to 6 need both a colour display and a CGA, mode 7 a Hercules adapter; set_mode() relies
// on this check to keep its index into kModes within the table.
bool VideoBios::can_set_mode(uint8_t mode) const {
  if (mode <= kLastCgaMode) return has_colour_display(machine_.config().kind) && machine_.cga() != nullptr;
  return mode == kMonoMode && machine_.hercules() != nullptr;
}

VideoMemory VideoBios::own_memory() const {
  if (machine_.bda().video_mode() == kMonoMode) return {kMonoSegment, kMonoMemorySize, 0, kGlyphTable};
  return {kCgaSegment, cga::kMemorySize, 0, kGlyphTable};
}

// Offsets wrap round the screen's size, so a run of cells past the end continues at the start
// instead of touching memory beyond.
uint8_t VideoBios::read8(const Screen& s, uint32_t offset) const {
  return machine_.memory().read8(linear(s.segment, 0) + offset % s.size);
}

// A screen with a mirror segment gets each byte in both places; read8() looks only at the main
// one.
void VideoBios::write8(const Screen& s, uint32_t offset, uint8_t value) {
  offset %= s.size;
  machine_.memory().write8(linear(s.segment, 0) + offset, value);
  if (s.mirror_segment) machine_.memory().write8(linear(s.mirror_segment, 0) + offset, value);
}

void VideoBios::power_on() {
  Memory& mem = machine_.memory();
  const GlyphRom& glyphs = machine_.glyphs();
  for (int code = 0; code < 256; ++code) {
    const auto& rows = glyphs.cga(uint8_t(code));
    // Codes 0 to 127 and 128 to 255 lie in separate tables of 8 bytes a glyph: code 130 is entry 2
    // of the upper one, at byte 16.
    FarPtr table = code < 128 ? kGlyphTable : kUpperGlyphTable;
    uint32_t at = linear(table) + uint32_t(code % 128) * kCellLines;
    for (int r = 0; r < kCellLines; ++r) mem.write8(at + uint32_t(r), rows[size_t(r)]);
  }
  machine_.interrupts().set_vector(bios::kUpperGlyphVector, kUpperGlyphTable);

  BiosData& bda = machine_.bda();
  uint16_t equipment = uint16_t(bda.equipment_word() & ~BiosData::kEquipInitialVideoMask);
  // The display the machine starts on: its colour one when it has one.
  const bool colour = can_set_mode(3);
  bda.set_equipment_word(equipment | (colour ? BiosData::kEquipVideoColor80 : BiosData::kEquipVideoMono80));
  set_mode(colour ? 3 : kMonoMode);
}

bool VideoBios::graphics_mode() const { return mode_info(machine_.bda().video_mode()).bits_per_pixel != 0; }

// The data area is ordinary memory that a program can overwrite; a width outside 1 to 80 reads as
// 80, which also keeps the division in read_light_pen() from meeting a zero.
int VideoBios::columns() const {
  int c = machine_.bda().video_columns();
  return c > 0 && c <= 80 ? c : 80;
}

using namespace bios::video;

void VideoBios::handle(Regs& regs) {
  switch (regs.ah()) {
    case kSetMode:
      set_mode(regs.al());
      return;
    case kAlternateSelect:
      if (regs.bl() == kEgaInformation && machine_.config().kind == MachineKind::ega)
        answer_ega_information(regs);
      // Anything else is unknown to a CGA's or a monochrome card's BIOS: the registers come
      // back as they went in, which is how callers tell.
      return;
    default:
      serve(regs, own_memory());
      return;
  }
}

void VideoBios::answer_ega_information(Regs& regs) const {
  regs.set_bh(0);    // a colour display
  regs.set_bl(3);    // 256 KiB
  regs.cx = 0x0009;  // no feature bits; switches for an enhanced colour display
}

// Returns false, with the registers untouched, for a function it does not know. Setting a mode is
// one of those, so a caller with its own screen must deal with it before.
bool VideoBios::serve(Regs& regs, const VideoMemory& screen) {
  switch (regs.ah()) {
    case kSetCursorType:
      set_cursor_type(regs.cx);
      break;
    case kSetCursorPosition:
      set_cursor_position(regs.bh(), regs.dh(), regs.dl());
      break;
    case kReadCursorPosition:
      regs.dx = machine_.bda().cursor_position(regs.bh());
      regs.cx = machine_.bda().cursor_type();
      break;
    case kReadLightPen:
      read_light_pen(regs);
      break;
    case kSelectPage:
      select_page(regs.al());
      break;
    case kScrollUp:
    case kScrollDown:
      scroll(screen, regs, regs.ah() == kScrollUp);
      break;
    case kReadCharAttr:
      read_char_attr(screen, regs);
      break;
    case kWriteCharAttr:
    case kWriteChar:
      // The two writes differ only in whether a text cell's attribute is replaced; in graphics BL
      // is the colour for both.
      write_chars(screen, regs.al(), regs.bl(), regs.bh(), regs.cx, regs.ah() == kWriteCharAttr);
      break;
    case kSetColourSelect:
      set_colour_select(regs.bh(), regs.bl());
      break;
    case kWritePixel:
      write_pixel(screen, regs.cx, regs.dx, regs.al());
      break;
    case kReadPixel:
      regs.set_al(read_pixel(screen, regs.cx, regs.dx));
      break;
    case kTeletype:
      teletype(screen, regs.al(), regs.bl());
      break;
    case kReadMode:
      regs.set_al(machine_.bda().video_mode());
      regs.set_ah(uint8_t(machine_.bda().video_columns()));
      regs.set_bh(machine_.bda().active_page());
      break;
    default:
      return false;
  }
  return true;
}

// An impossible mode leaves everything as it was. The data area is filled in first, because
// crtc_out() takes its port from the stored CRTC base, own_memory() goes by the mode, and the
// cursor update needs page and width.
void VideoBios::set_mode(uint8_t mode) {
  if (!can_set_mode(mode)) return;
  machine_.trace("mode " + std::to_string(mode));
  const ModeInfo& info = kModes[mode];
  BiosData& bda = machine_.bda();
  Ports& ports = machine_.ports();
  const bool mono = mode == kMonoMode;

  bda.set_video_mode(mode);
  bda.set_crtc_base(info.crtc_base);
  bda.set_video_columns(info.columns);
  bda.set_video_page_size(info.page_size);
  bda.set_video_page_start(0);
  for (uint8_t page = 0; page < 8; ++page) bda.set_cursor_position(page, 0);
  bda.set_active_page(0);
  bda.set_mode_control(info.mode_control);
  const uint8_t colour_select = info.colour_select;
  bda.set_colour_select(colour_select);

  // Video off while the timing changes, as the BIOS does to spare the monitor.
  ports.out(uint16_t(info.crtc_base + kModeControlOffset),
            uint8_t(info.mode_control & ~Cga::kModeVideoEnable));
  for (size_t r = 0; r < info.crtc->size(); ++r) crtc_out(Crtc6845::Register(r), (*info.crtc)[r]);

  const Screen screen = own_memory();
  if (mode <= 3 || mono) {
    // All of the memory is blanked, not just page 0, so the other pages start empty as well. The
    // cell 0x0720 goes in as 0x20, the character, then 0x07, the attribute.
    for (uint32_t offset = 0; offset < screen.size; offset += 2) {
      write8(screen, offset, uint8_t(kBlankTextCell));
      write8(screen, offset + 1, uint8_t(kBlankTextCell >> 8));
    }
  } else {
    machine_.memory().fill(linear(screen.segment, 0), screen.size, 0);
  }
  // The monochrome card has no colour select (its port there sets the light pen).
  if (!mono) ports.out(uint16_t(info.crtc_base + kColourSelectOffset), colour_select);
  // Video comes back on only now, so the old contents are not shown under the new timing.
  ports.out(uint16_t(info.crtc_base + kModeControlOffset), info.mode_control);
  set_cursor_type(mono ? kMonoCursorType : kDefaultCursorType);
  update_hardware_cursor();
}

// The 6845 is reached through two ports: the first write picks the register, the second, one port
// higher, fills it. No other index write may come between them.
void VideoBios::crtc_out(Crtc6845::Register r, uint8_t value) {
  uint16_t base = machine_.bda().crtc_base();
  machine_.ports().out(base, r);
  machine_.ports().out(uint16_t(base + 1), value);
}

void VideoBios::set_cursor_type(uint16_t type) {
  machine_.bda().set_cursor_type(type);
  crtc_out(Crtc6845::kCursorStart, uint8_t(type >> 8));
  crtc_out(Crtc6845::kCursorEnd, uint8_t(type));
}

// Each of the 8 pages keeps its own cursor, and only the active page's moves the one on the
// screen. Row and column are not limited here, so a position below the last row is passed on as
// given.
void VideoBios::set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
  page &= 7;
  machine_.bda().set_cursor(page, row, column);
  if (page == machine_.bda().active_page()) update_hardware_cursor();
}

void VideoBios::update_hardware_cursor() {
  BiosData& bda = machine_.bda();
  uint8_t page = bda.active_page();
  // The 6845 counts characters, the data area bytes, hence the halving. Page 1 at 4096 bytes with
  // the cursor at row 2, column 5 gives 2048 + 165 = 2213, sent as 0x08 and 0xA5.
  uint16_t address =
      uint16_t(bda.video_page_start() / 2 + bda.cursor_row(page) * columns() + bda.cursor_column(page));
  crtc_out(Crtc6845::kCursorAddressHigh, uint8_t(address >> 8));
  crtc_out(Crtc6845::kCursorAddressLow, uint8_t(address));
}

void VideoBios::select_page(uint8_t page) {
  // Graphics modes have the one page the 16 KiB hold.
  if (graphics_mode()) return;
  page &= 7;
  BiosData& bda = machine_.bda();
  uint16_t start = uint16_t(page * bda.video_page_size());
  bda.set_active_page(page);
  bda.set_video_page_start(start);
  crtc_out(Crtc6845::kStartAddressHigh, uint8_t((start / 2) >> 8));
  crtc_out(Crtc6845::kStartAddressLow, uint8_t(start / 2));
  update_hardware_cursor();
}

void VideoBios::read_light_pen(Regs& regs) {
  BiosData& bda = machine_.bda();
  Ports& ports = machine_.ports();
  uint16_t base = bda.crtc_base();
  regs.set_ah(0);
  // When the pen has not triggered, AH = 0 is the whole answer and the other registers stay as
  // they were.
  if (!(ports.in(uint16_t(base + kStatusOffset)) & Cga::kStatusLightPenTriggered)) return;
  ports.out(base, Crtc6845::kLightPenHigh);
  uint16_t latch = uint16_t(ports.in(uint16_t(base + 1)) << 8);
  ports.out(base, Crtc6845::kLightPenLow);
  latch |= ports.in(uint16_t(base + 1));
  ports.out(uint16_t(base + kLightPenResetOffset), 0);

  uint8_t mode = bda.video_mode();
  // The latch holds a CRTC address. In mode 3 on page 0 a latch of 167 less the lag of 5 is 162:
  // row 2, column 2 of 80, so CH = 16, BX = 16, DH = 2 and DL = 2. A result below 0 is taken as
  // the first cell.
  int position =
      int(latch) - bda.video_page_start() / 2 - kLightPenAdjust[std::min<uint8_t>(mode, kMonoMode)];
  position = std::max(position, 0);
  regs.set_ah(1);
  if (graphics_mode()) {
    // A 6845 character is two bytes there (16 pixels at 640, 8 at 320) and a 6845 row two
    // pixel lines, one in each bank.
    const bool high_resolution = mode_info(mode).bits_per_pixel == 1;
    const int row = std::min(position / 40, kGraphicsHeight / 2 - 1), column = position % 40;
    const int line = row * 2;
    regs.set_ch(uint8_t(line));
    regs.bx = uint16_t(column * (high_resolution ? 16 : 8));
    regs.set_dh(uint8_t(line / kCellLines));
    regs.set_dl(uint8_t(high_resolution ? column * 2 : column));
  } else {
    const int cols = columns();
    const int row = std::min(position / cols, kRows - 1), column = position % cols;
    regs.set_ch(uint8_t(row * kCellLines));
    regs.bx = uint16_t(column * 8);
    regs.set_dh(uint8_t(row));
    regs.set_dl(uint8_t(column));
  }
}

void VideoBios::scroll(const Screen& s, Regs& regs, bool up) {
  int text_columns = graphics_mode() ? mode_info(machine_.bda().video_mode()).columns : columns();
  int top = regs.ch(), left = regs.cl();
  // The lower right corner is cut to the screen, so FFh in DH and DL reaches to its end; a window
  // that starts beyond it is empty and ignored.
  int bottom = std::min<int>(regs.dh(), kRows - 1), right = std::min<int>(regs.dl(), text_columns - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  int lines = regs.al();
  // More lines than the window has are cut to its height, so the scrollers never take a source row
  // from outside it.
  if (lines == 0 || lines > height) lines = height;  // 0 blanks the window
  if (graphics_mode())
    scroll_graphics(s, top, left, bottom, right, lines, up, regs.bh());
  else
    scroll_text(s, top, left, bottom, right, lines, up, regs.bh());
}

void VideoBios::scroll_text(const Screen& s, int top, int left, int bottom, int right, int lines, bool up,
                            uint8_t attribute) {
  const uint32_t page = machine_.bda().video_page_start();
  const int cols = columns();
  auto cell = [&](int row, int column) { return page + uint32_t((row * cols + column) * 2); };
  const int height = bottom - top + 1;
  // Starts at the edge the text moves towards, so each source row is read before it is
  // overwritten. Scrolling rows 0 to 24 up by one fills row 0 from row 1 and so on, and blanks row
  // 24.
  for (int i = 0; i < height; ++i) {
    int row = up ? top + i : bottom - i;
    int from = up ? row + lines : row - lines;
    bool blank = i >= height - lines;
    for (int column = left; column <= right; ++column) {
      const uint32_t to = cell(row, column);
      write8(s, to, blank ? uint8_t(' ') : read8(s, cell(from, column)));
      write8(s, to + 1, blank ? attribute : read8(s, cell(from, column) + 1));
    }
  }
}

void VideoBios::scroll_graphics(const Screen& s, int top, int left, int bottom, int right, int lines, bool up,
                                uint8_t fill) {
  // A cell is 8 pixels wide, so its bits per pixel are also its bytes: columns 10 to 19 at 2 bits
  // are bytes 20 to 39.
  const int bytes_per_cell = mode_info(machine_.bda().video_mode()).bits_per_pixel;
  const int first_byte = left * bytes_per_cell, last_byte = (right + 1) * bytes_per_cell - 1;
  const int height = (bottom - top + 1) * kCellLines;
  const int shift = lines * kCellLines;
  for (int i = 0; i < height; ++i) {
    int y = up ? top * kCellLines + i : (bottom + 1) * kCellLines - 1 - i;
    int from = up ? y + shift : y - shift;
    bool blank = i >= height - shift;
    for (int b = first_byte; b <= last_byte; ++b)
      write8(s, graphics_offset(y, b), blank ? fill : read8(s, graphics_offset(from, b)));
  }
}

// False means there is no table for codes from 128 on (the vector is zero), and the caller's rows
// are left as they were.
bool VideoBios::glyph_rows(const Screen& s, uint8_t code, uint8_t rows[8]) const {
  // Read from the tables in memory, as the BIOS does, so a font a program hangs on vector 1Fh
  // is the one drawn and recognised.
  const Memory& mem = machine_.memory();
  FarPtr table = s.lower_glyphs;
  if (code >= 128) {
    table = machine_.interrupts().vector(bios::kUpperGlyphVector);
    if (table == FarPtr{}) return false;
  }
  uint32_t at = linear(table) + uint32_t(code % 128) * kCellLines;
  for (int r = 0; r < kCellLines; ++r) rows[r] = mem.read8(at + uint32_t(r));
  return true;
}

// In text the character comes back in AL and its attribute in AH. In graphics the cell's pixels
// are reduced to eight rows of ink and looked up among the glyphs, so only a character drawn
// exactly as in the tables is recognised.
void VideoBios::read_char_attr(const Screen& s, Regs& regs) {
  BiosData& bda = machine_.bda();
  if (!graphics_mode()) {
    uint8_t page = regs.bh() & 7;
    uint32_t offset = uint32_t(page * bda.video_page_size()) +
                      uint32_t((bda.cursor_row(page) * columns() + bda.cursor_column(page)) * 2);
    regs.ax = uint16_t(read8(s, offset) | (read8(s, offset + 1) << 8));
    return;
  }
  const bool high_resolution = mode_info(bda.video_mode()).bits_per_pixel == 1;
  const int row = bda.cursor_row(0), column = bda.cursor_column(0);
  uint8_t cell[kCellLines];
  for (int i = 0; i < kCellLines; ++i) {
    int y = row * kCellLines + i;
    if (high_resolution) {
      cell[i] = read8(s, graphics_offset(y, column));
      continue;
    }
    // Any colour but the background counts as ink.
    uint16_t word = uint16_t(read8(s, graphics_offset(y, column * 2)) << 8 |
                             read8(s, graphics_offset(y, column * 2 + 1)));
    uint8_t bits = 0;
    // Two bits a pixel, leftmost on top: the bytes 0xC0 0x01 form 0xC001, whose first and last
    // pixels are set, giving 0x81.
    for (int p = 0; p < 8; ++p)
      if ((word >> (14 - 2 * p)) & 3) bits |= uint8_t(0x80 >> p);
    cell[i] = bits;
  }
  // AX stays 0 when nothing matches, which looks the same as a match with code 0. Among equal
  // glyphs the lowest code wins.
  regs.ax = 0;
  uint8_t rows[kCellLines];
  for (int code = 0; code < 256; ++code) {
    if (!glyph_rows(s, uint8_t(code), rows)) break;
    if (std::equal(rows, rows + kCellLines, cell)) {
      regs.set_al(uint8_t(code));
      return;
    }
  }
}

// Writes count copies from the page's cursor on without moving it; a count of 0 writes nothing. In
// text mode the run simply continues through memory into the next row.
void VideoBios::write_chars(const Screen& s, uint8_t code, uint8_t attribute, uint8_t page, uint16_t count,
                            bool with_attribute) {
  BiosData& bda = machine_.bda();
  if (!graphics_mode()) {
    page &= 7;
    uint32_t offset = uint32_t(page * bda.video_page_size()) +
                      uint32_t((bda.cursor_row(page) * columns() + bda.cursor_column(page)) * 2);
    for (uint16_t i = 0; i < count; ++i, offset += 2) {
      write8(s, offset, code);
      if (with_attribute) write8(s, offset + 1, attribute);
    }
    return;
  }
  // Graphics: the characters follow each other along the row and on into the next rows, and
  // stop at the end of the screen.
  const int cols = mode_info(bda.video_mode()).columns;
  int row = bda.cursor_row(0), column = bda.cursor_column(0);
  for (uint16_t i = 0; i < count && row < kRows; ++i) {
    if (column >= cols) {
      column = 0;
      ++row;
      if (row >= kRows) break;
    }
    draw_glyph(s, row, column++, code, attribute);
  }
}

void VideoBios::draw_glyph(const Screen& s, int row, int column, uint8_t code, uint8_t colour) {
  // Zeroed because glyph_rows() may leave it alone: a code without a table then draws as a blank
  // cell, or changes nothing under XOR.
  uint8_t rows[kCellLines] = {};
  glyph_rows(s, code, rows);
  const bool xor_mode = colour & kXorColour;
  const bool high_resolution = mode_info(machine_.bda().video_mode()).bits_per_pixel == 1;
  for (int i = 0; i < kCellLines; ++i) {
    int y = row * kCellLines + i;
    if (high_resolution) {
      uint32_t at = graphics_offset(y, column);
      write8(s, at, xor_mode ? uint8_t(read8(s, at) ^ rows[i]) : rows[i]);
      continue;
    }
    uint16_t word = 0;
    // Each ink bit is widened to a colour: row 0x81 in colour 2 becomes 0x8002, stored as 0x80
    // then 0x02.
    for (int p = 0; p < 8; ++p)
      if (rows[i] & (0x80 >> p)) word |= uint16_t((colour & 3) << (14 - 2 * p));
    for (int half = 0; half < 2; ++half) {
      uint8_t byte = uint8_t(half == 0 ? word >> 8 : word);
      uint32_t at = graphics_offset(y, column * 2 + half);
      write8(s, at, xor_mode ? uint8_t(read8(s, at) ^ byte) : byte);
    }
  }
}

// Changes one part of the register and keeps the rest from the copy in the data area: with 0x30
// stored, background 1 gives (0x30 & 0xE0) | 1 = 0x21. Any other selector than 0 picks the palette
// by the low bit of the value.
void VideoBios::set_colour_select(uint8_t which, uint8_t value) {
  BiosData& bda = machine_.bda();
  uint8_t current = bda.colour_select();
  if (which == 0)
    current = uint8_t((current & kColourSelectKeep) | (value & kColourSelectBackground));
  else
    current = uint8_t((current & ~Cga::kColourPalette1) | ((value & 1) ? Cga::kColourPalette1 : 0));
  bda.set_colour_select(current);
  machine_.ports().out(uint16_t(bda.crtc_base() + kColourSelectOffset), current);
}

void VideoBios::write_pixel(const Screen& s, int x, int y, uint8_t colour) {
  // Text modes must be turned away before the division below, as their bits per pixel are 0.
  if (!graphics_mode() || y < 0 || y >= kGraphicsHeight) return;
  const ModeInfo& info = mode_info(machine_.bda().video_mode());
  const int bits = info.bits_per_pixel, per_byte = 8 / bits;
  if (x < 0 || x >= info.columns * kCellLines) return;
  // The leftmost pixel is in the top bits. At 2 bits, x = 5 is the second pixel of byte 1: shift
  // 4, mask 0x30.
  const int shift = (per_byte - 1 - x % per_byte) * bits;
  const uint8_t mask = uint8_t(((1 << bits) - 1) << shift);
  const uint8_t value = uint8_t(((colour & ((1 << bits) - 1)) << shift));
  uint32_t at = graphics_offset(y, x / per_byte);
  uint8_t byte = read8(s, at);
  byte = (colour & kXorColour) ? uint8_t(byte ^ value) : uint8_t((byte & ~mask) | value);
  write8(s, at, byte);
}

// Uses the arithmetic of write_pixel(): from the byte 0x1B at 2 bits, x = 2 shifts by 2 and gives
// colour 2. Text modes and points off the screen read as 0.
uint8_t VideoBios::read_pixel(const Screen& s, int x, int y) const {
  if (!graphics_mode() || y < 0 || y >= kGraphicsHeight) return 0;
  const ModeInfo& info = mode_info(machine_.bda().video_mode());
  const int bits = info.bits_per_pixel, per_byte = 8 / bits;
  if (x < 0 || x >= info.columns * kCellLines) return 0;
  const int shift = (per_byte - 1 - x % per_byte) * bits;
  uint8_t byte = read8(s, graphics_offset(y, x / per_byte));
  return uint8_t((byte >> shift) & ((1 << bits) - 1));
}

// Writes at the cursor of the active page and moves it. An attached host is handed every code
// first, control codes included.
void VideoBios::teletype(const Screen& s, uint8_t code, uint8_t colour) {
  if (Host* host = machine_.host()) host->teletype(code);
  BiosData& bda = machine_.bda();
  const bool graphics = graphics_mode();
  const uint8_t page = graphics ? 0 : bda.active_page();
  const int cols = graphics ? mode_info(bda.video_mode()).columns : columns();
  int row = bda.cursor_row(page), column = bda.cursor_column(page);
  switch (code) {
    case kBell:
      machine_.speaker().beep();
      return;
    case kBackspace:
      if (column > 0) --column;
      break;
    case kCarriageReturn:
      column = 0;
      break;
    case kLineFeed:
      ++row;
      break;
    default:
      if (graphics)
        draw_glyph(s, row, column, code, colour);
      else
        write_chars(s, code, 0, page, 1, false);
      if (++column >= cols) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row >= kRows) {
    // A character in the last column of row 24 arrives here as row 25, column 0: the screen moves
    // up and the cursor ends at row 24, column 0.
    row = kRows - 1;
    if (graphics) {
      scroll_graphics(s, 0, 0, kRows - 1, cols - 1, 1, true, 0);
    } else {
      // The new line takes the colours of the cell the cursor is on, as on the PC.
      uint32_t offset = uint32_t(bda.video_page_start()) + uint32_t((row * cols + column) * 2);
      // Read before the scroll, which would move the cell away.
      uint8_t attribute = read8(s, offset + 1);
      scroll_text(s, 0, 0, kRows - 1, cols - 1, 1, true, attribute);
    }
  }
  set_cursor_position(page, uint8_t(row), uint8_t(column));
}

}  // namespace pc
