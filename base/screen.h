#pragma once
#include <cstdint>
#include <string_view>

#include "base/graphics.h"

namespace pc {
class Machine;
}

namespace base {

// Whether printing ends the line (the text position moves to column 1 of the next row) or
// leaves the position just after the printed text.
enum class Eol : bool { no = false, yes = true };

// The program's screen: the graphics screen with its 80x25 grid of text cells, the 80x25 text
// screen, the mode switches and the program's text position. Modes are set through the video
// BIOS (int 10h) and read back: a mode that does not take is an illegal function call
// (error 5). Text on the graphics screen paints whole glyph cells; text on the text screen
// goes through the video BIOS with the current colours, and the BIOS cursor follows the text
// position there.
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  explicit Screen(pc::Machine& machine);

  // Switching to the graphics screen clears it unless it is already active.
  void set_graphics_mode();
  // Switching to the text screen always clears it. Mode switches reset the text colours to
  // 7 on 0 and the text position to (1, 1).
  void set_text_mode();
  // Blanks the whole screen in the current mode and homes the text position.
  void clear_screen();
  bool graphics_active() const { return graphics_.active(); }

  // Row 1..25, column 1..80; anything else is an illegal function call (error 5).
  void locate(int row, int column);
  int row() const { return row_; }
  int column() const { return column_; }

  // Prints at the text position. On the text screen it wraps at column 80 and scrolls up at
  // the bottom; on the graphics screen nothing wraps or scrolls, and what falls past column 80
  // or below row 25 is not drawn. The bell character (7) sounds the beep instead of being
  // printed.
  void print(std::string_view text, Eol end);
  void print_at(int row, int column, std::string_view text, Eol end) {
    locate(row, column);
    print(text, end);
  }
  // Foreground 0..15 and background 0..7 for the text screen; other values are error 5.
  void set_text_colours(int foreground, int background);
  uint8_t text_attribute() const { return uint8_t((background_ << 4) | foreground_); }

  // The console bell.
  void bell();

  // Takes the text position from the BIOS cursor (after a child program used the screen).
  void sync_from_bios_cursor();
  // Steps the text position one cell back (line input's Backspace); false at the top left.
  bool step_back();
  // Paints one character at the text position without moving it.
  void put_char_here(uint8_t code);

  Graphics& graphics() { return graphics_; }

 private:
  void set_mode_checked(uint8_t mode);
  uint8_t bios_mode() const;
  void put_char(uint8_t code);
  void advance();
  void new_line();
  void sync_bios_cursor();

  pc::Machine& machine_;
  Graphics graphics_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace base
