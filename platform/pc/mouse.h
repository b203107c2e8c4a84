#pragma once
#include <cstdint>

#include "platform/pc/registration.h"

namespace pc {

class Machine;
struct Regs;

// The mouse driver (int 33h) in 640x200 screen coordinates.
//   0 reset: AX FFFFh and BX 2 with a mouse, AX 0 and BX 0 without; pointer hidden (hide
//     counter -1), centred, press and release counters 0, full ranges
//   1 show (the counter goes up to 0 at most; the pointer shows at 0), 2 hide (counter down)
//   3 BX buttons (bit 0 left, bit 1 right), CX x, DX y
//   4 set position (CX, DX)
//   5/6 press/release information for button BX: AX buttons, BX count since the last call
//     (then 0), CX/DX position of the last press/release
//   7/8 horizontal/vertical range (CX min, DX max)
// Polling the position, or press/release counters that hold nothing new, is an idle point.
// Without a mouse only the reset answers (with zeros); other calls return unchanged, as a
// vector without a driver would.
class MouseDriver {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;

  MouseDriver(Machine& machine, bool present);

  bool installed() const { return present_; }
  // Frontend side.
  void host_move(int x, int y);
  void host_button(int button, bool down);  // 0 left, 1 right
  bool pointer_shown() const { return present_ && hide_counter_ == 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  int hide_counter() const { return hide_counter_; }
  // Changes whenever the pointer's position or visibility changes.
  uint64_t change_stamp() const { return change_stamp_; }
  // Moves and button changes the frontend reported; the idle schedule watches it.
  uint64_t host_events() const { return host_events_; }

 private:
  struct ButtonCounts {
    uint16_t presses = 0, releases = 0;
    int press_x = 0, press_y = 0, release_x = 0, release_y = 0;
  };

  void int33(Regs& regs);
  void reset();
  void set_position(int x, int y);
  uint16_t button_bits() const;
  void button_information(Regs& regs, bool presses);

  Machine& machine_;
  bool present_;
  int x_ = kWidth / 2, y_ = kHeight / 2;
  int min_x_ = 0, max_x_ = kWidth - 1, min_y_ = 0, max_y_ = kHeight - 1;
  int hide_counter_ = -1;
  bool down_[2] = {false, false};
  ButtonCounts counts_[2];
  uint64_t change_stamp_ = 0;
  uint64_t host_events_ = 0;
  Registration handler_;
};

}  // namespace pc
