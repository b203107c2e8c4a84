#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "cgaemu/resident.h"
#include "platform/dos/program.h"

namespace cgaemu {

// The installer: reads the switches, finds out what the display hardware is, installs the
// resident part once (this instance then stays with its memory block) and asks it to change
// modes, or detaches it again.
class CgaEmu : public dos::Program {
 public:
  explicit CgaEmu(const dos::ProgramStart& start);
  int run() override;

 private:
  bool scan_switches();
  bool detect(Hardware& found);
  void mode_request(bool located, uint8_t hardware_bits);
  void uninstall();
  pc::Regs query();
  uint8_t exchange(uint32_t address, uint8_t value);
  void configure(uint8_t value);
  void usage(bool from_heading);
  void say(std::string_view text);

  dos::Kernel& dos_;
  pc::Machine& machine_;
  std::string tail_;
  bool mono_ = false, cga_ = false, emulation_ = false, hercules_cga_ = false, uninstall_ = false;
  std::unique_ptr<Resident> resident_;
};

void register_program(dos::ProgramTable& programs);

}  // namespace cgaemu
