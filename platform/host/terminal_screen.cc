/*
 * Keeps a libvterm terminal and the PC's text screen in step. Output enters through feed, where
 * libvterm parses it and its callbacks only mark rows and note the cursor; present later copies
 * the marked rows to video memory and sets the cursor through the BIOS. Key strokes enter through
 * type, and their bytes gather in to_program_ beside libvterm's own replies. The constructor saves
 * the cursor shape and mode control and seeds the terminal from the screen, and the destructor
 * draws a last time before it restores them.
 */
#include "platform/host/terminal_screen.h"

#include <algorithm>
#include <array>
#include <climits>

#include "platform/pc/address.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/cga.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"
#include "platform/pc/utf8.h"
#include "platform/pc/video_adapter.h"

namespace host {

namespace {

constexpr uint8_t kTextMode = 3;      // 80x25, 16 colours
constexpr uint8_t kMonoTextMode = 7;  // 80x25 on a monochrome card
constexpr uint8_t kGrey = 7, kBlack = 0;
constexpr uint8_t kBright = 8;
// Bit 5 of the start line, in CH, switches the cursor off.
constexpr uint16_t kHiddenCursor = 0x2000;
constexpr uint16_t kUnderlineCursor = 0x0607;

// ANSI colour order (red before blue) to the CGA's (blue first).
constexpr uint8_t kAnsiToCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Only the order of the distances matters, so they stay squared. On a tie the lower colour number
// wins.
uint8_t nearest_colour(uint8_t r, uint8_t g, uint8_t b) {
  uint8_t best = 0;
  long best_distance = LONG_MAX;
  for (uint8_t i = 0; i < 16; ++i) {
    uint32_t rgb = pc::palette_rgb(i);
    long dr = long((rgb >> 16) & 0xFF) - r, dg = long((rgb >> 8) & 0xFF) - g, db = long(rgb & 0xFF) - b;
    // Weighted as the eye weighs them, so greys stay grey and greens do not turn cyan.
    long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

// Bold brightens the default and the first 16 colours, and only as foreground. `c` is a copy
// because the conversion to RGB overwrites it.
uint8_t colour_of(VTermColor c, const VTermScreen* screen, bool foreground, bool bold) {
  // The defaults are tested first, since a default colour also carries an index or RGB value that
  // the later tests would take.
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&c)) return bold ? kGrey | kBright : kGrey;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&c)) return kBlack;
  if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) {
    uint8_t index = c.indexed.idx;
    // Index 9 has the low bits 1, which map to 4, and adding the bright bit gives 12.
    uint8_t colour = uint8_t(kAnsiToCga[index & 7] | (index >= 8 ? kBright : 0));
    if (foreground && bold) colour |= kBright;
    return colour;
  }
  vterm_screen_convert_color_to_rgb(screen, &c);
  return nearest_colour(c.rgb.red, c.rgb.green, c.rgb.blue);
}

// With no moverect callback, libvterm reports a scrolled area as damage, so on_damage sees
// scrolling too.
const VTermScreenCallbacks kCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = nullptr,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

}  // namespace

// The swap comes after bold is applied, so bold default text in reverse is 0xF0: black on bright
// white.
uint8_t TerminalScreen::attribute_of(const VTermScreenCell& cell, const VTermScreen* screen) {
  uint8_t fg = colour_of(cell.fg, screen, true, cell.attrs.bold);
  uint8_t bg = colour_of(cell.bg, screen, false, false);
  if (cell.attrs.reverse) std::swap(fg, bg);
  return uint8_t(bg << 4 | fg);
}

TerminalScreen::TerminalScreen(pc::Machine& machine) : machine_(machine), code_page_(machine.glyphs()) {
  vt_.reset(vterm_new(kRows, kColumns));
  vterm_set_utf8(vt_.get(), 1);
  vterm_output_set_callback(vt_.get(), &TerminalScreen::on_output, this);
  screen_ = vterm_obtain_screen(vt_.get());
  // libvterm keeps the pointer to this table, so it must outlive the terminal. Being static, it is
  // shared by all instances, and `this` travels separately as the user pointer.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c = kCallbacks;
    c.damage = &TerminalScreen::on_damage;
    c.movecursor = &TerminalScreen::on_move_cursor;
    c.settermprop = &TerminalScreen::on_term_prop;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  // Comes last because it writes to the terminal, which needs UTF-8 mode, the callbacks and the
  // reset in place.
  take_over_screen();
}

