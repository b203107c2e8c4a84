#pragma once
#include <cstdint>
#include <string_view>

#include "platform/dos/program.h"

namespace dos {
class Error;
class Kernel;
}  // namespace dos

namespace iconscan {

// The icon catalogue builder: lists the icon files of \tolvacga\icons in icons.dat beside them,
// one name a line, for the record editor to offer. No screen of its own; a catalogue that
// cannot be written is reported on standard output and the error's number is the exit code.
class IconScan : public dos::Program {
 public:
  explicit IconScan(const dos::ProgramStart& start) : dos_(start.dos) {}
  int run() override;

  static constexpr std::string_view kCatalogue = "\\tolvaCGA\\icons\\icons.dat";
  static constexpr std::string_view kPattern = "\\tolvaCGA\\icons\\*.CGA";
  // Read-only, hidden, system, volume, directory and archive: whatever matches is listed.
  static constexpr uint8_t kAllAttributes = 63;

 private:
  void write_catalogue();
  void report(const dos::Error& failure);

  dos::Kernel& dos_;
};

void register_program(dos::ProgramTable& programs);

}  // namespace iconscan
