#pragma once
#include <array>
#include <string>

#include "base/numbers.h"
#include "base/plf.h"
#include "desktop/clock_face.h"
#include "desktop/one_based.h"

namespace desktop {

// What one pass of a desktop loop was asked for: a key, a word of the menu band, or a press of
// the mouse button.
enum class Token {
  none,  // nothing, or a key that means nothing here
  up,
  down,
  left,
  right,
  enter,
  mouse_press,
  help,
  setup,
  print,
  show,
  shell,
  exit,  // Esc, or X
  band,  // a press in the band between its words: taken, and nothing comes of it
};

// One item of the current menu level: its name in the item list and its record as read.
struct Item {
  std::string name;
  base::PlfRecord record;
};

// The desktop configuration from \tolvacga\Tolva.cfg, taken as read.
struct DesktopConfig {
  base::Number saver_interval = 0;
  std::string clock_mode;
  std::string desktop_drive;
  std::string saver_program;
};

// The confirmation dialog: the button the user is on (and the result), the one highlighted on
// the screen, and the button under the last left press (kOk, kCancel or kNoPick).
struct DialogState {
  int choice = 0;
  int shown_choice = 0;
  int mouse_pick = 2;
};

// Everything the desktop holds for one run. A full restart (after a record upgrade) throws it
// away whole by putting a fresh one in its place, so nothing can be forgotten.
struct State {
  static constexpr int kGridColumns = 9;  // grid columns 1..9, index 0 never shown
  static constexpr int kGridRows = 5;     // grid rows 1..5
  static constexpr int kItems = 50;

  State() {
    // Entry 0 is what an empty cell refers to: every field empty.
    for (std::string* field : items[0].record.fields()) field->clear();
  }

  bool mouse_present = false;
  // item_grid[x][y]: the item number placed in cell (x, y), 0 for none.
  std::array<std::array<int, kGridRows + 1>, kGridColumns + 1> item_grid{};
  // The left edge of grid column 1..9 (and of the column after the last), the top of row 1..5.
  OneBased<int, kGridColumns + 1> cell_x;
  OneBased<int, kGridRows> cell_y;
  int cursor_x = 1;
  int cursor_y = 1;
  base::Number activity_time = 0;
  Token command_token = Token::none;
  int click_result = 0;
  int left_presses = 0;
  int upgrade_count = 0;
  int item_count = 0;
  std::array<Item, kItems + 1> items;
  DesktopConfig config;
  ClockFace clock;
  // The built-in saver's crosses now on the screen, 1..kStars.
  static constexpr int kStars = 100;
  std::array<int, kStars + 1> star_x{};
  std::array<int, kStars + 1> star_y{};
  DialogState dialog;
};

}  // namespace desktop
