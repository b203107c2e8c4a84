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
#include "desktop/grid.h"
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
  // The parts are made over the program's runtime and mouse; `star_random` lasts the whole
  // program start.
  State(base::Runtime& rt, base::Mouse& mouse, StarRandom& star_random)
      : pointer(mouse),
        setup(rt, pointer),
        clock(rt, pointer, setup.config()),
        saver(rt, pointer, setup.config(), star_random),
        help(rt, pointer, clock),
        dialog(rt, pointer),
        launcher(rt, pointer, dialog, setup.config()),
        grid(rt, pointer) {}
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
  Grid grid;
  // The main loop's pass: what it was asked for, and what a mouse press came to.
  Token command_token = Token::none;
  int click_result = 0;
};

}  // namespace desktop
