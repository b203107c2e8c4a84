#include "base/screen.h"

#include <algorithm>
#include <array>

#include "platform/dos/error.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/machine.h"
#include "platform/pc/speaker.h"

namespace base {

namespace {

// Video BIOS (int 10h) functions and modes used here.

constexpr uint8_t kModeColourText = 3;
constexpr uint8_t kModeMonoText = 7;
constexpr uint8_t kModeGraphics = 6;

constexpr uint8_t kBell = 7;
constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;

// Scrolls the whole text screen up by `lines` through the BIOS, filling with `attribute`;
// 0 lines blanks it.
void bios_scroll_up(pc::Machine& machine, uint8_t lines, uint8_t attribute) {
  pc::Regs r;
  r.set_ah(pc::bios::video::kScrollUp);
  r.set_al(lines);
  r.set_bh(attribute);
  r.cx = 0;
  r.set_dh(Screen::kRows - 1);
  r.set_dl(Screen::kColumns - 1);
  machine.int86(pc::bios::kVideoInterrupt, r);
}

}  // namespace

Screen::Screen(pc::Machine& machine) : machine_(machine), graphics_(machine) {}

uint8_t Screen::bios_mode() const {
  pc::Regs r;
  r.set_ah(pc::bios::video::kReadMode);
  machine_.int86(pc::bios::kVideoInterrupt, r);
  return r.al() & 0x7F;
}

void Screen::set_mode_checked(uint8_t mode) {
  pc::Regs r;
  r.set_ah(pc::bios::video::kSetMode);
  r.set_al(mode);
  machine_.int86(pc::bios::kVideoInterrupt, r);
  if (bios_mode() != mode) throw dos::Error(dos::Err::illegal_function_call, "Display mode cannot be set");
}

void Screen::set_graphics_mode() {
  if (bios_mode() == kModeGraphics) return;
  set_mode_checked(kModeGraphics);
  row_ = column_ = 1;
  foreground_ = kDefaultForeground;
  background_ = kDefaultBackground;
}

void Screen::set_text_mode() {
  // A monochrome display has only its own text mode.
  try {
    set_mode_checked(kModeColourText);
  } catch (const dos::Error&) {
    set_mode_checked(kModeMonoText);
  }
  row_ = column_ = 1;
  foreground_ = kDefaultForeground;
  background_ = kDefaultBackground;
  sync_bios_cursor();
}

void Screen::clear_screen() {
  if (graphics_active()) {
    graphics_.clear();
  } else {
    bios_scroll_up(machine_, 0, text_attribute());
  }
  row_ = column_ = 1;
  if (!graphics_active()) sync_bios_cursor();
}

void Screen::locate(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns)
    throw dos::Error(dos::Err::illegal_function_call);
  row_ = row;
  column_ = column;
  if (!graphics_active()) sync_bios_cursor();
}

void Screen::set_text_colours(int foreground, int background) {
  if (foreground < 0 || foreground > 15 || background < 0 || background > 7)
    throw dos::Error(dos::Err::illegal_function_call);
  foreground_ = foreground;
  background_ = background;
}

void Screen::sync_bios_cursor() {
  pc::Regs r;
  r.set_ah(pc::bios::video::kSetCursorPosition);
  r.set_bh(0);
  r.set_dh(uint8_t(row_ - 1));
  r.set_dl(uint8_t(column_ - 1));
  machine_.int86(pc::bios::kVideoInterrupt, r);
}

void Screen::sync_from_bios_cursor() {
  if (graphics_active()) return;
  pc::Regs r;
  r.set_ah(pc::bios::video::kReadCursorPosition);
  r.set_bh(0);
  machine_.int86(pc::bios::kVideoInterrupt, r);
  row_ = std::clamp(r.dh() + 1, 1, kRows);
  column_ = std::clamp(r.dl() + 1, 1, kColumns);
}

void Screen::put_char_here(uint8_t code) {
  if (graphics_active()) {
    // Nothing wraps on the graphics screen: a cell past its edge is not drawn.
    if (row_ > kRows || column_ > kColumns) return;
    std::array<uint8_t, 8> rows{};
    auto glyph = machine_.glyphs().cga(code);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = glyph[i];
    graphics_.paint_cell(row_, column_, rows);
    return;
  }
  sync_bios_cursor();
  pc::Regs r;
  r.set_ah(pc::bios::video::kWriteCharAttr);
  r.set_al(code);
  r.set_bh(0);
  r.set_bl(text_attribute());
  r.cx = 1;
  machine_.int86(pc::bios::kVideoInterrupt, r);
}

// The graphics screen never scrolls, or a long text would push the menu picture up: the text
// position moves on below the last row, where nothing is drawn. The text screen scrolls as
// the console does.
void Screen::new_line() {
  column_ = 1;
  if (row_ < kRows || graphics_active()) {
    row_ = std::min(row_ + 1, kRows + 1);
    return;
  }
  bios_scroll_up(machine_, 1, text_attribute());
}

// On the graphics screen the position moves on past column 80 (and Backspace comes back from
// there); the text screen wraps to the next row.
void Screen::advance() {
  if (++column_ > kColumns && !graphics_active()) new_line();
}

void Screen::put_char(uint8_t code) {
  if (code == kBell) {
    bell();
    return;
  }
  put_char_here(code);
  advance();
}

void Screen::print(std::string_view text, Eol end) {
  for (char c : text) put_char(uint8_t(c));
  if (end == Eol::yes) new_line();
  if (!graphics_active()) sync_bios_cursor();
}

bool Screen::step_back() {
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = kColumns;
  } else {
    return false;
  }
  if (!graphics_active()) sync_bios_cursor();
  return true;
}

void Screen::bell() { machine_.speaker().beep(); }

}  // namespace base
