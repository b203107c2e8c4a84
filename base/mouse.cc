#include "base/mouse.h"

#include "platform/pc/machine.h"
#include "platform/pc/regs.h"

namespace base {

namespace {

constexpr uint8_t kMouseInt = 0x33;
enum Function : uint16_t { kReset = 0, kShow = 1, kHide = 2, kStatus = 3, kPressInfo = 5 };
constexpr uint16_t kLeftButton = 0;
constexpr uint16_t kRightButton = 1;

pc::Regs call(pc::Machine& machine, uint16_t function, uint16_t bx = 0) {
  pc::Regs r;
  r.ax = function;
  r.bx = bx;
  machine.int86(kMouseInt, r);
  return r;
}

}  // namespace

bool Mouse::reset() {
  // The driver answers with its number of buttons; nobody answers with 0.
  return call(machine_, kReset).bx != 0;
}

void Mouse::show() { call(machine_, kShow); }

void Mouse::hide() { call(machine_, kHide); }

Mouse::Status Mouse::status() {
  const pc::Regs r = call(machine_, kStatus);
  return {{int16_t(r.cx), int16_t(r.dx)}, (r.bx & 1) != 0};
}

Mouse::Presses Mouse::left_presses() {
  const pc::Regs left = call(machine_, kPressInfo, kLeftButton);
  call(machine_, kPressInfo, kRightButton);
  return {left.bx, {int16_t(left.cx), int16_t(left.dx)}};
}

}  // namespace base
