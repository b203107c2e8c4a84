#pragma once
#include <cstdint>

#include "base/graphics.h"

namespace desktop {

// The built-in saver's crosses: the pixel and its four neighbours, clipped at the edges of the
// screen. Erasing (colour 0) also clears what a neighbouring cross shares.
void draw_cross(base::Graphics& graphics, int x, int y, int colour);

// Uniform numbers in [0, 1) from a fixed seed, so that every start of the desktop shows the
// same sequence of positions.
class StarRandom {
 public:
  // The integer part of (the next number x limit), 0 to limit - 1.
  int next_below(int limit);

 private:
  uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

// The crosses' pace, set by the machine's timer rather than by how fast the host runs: a cross
// every third timer tick, about six a second, so that they come one by one and the window,
// which shows every cross as a frame of its own, stays cheap while nobody is looking. After a
// stall the pace starts afresh instead of catching up in a burst.
class StarPace {
 public:
  static constexpr int64_t kTick_us = 54'925;
  static constexpr int64_t kCrossInterval_us = 3 * kTick_us;
  static constexpr int64_t kMostBehind_us = kCrossInterval_us;

  // How long to wait before the next cross, given the machine clock now.
  int64_t wait_before_next(int64_t now_us);

 private:
  bool started_ = false;
  int64_t due_us_ = 0;
};

}  // namespace desktop
