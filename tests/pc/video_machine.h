/*
 * Drives a machine's display through BIOS interrupt 10h, as a DOS program would, and reaches the
 * CGA segment's memory directly, so a test can set up one side and check the other.
 */
#pragma once
#include <cstdint>

#include "platform/pc/address.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"
#include "tests/pc/devices_host.h"
#include "tests/support/machine_fixture.h"

namespace pc::testing {

inline MachineConfig video_machine_config(MachineKind kind) {
  MachineConfig c = virtual_machine();
  c.kind = kind;
  return c;
}

// A powered-on machine with a virtual clock and a recording host, for the display tests.
struct VideoMachine {
  // Declared before the machine, so it is built first and destroyed last: the machine is given its
  // address.
  TestHost host;
  Machine machine;
  explicit VideoMachine(MachineKind kind = MachineKind::cga) : machine(video_machine_config(kind)) {
    machine.set_host(&host);
  }

  Regs int10(uint8_t ah, uint8_t al = 0, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return support::int10(machine, ah, al, bx, cx, dx);
  }
  void set_mode(uint8_t mode) { int10(0x00, mode); }
  void set_cursor(uint8_t row, uint8_t column, uint8_t page = 0) {
    // BH takes the page, DH the row and DL the column: row 2, column 5 gives DX = 0x0205.
    int10(0x02, 0, uint16_t(page << 8), 0, uint16_t((row << 8) | column));
  }
  // The offset is cut to 16 bits, so 0x10000 reads offset 0.
  uint8_t cga_byte(uint32_t offset) { return machine.memory().read8(linear(kCgaSegment, uint16_t(offset))); }
  void set_cga_byte(uint32_t offset, uint8_t v) {
    machine.memory().write8(linear(kCgaSegment, uint16_t(offset)), v);
  }
  uint16_t cga_word(uint32_t offset) {
    return machine.memory().read16(linear(kCgaSegment, uint16_t(offset)));
  }
};

}  // namespace pc::testing
