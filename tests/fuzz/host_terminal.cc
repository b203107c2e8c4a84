// A host program's output to the terminal on the text screen: whatever the bytes, fed whole
// and then again in pieces whose size the first byte picks, the screen is 80x25 cells of
// code page 437 with their attributes, the cursor on it, and the terminal still answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#ifdef TOLVA_HAVE_VTERM
#include "platform/host/terminal_screen.h"
#include "platform/pc/bda.h"
#include "platform/pc/machine.h"
#endif

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef TOLVA_HAVE_VTERM
  if (size == 0) return 0;
  static pc::Machine machine([] {
    pc::MachineConfig c;
    c.virtual_clock = true;
    c.start_time_of_day_us = 0;
    c.printer.file = "/dev/null";
    return c;
  }());
  const size_t piece = size_t(data[0] % 16) + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  for (int pass = 0; pass < 2; ++pass) {
    host::TerminalScreen screen(machine);
    if (pass == 0) {
      screen.feed(bytes);
    } else {
      for (size_t at = 0; at < bytes.size(); at += piece) screen.feed(bytes.substr(at, piece));
    }
    screen.present();
    check(machine.bda().cursor_row(0) < host::TerminalScreen::kRows);
    check(machine.bda().cursor_column(0) < host::TerminalScreen::kColumns);
    // Whatever state the bytes left it in, a reset and a word still show.
    screen.feed(
        "\x18\x1b\\\x1b"
        "c\x1b[Hok");
    screen.present();
    check(machine.memory().read8(pc::linear(pc::kCgaSegment, 0)) == 'o');
    check(machine.memory().read8(pc::linear(pc::kCgaSegment, 2)) == 'k');
    screen.to_program().clear();
  }
#else
  (void)data;
  (void)size;
#endif
  return 0;
}
