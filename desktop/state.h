#pragma once
#include <array>
#include <string>

#include "base/mouse.h"
#include "base/numbers.h"
#include "base/plf.h"
#include "base/runtime.h"
#include "desktop/clock.h"
#include "desktop/config.h"
#include "desktop/dialog.h"
#include "desktop/help.h"
#include "desktop/item.h"
#include "desktop/launch.h"
#include "desktop/one_based.h"
#include "desktop/pointer.h"
#include "desktop/saver.h"
#include "desktop/setup.h"
#include "desktop/star_field.h"
#include "desktop/token.h"

namespace desktop {

// Everything the desktop holds for one run, each concern in its own part. A full restart
// (after a record upgrade) throws it away whole by putting a fresh one in its place, so nothing
// can be forgotten.
struct State {
  static constexpr int kGridColumns = 9;  // grid columns 1..9, index 0 never shown
  static constexpr int kGridRows = 5;     // grid rows 1..5
  static constexpr int kItems = 50;

  // The parts are made over the program's runtime and mouse; `star_random` lasts the whole
  // program start.
  State(base::Runtime& rt, base::Mouse& mouse, StarRandom& star_random)
      : pointer(mouse),
        setup(rt, pointer),
        clock(rt, pointer, setup.config()),
        saver(rt, pointer, setup.config(), star_random),
        help(rt, pointer, clock),
        dialog(rt, pointer),
        launcher(rt, pointer, dialog, setup.config()) {
    // Entry 0 is what an empty cell refers to: every field empty.
    for (std::string* field : items[0].record.fields()) field->clear();
  }
  // The parts refer to each other: a state stays where it was made.
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  Pointer pointer;
  Setup setup;
  Clock clock;
  Saver saver;
  Help help;
  Dialog dialog;
  Launcher launcher;
  // item_grid[x][y]: the item number placed in cell (x, y), 0 for none.
  std::array<std::array<int, kGridRows + 1>, kGridColumns + 1> item_grid{};
  // The left edge of grid column 1..9 (and of the column after the last), the top of row 1..5.
  OneBased<int, kGridColumns + 1> cell_x;
  OneBased<int, kGridRows> cell_y;
  int cursor_x = 1;
  int cursor_y = 1;
  Token command_token = Token::none;
  int click_result = 0;
  int upgrade_count = 0;
  int item_count = 0;
  std::array<Item, kItems + 1> items;
};

}  // namespace desktop