// present comes first, as it may set the cursor shape itself; the saved shape then has the last
// word. The mode control goes to both the BIOS data and the port, so the BIOS copy matches the
// card.
TerminalScreen::~TerminalScreen() {
  present();
  pc::Regs r;
  r.set_ah(pc::bios::video::kSetCursorType);
  r.cx = saved_cursor_type_;
  machine_.int86(pc::bios::kVideoInterrupt, r);
  pc::BiosData& bda = machine_.bda();
  bda.set_mode_control(saved_mode_control_);
  machine_.ports().out(uint16_t(bda.crtc_base() + 4), saved_mode_control_);
}

uint32_t TerminalScreen::text_base() const {
  uint16_t segment = machine_.bda().video_mode() == kMonoTextMode ? pc::kMonoSegment : pc::kCgaSegment;
  return pc::linear(segment, machine_.bda().video_page_start());
}

void TerminalScreen::take_over_screen() {
  pc::BiosData& bda = machine_.bda();
  uint8_t mode = bda.video_mode();
  // The 80-column text modes are kept so that their text survives. Another mode is replaced before
  // the cursor type and mode control are saved, so the saved values belong to the mode in use.
  if (mode != 2 && mode != kTextMode && mode != kMonoTextMode) {
    pc::Regs r;
    r.ax = kTextMode;  // AH 0: set the mode
    machine_.int86(pc::bios::kVideoInterrupt, r);
  }
  saved_cursor_type_ = bda.cursor_type();
  // Sixteen background colours instead of blinking: terminals ask for bright backgrounds.
  saved_mode_control_ = bda.mode_control();
  uint8_t control = uint8_t(saved_mode_control_ & ~pc::Cga::kModeBlink);
  bda.set_mode_control(control);
  machine_.ports().out(uint16_t(bda.crtc_base() + 4), control);

  // The terminal starts with what the screen shows, so the program's output follows DOS's.
  std::string picture;
  uint32_t base = text_base();
  for (int row = 0; row < kRows; ++row) {
    // Each row is addressed on its own (row 0 as `ESC [1;1H`), so nothing depends on how the
    // terminal wraps after column 80.
    picture += "\x1b[" + std::to_string(row + 1) + ";1H";
    std::string line;
    for (int col = 0; col < kColumns; ++col)
      pc::append_utf8(
          line, code_page_.to_unicode(machine_.memory().read8(base + uint32_t(row * kColumns + col) * 2)));
    picture += line;
  }
  uint8_t page = bda.active_page();
  picture += "\x1b[" + std::to_string(bda.cursor_row(page) + 1) + ";" +
             std::to_string(bda.cursor_column(page) + 1) + "H";
  // Bypasses filter_, as this text is built here from whole characters and two-parameter
  // sequences.
  vterm_input_write(vt_.get(), picture.data(), picture.size());
  // Seeding marked the rows as changed. Clearing the marks keeps present from redrawing them in
  // default colours, as only characters were read, not attributes.
  dirty_.reset();
  cursor_moved_ = true;
}

// A piece may end inside a sequence: filter_ and libvterm both remember where they were. Nothing
// reaches the screen until present.
void TerminalScreen::feed(std::string_view bytes) {
  filtered_.clear();
  filter_.filter(bytes, filtered_);
  vterm_input_write(vt_.get(), filtered_.data(), filtered_.size());
}

