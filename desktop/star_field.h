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
// every 5 ms, a full cycle of 100 drawn and 100 erased in one second. After a stall the pace
// starts afresh instead of catching up in a burst.
class StarPace {
 public:
  static constexpr int64_t kCrossInterval_us = 5'000;
  static constexpr int64_t kMostBehind_us = 55'000;

  // How long to wait before the next cross, given the machine clock now.
  int64_t wait_before_next(int64_t now_us);

 private:
  bool started_ = false;
  int64_t due_us_ = 0;
};

}  // namespace desktop
