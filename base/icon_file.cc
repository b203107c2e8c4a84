/*
 * Turns the 0-based IconBits into the 1-based Icon, has it made into text, and hands the finished
 * text to write_whole_file under the icon folder.
 */
#include "base/icon_file.h"

#include <algorithm>

#include "base/icon_format.h"
#include "base/whole_file.h"

namespace base {

int IconBits::lit() const { return int(std::count(white.begin(), white.end(), true)); }

std::string icon_file_text(const IconBits& bits) {
  Icon icon;
  // Both indices shift by one: bit (49, 19) becomes pixel (50, 20).
  for (int c = 0; c < IconBits::kColumns; ++c)
    for (int r = 0; r < IconBits::kRows; ++r) icon.set(c + 1, r + 1, bits.at(c, r));
  return icon_file_text(icon);
}

void write_icon_file(dos::Kernel& dos, std::string_view icon_name, const IconBits& icon) {
  write_whole_file(dos, std::string(kIconFolder) + std::string(icon_name), icon_file_text(icon));
}

}  // namespace base