void TerminalScreen::present() {
  if (dirty_.any()) {
    pc::Memory& memory = machine_.memory();
    uint32_t base = text_base();
    VTermScreenCell cell;
    for (int row = 0; row < kRows; ++row) {
      if (!dirty_[size_t(row)]) continue;
      for (int col = 0; col < kColumns; ++col) {
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
        // 0 is an empty cell and -1 the right half of a double-width character; both show as a
        // space. Combining characters after the first are not shown.
        uint8_t code =
            cell.chars[0] == 0 || cell.chars[0] == uint32_t(-1) ? ' ' : code_page_.to_code(cell.chars[0]);
        // Two bytes a cell, code then attribute: row 2, column 5 lies (160 + 5) * 2 = 330 bytes
        // from the base.
        uint32_t at = base + uint32_t(row * kColumns + col) * 2;
        memory.write8(at, code);
        memory.write8(at + 1, attribute_of(cell, screen_));
      }
    }
    dirty_.reset();
  }
  if (cursor_moved_) {
    cursor_moved_ = false;
    pc::Regs r;
    r.set_ah(pc::bios::video::kSetCursorPosition);
    r.bx = uint16_t(machine_.bda().active_page() << 8);
    // DH is the row and DL the column, both from 0: row 3, column 10 is 0x030A.
    r.dx = uint16_t(cursor_.row << 8 | cursor_.col);
    machine_.int86(pc::bios::kVideoInterrupt, r);
    pc::Regs shape;
    shape.set_ah(pc::bios::video::kSetCursorType);
    // If DOS had its cursor hidden, the saved shape would keep it invisible when the program wants
    // one, so an underline stands in.
    uint16_t visible = saved_cursor_type_ & kHiddenCursor ? kUnderlineCursor : saved_cursor_type_;
    shape.cx = cursor_visible_ ? visible : kHiddenCursor;
    machine_.int86(pc::bios::kVideoInterrupt, shape);
  }
}

int TerminalScreen::on_damage(VTermRect rect, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  // end_row is exclusive. The clamp matters because bitset::set throws on an index out of range.
  for (int row = std::max(rect.start_row, 0); row < std::min(rect.end_row, kRows); ++row)
    self->dirty_.set(size_t(row));
  return 1;
}

int TerminalScreen::on_move_cursor(VTermPos pos, VTermPos, int /*visible*/, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  self->cursor_ = {std::clamp(pos.row, 0, kRows - 1), std::clamp(pos.col, 0, kColumns - 1)};
  self->cursor_moved_ = true;
  return 1;
}

int TerminalScreen::on_term_prop(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    self->cursor_visible_ = value->boolean;
    // Visibility shares the flag with movement, so the next present sends the shape again even if
    // the cursor stayed put.
    self->cursor_moved_ = true;
  }
  return 1;
}

void TerminalScreen::on_output(const char* bytes, size_t length, void* user) {
  static_cast<TerminalScreen*>(user)->to_program_.append(bytes, length);
}

namespace {

// Alt with a letter or digit comes as its scan code alone.
char alt_character(uint8_t scan) {
  // Scan codes run along each keyboard row, so the distance from the row's first code picks the
  // letter: 0x20 - 0x1E = 2 gives `d`.
  static constexpr std::string_view kTop = "qwertyuiop", kMiddle = "asdfghjkl", kBottom = "zxcvbnm",
                                    kDigits = "1234567890-=";
  if (scan >= 0x10 && scan < 0x10 + kTop.size()) return kTop[scan - 0x10];
  if (scan >= 0x1E && scan < 0x1E + kMiddle.size()) return kMiddle[scan - 0x1E];
  if (scan >= 0x2C && scan < 0x2C + kBottom.size()) return kBottom[scan - 0x2C];
  if (scan >= 0x78 && scan < 0x78 + kDigits.size()) return kDigits[scan - 0x78];
  return 0;
}

struct ExtendedKey {
  uint8_t scan;
  VTermKey key;
  VTermModifier mod;
};

// Keys that type does not work out by arithmetic. A scan code found nowhere sends nothing.
constexpr ExtendedKey kExtendedKeys[] = {
    {pc::scan::up, VTERM_KEY_UP, VTERM_MOD_NONE},
    {pc::scan::down, VTERM_KEY_DOWN, VTERM_MOD_NONE},
    {pc::scan::left, VTERM_KEY_LEFT, VTERM_MOD_NONE},
    {pc::scan::right, VTERM_KEY_RIGHT, VTERM_MOD_NONE},
    {pc::scan::home, VTERM_KEY_HOME, VTERM_MOD_NONE},
    {pc::scan::end, VTERM_KEY_END, VTERM_MOD_NONE},
    {pc::scan::page_up, VTERM_KEY_PAGEUP, VTERM_MOD_NONE},
    {pc::scan::page_down, VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE},
    {pc::scan::insert, VTERM_KEY_INS, VTERM_MOD_NONE},
    {pc::scan::del, VTERM_KEY_DEL, VTERM_MOD_NONE},
    {pc::scan::tab, VTERM_KEY_TAB, VTERM_MOD_SHIFT},  // Shift+Tab
    {0x73, VTERM_KEY_LEFT, VTERM_MOD_CTRL},
    {0x74, VTERM_KEY_RIGHT, VTERM_MOD_CTRL},
    {0x75, VTERM_KEY_END, VTERM_MOD_CTRL},
    {0x76, VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL},
    {0x77, VTERM_KEY_HOME, VTERM_MOD_CTRL},
    {0x84, VTERM_KEY_PAGEUP, VTERM_MOD_CTRL},
    {0x85, VTermKey(VTERM_KEY_FUNCTION(11)), VTERM_MOD_NONE},
    {0x86, VTermKey(VTERM_KEY_FUNCTION(12)), VTERM_MOD_NONE},
};

}  // namespace

