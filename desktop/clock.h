#pragma once
#include <cstddef>

#include "base/runtime.h"
#include "desktop/clock_face.h"
#include "desktop/config.h"
#include "desktop/pointer.h"

namespace desktop {

// The on-screen clock of the menu screen and the time dialog behind it.
class Clock {
 public:
  Clock(base::Runtime& rt, Pointer& pointer, const DesktopConfig& config)
      : rt_(rt), pointer_(pointer), config_(config) {}

  bool on() const;
  void draw();
  // Called on every pass of the loops that wait on the graphics screen.
  void update();
  void time_dialog();
  ClockFace& face() { return face_; }

  static constexpr size_t kTimeEntryLength = 31;  // what the time dialog's panel has room for

 private:
  base::Runtime& rt_;
  Pointer& pointer_;
  const DesktopConfig& config_;
  ClockFace face_;
};

}  // namespace desktop
