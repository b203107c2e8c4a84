#pragma once
#include "base/numbers.h"
#include "base/runtime.h"
#include "desktop/config.h"
#include "desktop/one_based.h"
#include "desktop/pointer.h"
#include "desktop/star_field.h"
#include "desktop/step.h"

namespace desktop {

// The screen saver: the time of the last activity that it counts from, and the built-in star
// field's crosses now on the screen.
class Saver {
 public:
  static constexpr int kStars = 100;

  // The numbers come from `random`, which lasts the whole program start, across rebuilds.
  Saver(base::Runtime& rt, Pointer& pointer, const DesktopConfig& config, StarRandom& random)
      : rt_(rt), pointer_(pointer), config_(config), random_(random) {}

  void note_activity() { activity_time_ = rt_.now(); }
  base::Number activity_time() const { return activity_time_; }
  bool due() const;
  Step start();

  // The crosses drawn, 1..kStars.
  const OneBased<int, kStars>& star_x() const { return star_x_; }
  const OneBased<int, kStars>& star_y() const { return star_y_; }

 private:
  Step star_field();
  bool ended(StarPace& pace);
  Step external_saver();

  base::Runtime& rt_;
  Pointer& pointer_;
  const DesktopConfig& config_;
  StarRandom& random_;
  base::Number activity_time_ = 0;
  OneBased<int, kStars> star_x_;
  OneBased<int, kStars> star_y_;
};

}  // namespace desktop
