#include "base/icon_file.h"

#include <algorithm>

#include "base/whole_file.h"

namespace base {

int IconBits::lit() const { return int(std::count(white.begin(), white.end(), true)); }

std::string icon_file_text(const IconBits& icon) {
  std::string out;
  out.reserve(size_t(IconBits::kColumns) * (IconBits::kRows * 2 + 1));
  for (int c = 0; c < IconBits::kColumns; ++c) {
    for (int r = 0; r < IconBits::kRows; ++r) {
      if (r) out += ',';
      out += icon.at(c, r) ? '1' : '0';
    }
    out += "\r\n";
  }
  return out;
}

void write_icon_file(dos::Kernel& dos, std::string_view icon_name, const IconBits& icon) {
  write_whole_file(dos, std::string(kIconFolder) + std::string(icon_name), icon_file_text(icon));
}

}  // namespace base
