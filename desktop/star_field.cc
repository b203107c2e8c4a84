#include "desktop/star_field.h"

namespace desktop {

void draw_cross(base::Graphics& graphics, int x, int y, int colour) {
  graphics.set_pixel(x, y, colour);
  graphics.set_pixel(x - 1, y, colour);
  graphics.set_pixel(x + 1, y, colour);
  graphics.set_pixel(x, y + 1, colour);
  graphics.set_pixel(x, y - 1, colour);
}

// A 64-bit linear congruential step; the top 24 bits make the number, which a single-precision
// value holds exactly.
int StarRandom::next_below(int limit) {
  state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
  uint64_t fraction = state_ >> 40;  // 0 .. 2^24 - 1
  return int((fraction * uint64_t(limit)) >> 24);
}

int64_t StarPace::wait_before_next(int64_t now_us) {
  if (!started_ || now_us - due_us_ > kMostBehind_us) {
    started_ = true;
    due_us_ = now_us;
  }
  int64_t wait = due_us_ > now_us ? due_us_ - now_us : 0;
  due_us_ += kCrossInterval_us;
  return wait;
}

}  // namespace desktop
