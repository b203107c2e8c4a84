#pragma once
#include <string>
#include <vector>

#include "platform/pc/utf8.h"

namespace pc {
class Machine;
}

namespace headless {

constexpr int kTextRows = 25;

// What the active adapter shows as characters, one string of code points a row. In a text mode
// the characters are its cells' codes; in a graphics mode every 8x8 cell is matched against the
// CGA glyph ROM (also inverted, for text drawn in reverse), a blank cell is a space and a cell
// that is no glyph, or a layout without 8x8 cells, is '?'.
std::vector<std::u32string> screen_text(pc::Machine& machine);

using pc::from_utf8;
using pc::to_utf8;

// The raw display memory of the active adapter: the page shown in graphics (16 KiB on the
// CGA), the visible text page (characters and attributes) in a text mode.
std::string display_memory(pc::Machine& machine);

}  // namespace headless
