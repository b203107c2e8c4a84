#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/pc/address.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"
#include "platform/pc/video_adapter.h"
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

// A frontend's side of VideoAdapter::render_changes, checked at every frame against the whole
// picture: the two must be equal, and each row that differs from the frame before is flagged.
struct ChangedRows {
  Picture picture, whole, before;
  DrawnFrom from;
  std::vector<uint8_t> rows;

  ::testing::AssertionResult frame(const VideoAdapter& adapter, bool blink_on) {
    before = picture;
    adapter.render_changes(picture, from, blink_on, rows);
    adapter.render(whole, blink_on);
    if (picture.width != whole.width || picture.height != whole.height || rows.size() != size_t(whole.height))
      return ::testing::AssertionFailure()
             << "picture " << picture.width << "x" << picture.height << ", " << rows.size()
             << " rows flagged of " << whole.width << "x" << whole.height;
    const size_t w = size_t(whole.width);
    for (size_t y = 0; y < rows.size(); ++y) {
      if (!std::equal(whole.pixels.begin() + y * w, whole.pixels.begin() + (y + 1) * w,
                      picture.pixels.begin() + y * w))
        return ::testing::AssertionFailure() << "row " << y << " differs from the whole picture";
      if (before.pixels.size() == whole.pixels.size() && before.width == whole.width && !rows[y] &&
          !std::equal(whole.pixels.begin() + y * w, whole.pixels.begin() + (y + 1) * w,
                      before.pixels.begin() + y * w))
        return ::testing::AssertionFailure() << "row " << y << " changed unflagged";
    }
    return ::testing::AssertionSuccess();
  }
  // How many rows the last frame flagged.
  long flagged() const { return std::count(rows.begin(), rows.end(), 1); }
};

// The fuzzed sequences' numbers: the same every run.
struct Lcg {
  uint32_t seed;
  uint32_t operator()() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  }
};

}  // namespace pc::testing
