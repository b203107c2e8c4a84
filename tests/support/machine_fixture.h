#pragma once
// A real machine, program table and DOS kernel with drive C: over a fresh temporary folder that
// is removed at the end. Module fixtures build on it and add their own host and files.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/kernel.h"
#include "platform/dos/program.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/address.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"

namespace support {

// One row of the 80x25 text screen at `segment`, trailing blanks dropped.
inline std::string text_row(pc::Machine& machine, int row, uint16_t segment = pc::kCgaSegment) {
  std::string s;
  for (int col = 0; col < 80; ++col)
    s += char(machine.memory().read8(pc::linear(segment, uint16_t((row * 80 + col) * 2))));
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// A machine of `kind` on a virtual clock that starts at midnight.
inline pc::MachineConfig virtual_config(pc::MachineKind kind) {
  pc::MachineConfig c;
  c.kind = kind;
  c.virtual_clock = true;
  c.start_time_of_day_us = 0;
  return c;
}

// A video BIOS call (int 10h) with the registers a caller sets up.
inline pc::Regs int10(pc::Machine& machine, uint8_t ah, uint8_t al = 0, uint16_t bx = 0, uint16_t cx = 0,
                      uint16_t dx = 0) {
  pc::Regs r;
  r.set_ah(ah);
  r.set_al(al);
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  machine.int86(pc::bios::kVideoInterrupt, r);
  return r;
}

// `outside` is a second folder on no drive, for what the machine writes to the host (the
// printer file) and what a test must keep out of drive C:'s listings.
// A built-in program whose body is a function of its start data.
class LambdaProgram : public dos::Program {
 public:
  using Body = std::function<int(const dos::ProgramStart&)>;
  LambdaProgram(const dos::ProgramStart& start, Body body) : start_(start), body_(std::move(body)) {}
  int run() override { return body_(start_); }

 private:
  dos::ProgramStart start_;
  Body body_;
};

inline void add_program(dos::ProgramTable& table, const std::string& name, LambdaProgram::Body body) {
  table.add(name,
            [body](const dos::ProgramStart& start) { return std::make_unique<LambdaProgram>(start, body); });
}

class MachineFixture {
 public:
  using Config = std::function<pc::MachineConfig(const std::filesystem::path& outside)>;
  MachineFixture(const char* prefix, const Config& config)
      : drive_(prefix),
        outside_dir_("o"),
        root(drive_.path()),
        outside(outside_dir_.path()),
        machine(config(outside)),
        dos(machine, programs) {
    dos.map_drive('C', root);
  }
  MachineFixture(const char* prefix, const pc::MachineConfig& config)
      : MachineFixture(prefix, [&](const std::filesystem::path&) { return config; }) {}
  // A fixture whose host lives in it clears the machine's host in its own destructor.
  ~MachineFixture() { machine.set_host(nullptr); }
  MachineFixture(const MachineFixture&) = delete;
  MachineFixture& operator=(const MachineFixture&) = delete;

  // Host files under drive C:'s folder.
  void write_host(std::string_view relative, std::string_view bytes) const {
    os::write_host_file(root / std::filesystem::path(relative), bytes);
  }
  std::string read_host(std::string_view relative) const {
    return os::read_host_file(root / std::filesystem::path(relative));
  }

 private:
  os::TempDir drive_;
  os::TempDir outside_dir_;

 public:
  std::filesystem::path root;
  std::filesystem::path outside;
  pc::Machine machine;
  dos::ProgramTable programs;
  dos::Kernel dos;
};

}  // namespace support
