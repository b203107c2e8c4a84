// CLS, PAUSE and VER.
#include "platform/command/internal_commands.h"
#include "platform/command/messages.h"

namespace command {

void cls_command(Console& console, std::string_view) { console.clear_screen(); }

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