void TerminalScreen::type(pc::KeyStroke k) {
  VTerm* vt = vt_.get();
  // 0xE0 with a scan code is a grey key's prefix; with scan code 0 it is a character of its own
  // and goes through the code page.
  bool extended = k.ascii == 0 || (k.ascii == 0xE0 && k.scan != 0);
  if (!extended) {
    switch (k.ascii) {
      case '\r':
        vterm_keyboard_key(vt, VTERM_KEY_ENTER, VTERM_MOD_NONE);
        return;
      case '\t':
        vterm_keyboard_key(vt, VTERM_KEY_TAB, VTERM_MOD_NONE);
        return;
      case 0x1B:
        vterm_keyboard_key(vt, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
        return;
      case 0x08:
        // Backspace itself is DEL to a terminal; Ctrl+H stays ^H.
        if (k.scan == pc::scan::backspace) {
          vterm_keyboard_key(vt, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
          return;
        }
        break;
      default:
        break;
    }
    if (k.ascii < 0x20 || k.ascii == 0x7F) {
      to_program_ += char(k.ascii);  // Ctrl+letter: the control character itself
      return;
    }
    vterm_keyboard_unichar(vt, k.ascii < 0x80 ? uint32_t(k.ascii) : uint32_t(code_page_.to_unicode(k.ascii)),
                           VTERM_MOD_NONE);
    return;
  }
  uint8_t s = k.scan;
  if (s >= pc::scan::f1 && s <= pc::scan::f10) {
    vterm_keyboard_key(vt, VTermKey(VTERM_KEY_FUNCTION(s - pc::scan::f1 + 1)), VTERM_MOD_NONE);
  } else if (s >= 0x54 && s <= 0x71) {  // F1-F10 with Shift, Ctrl, Alt
    // Three runs of ten codes: 0x60 - 0x54 = 12, whose remainder 2 gives F3 and whose quotient 1
    // gives Ctrl. The upper bound 0x71 keeps the quotient at 2 or less.
    static constexpr VTermModifier kMods[] = {VTERM_MOD_SHIFT, VTERM_MOD_CTRL, VTERM_MOD_ALT};
    vterm_keyboard_key(vt, VTermKey(VTERM_KEY_FUNCTION((s - 0x54) % 10 + 1)), kMods[(s - 0x54) / 10]);
  } else if (char c = alt_character(s)) {
    vterm_keyboard_unichar(vt, uint32_t(c), VTERM_MOD_ALT);
  } else {
    for (const ExtendedKey& e : kExtendedKeys)
      if (e.scan == s) vterm_keyboard_key(vt, e.key, e.mod);
  }
}

}  // namespace host
