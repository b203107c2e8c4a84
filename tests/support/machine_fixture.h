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
#include "platform/pc/address.h"
#include "platform/pc/machine.h"
#include "tests/support/temp_drive.h"

namespace support {

// One row of the 80x25 text screen at `segment`, trailing blanks dropped.
inline std::string text_row(pc::Machine& machine, int row, uint16_t segment = pc::kCgaSegment) {
  std::string s;
  for (int col = 0; col < 80; ++col)
    s += char(machine.memory().read8(pc::linear(segment, uint16_t((row * 80 + col) * 2))));
  return s.substr(0, s.find_last_not_of(' ') + 1);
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
    write_host_file(root / std::filesystem::path(relative), bytes);
  }
  std::string read_host(std::string_view relative) const {
    return read_host_file(root / std::filesystem::path(relative));
  }

 private:
  TempDir drive_;
  TempDir outside_dir_;

 public:
  std::filesystem::path root;
  std::filesystem::path outside;
  pc::Machine machine;
  dos::ProgramTable programs;
  dos::Kernel dos;
};

}  // namespace support
