// CLS, PAUSE and VER.
#include "platform/command/internal_commands.h"
#include "platform/command/messages.h"
#include "platform/dos/kernel.h"

namespace command {

void cls_command(Console& console, std::string_view) {
  // Output that goes elsewhere gets the terminal's own clear code, as DOS writes it.
  if (!console.dos().is_console(dos::kStdout)) {
    console.print("\x1b[2J");
    return;
  }
  console.clear_screen();
}

// The key comes from the keyboard BIOS, so redirected standard input does not answer the prompt.
// The line end is printed once the key has come.
void pause_command(Console& console, std::string_view) {
  console.print(msg::kPressAnyKey);
  console.wait_for_key();
  console.print("\r\n");
}

void ver_command(Console& console, std::string_view) {
  console.print("\r\n");
  console.print_line(msg::kVersion);
}

}  // namespace command
