#pragma once
#include <array>
#include <string>
#include <string_view>

namespace dos {
class Kernel;
}

namespace base {

// A two-colour icon as the icon files hold it: 50 columns by 20 rows, true for white.
struct IconBits {
  static constexpr int kColumns = 50;
  static constexpr int kRows = 20;
  std::array<bool, kColumns * kRows> white{};

  // Column 0..49, row 0..19.
  bool at(int column, int row) const { return white[size_t(column * kRows + row)]; }
  void set(int column, int row, bool on) { white[size_t(column * kRows + row)] = on; }
  int lit() const;
  friend bool operator==(const IconBits&, const IconBits&) = default;
};

// Where icon files live.
inline constexpr std::string_view kIconFolder = "\\TOLVACGA\\ICONS\\";

// The bytes of an icon file, written by the one writer of base/icon_format.h.
std::string icon_file_text(const IconBits& icon);
// Creates or replaces \TOLVACGA\ICONS\ + icon name; the old file stays whole on a failure.
void write_icon_file(dos::Kernel& dos, std::string_view icon_name, const IconBits& icon);

}  // namespace base
