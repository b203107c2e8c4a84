/*
 * Answers int 33h from pointer and button state that the frontend feeds in through host_move and
 * host_button. The change stamp follows the pointer's position and visibility, while a separate
 * event count follows only what the user did, so a program placing the pointer itself does not
 * pass for input. Position reads, and counter calls that find nothing, go through an idle point
 * first, where the host can still deliver events before the answer is filled in.
 */
#include "platform/pc/mouse.h"

#include <algorithm>
#include <utility>

#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"

namespace pc {

// The handler is installed even without a mouse; int33 then gives the answers of a missing driver.
MouseDriver::MouseDriver(Machine& machine, bool present) : machine_(machine), present_(present) {
  FarPtr where = machine_.interrupts().next_rom_address();
  handler_ = machine_.interrupts().install(where, [this](Regs& r) { int33(r); });
  machine_.interrupts().set_vector(bios::kMouseInterrupt, where);
}

void MouseDriver::reset() {
  min_x_ = 0;
  max_x_ = kWidth - 1;
  min_y_ = 0;
  max_y_ = kHeight - 1;
  hide_counter_ = -1;
  for (auto& c : counts_) c = ButtonCounts{};
  // The ranges must be wide again by now, because this clamps: an old limit of 100 would hold x at
  // 100 instead of 320.
  set_position(kWidth / 2, kHeight / 2);
  ++change_stamp_;
}

void MouseDriver::set_position(int x, int y) {
  x = std::clamp(x, min_x_, max_x_);
  y = std::clamp(y, min_y_, max_y_);
  if (x != x_ || y != y_) ++change_stamp_;
  x_ = x;
  y_ = y;
}

void MouseDriver::host_move(int x, int y) {
  uint64_t before = change_stamp_;
  set_position(x, y);
  // A push against the edge is no event: at x 639 with the full range, a move to 700 clamps back
  // to 639 and leaves the stamp alone.
  if (change_stamp_ != before) ++host_events_;
}

void MouseDriver::host_button(int button, bool down) {
  // A repeated report of the same state is dropped, so the counters see real transitions only.
  if (button < 0 || button > 1 || down_[button] == down) return;
  down_[button] = down;
  ++host_events_;
  ButtonCounts& c = counts_[button];
  // The counters stop at their top rather than wrap back to "nothing happened".
  if (down) {
    if (c.presses < 0xFFFF) ++c.presses;
    c.press_x = x_;
    c.press_y = y_;
  } else {
    if (c.releases < 0xFFFF) ++c.releases;
    c.release_x = x_;
    c.release_y = y_;
  }
}

uint16_t MouseDriver::button_bits() const { return uint16_t((down_[0] ? 1 : 0) | (down_[1] ? 2 : 0)); }

void MouseDriver::button_information(Regs& r, bool presses) {
  int button = r.bx;
  if (button > 1) {
    machine_.idle(IdleKind::mouse_poll);  // a third button never has anything new
    r.ax = button_bits();
    r.bx = 0;
    return;
  }
  ButtonCounts& c = counts_[button];
  // A reference, so a click delivered during the idle point below is already in the count
  // returned.
  uint16_t& count = presses ? c.presses : c.releases;
  if (count == 0) machine_.idle(IdleKind::mouse_poll);
  r.ax = button_bits();
  r.bx = std::exchange(count, 0);
  r.cx = uint16_t(presses ? c.press_x : c.release_x);
  r.dx = uint16_t(presses ? c.press_y : c.release_y);
}

void MouseDriver::int33(Regs& r) {
  if (!present_) {
    if (r.ax == 0) r.bx = 0;
    return;
  }
  switch (r.ax) {
    case bios::mouse::kReset:
      reset();
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case bios::mouse::kShowPointer:
      // Hides nest: two hides from 0 leave -2, and two shows are needed to bring the pointer back.
      // Extra shows at 0 do not add up, and the stamp moves only on the step into 0.
      if (hide_counter_ < 0 && ++hide_counter_ == 0) ++change_stamp_;
      break;
    case bios::mouse::kHidePointer:
      // The driver keeps the counter in 16 bits; stop there instead of overflowing.
      if (hide_counter_ > -32768 && hide_counter_-- == 0) ++change_stamp_;
      break;
    case bios::mouse::kReadPosition:
      machine_.idle(IdleKind::mouse_poll);
      r.bx = button_bits();
      r.cx = uint16_t(x_);
      r.dx = uint16_t(y_);
      break;
    case bios::mouse::kSetPosition:
      // The registers are read as signed, so FFFFh is -1 and clamps to the low limit, not the high
      // one.
      set_position(int16_t(r.cx), int16_t(r.dx));
      break;
    case bios::mouse::kPressInformation:
      button_information(r, true);
      break;
    case bios::mouse::kReleaseInformation:
      button_information(r, false);
      break;
    case bios::mouse::kHorizontalLimits:
    case bios::mouse::kVerticalLimits: {
      int lo = int16_t(r.cx), hi = int16_t(r.dx);
      // Limits given in reverse are accepted: 500 and 100 become 100..500.
      if (lo > hi) std::swap(lo, hi);
      int limit = r.ax == bios::mouse::kHorizontalLimits ? kWidth - 1 : kHeight - 1;
      lo = std::clamp(lo, 0, limit);
      hi = std::clamp(hi, 0, limit);
      if (r.ax == bios::mouse::kHorizontalLimits) {
        min_x_ = lo;
        max_x_ = hi;
      } else {
        min_y_ = lo;
        max_y_ = hi;
      }
      // Pulls a pointer that is now outside the new range back to its edge.
      set_position(x_, y_);
      break;
    }
    default:
      break;
  }
}

}  // namespace pc
