#pragma once
#include <cstdint>

namespace pc {
class Machine;
}

namespace bgi {

enum class DisplayKind {
  cga_compatible,  // the mode took and screen memory at B800 answers
  monochrome,      // a monochrome adapter: the CGA modes cannot be set on it
  none,            // nothing that shows the mode
};

// Finds out what the display is the way a PC program does: asks the video BIOS for
// `bios_mode`, reads the mode back and tries screen memory at B800:0000. On success the display
// is left in that mode; otherwise the mode the display was in is kept.
DisplayKind switch_display(pc::Machine& machine, uint8_t bios_mode);

}  // namespace bgi
