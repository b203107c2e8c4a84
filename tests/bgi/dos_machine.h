#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/dos/kernel.h"
#include "platform/dos/program.h"
#include "platform/pc/address.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/machine.h"
#include "tests/support/machine_fixture.h"

// A real machine and DOS kernel with drive C: over a fresh temporary folder, removed at the end.
struct DosMachine : support::MachineFixture {
  explicit DosMachine(pc::MachineKind kind = pc::MachineKind::cga)
      : MachineFixture("tolva-bgi-", support::virtual_config(kind)) {
    dos.set_current_drive('C');
  }

  void write_file(const std::string& relative, std::string_view bytes) { write_host(relative, bytes); }
  void install_driver() {
    write_file("TOLVACGA/CGA.BGI",
               os::read_host_file(std::filesystem::path(TOLVA_SOURCE_DIR) / "install/TOLVACGA/CGA.BGI"));
  }

  uint8_t screen_byte(uint16_t offset, uint16_t segment = pc::kCgaSegment) {
    return machine.memory().read8(pc::linear(segment, offset));
  }
  // One row of the 80x25 text screen, trailing blanks dropped.
  std::string text_row(int row, uint16_t segment = pc::kCgaSegment) {
    return support::text_row(machine, row, segment);
  }
  int pixel(int x, int y) {
    return (screen_byte(uint16_t(pc::cga::pixel_offset(x, y))) & pc::cga::pixel_mask(x)) ? 1 : 0;
  }
};
