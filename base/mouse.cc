/*
 * Sends each request to the mouse driver as one interrupt through call, whose returned registers
 * hold the answer. Nothing is remembered here between calls; the press counts are the driver's.
 */
#include "base/mouse.h"

#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"

namespace base {

namespace {

namespace mouse = pc::bios::mouse;
constexpr uint16_t kLeftButton = 0;
constexpr uint16_t kRightButton = 1;

pc::Regs call(pc::Machine& machine, uint16_t function, uint16_t bx = 0) {
  pc::Regs r;
  r.ax = function;
  r.bx = bx;
  machine.int86(pc::bios::kMouseInterrupt, r);
  return r;
}

}  // namespace

bool Mouse::reset() {
  // The driver answers with its number of buttons; nobody answers with 0.
  return call(machine_, mouse::kReset).bx != 0;
}

void Mouse::show() { call(machine_, mouse::kShowPointer); }

void Mouse::hide() { call(machine_, mouse::kHidePointer); }

Mouse::Status Mouse::status() {
  const pc::Regs r = call(machine_, mouse::kReadPosition);
  // The casts keep the sign: 0xFFFF in CX is -1, not 65535. Bit 0 of BX is the left button.
  return {{int16_t(r.cx), int16_t(r.dx)}, (r.bx & 1) != 0};
}

Mouse::Presses Mouse::left_presses() {
  const pc::Regs left = call(machine_, mouse::kPressInformation, kLeftButton);
  // Its answer is dropped; the left button's is already held in its own registers.
  call(machine_, mouse::kPressInformation, kRightButton);
  return {left.bx, {int16_t(left.cx), int16_t(left.dx)}};
}

}  // namespace base
