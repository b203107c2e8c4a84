#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/dos/kernel.h"
#include "platform/dos/program.h"
#include "platform/pc/address.h"
#include "platform/pc/machine.h"

// A real machine and DOS kernel with drive C: over a fresh temporary folder, removed at the end.
struct DosMachine {
  explicit DosMachine(pc::MachineKind kind = pc::MachineKind::cga)
      : root(make_root()), machine(config(kind)), dos(machine, programs) {
    dos.map_drive('C', root);
    dos.set_current_drive('C');
  }
  ~DosMachine() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  static std::filesystem::path make_root() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolva-bgi-XXXXXX").string();
    return mkdtemp(pattern.data());
  }
  static pc::MachineConfig config(pc::MachineKind kind) {
    pc::MachineConfig c;
    c.kind = kind;
    c.virtual_clock = true;
    c.start_time_of_day_us = 0;
    return c;
  }

  void write_file(const std::string& relative, std::string_view bytes) {
    std::filesystem::path p = root / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void install_driver() {
    std::ifstream in(std::string(TOLVA_SOURCE_DIR) + "/install/TOLVACGA/CGA.BGI", std::ios::binary);
    write_file("TOLVACGA/CGA.BGI", std::string(std::istreambuf_iterator<char>(in), {}));
  }

  uint8_t screen_byte(uint16_t offset, uint16_t segment = pc::kCgaSegment) {
    return machine.memory().read8(pc::linear(segment, offset));
  }
  // One row of the 80x25 text screen, trailing blanks dropped.
  std::string text_row(int row, uint16_t segment = pc::kCgaSegment) {
    std::string s;
    for (int col = 0; col < 80; ++col) s += char(screen_byte(uint16_t((row * 80 + col) * 2), segment));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  int pixel(int x, int y) {
    return (screen_byte(uint16_t(0x2000 * (y % 2) + 80 * (y / 2) + x / 8)) >> (7 - x % 8)) & 1;
  }

  std::filesystem::path root;
  pc::Machine machine;
  dos::ProgramTable programs;
  dos::Kernel dos;
};
