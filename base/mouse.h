#pragma once
#include <cstdint>

namespace pc {
class Machine;
}

namespace base {

// The mouse through the mouse driver (int 33h), in 640x200 screen coordinates.
class Mouse {
 public:
  explicit Mouse(pc::Machine& machine) : machine_(machine) {}

  struct Point {
    int x = 0, y = 0;
  };
  struct Presses {
    int count = 0;  // left presses since the last call
    Point at;       // where the last of them was made
  };

  // Resets the driver (pointer hidden, centred); true when a mouse answers.
  bool reset();
  void show();
  void hide();
  struct Status {
    Point at;
    bool left_held = false;
  };
  Status status();
  // Left presses since the last call; the right button's are taken too, so that they start
  // again from 0, and dropped.
  Presses left_presses();

 private:
  pc::Machine& machine_;
};

}  // namespace base
