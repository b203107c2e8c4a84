#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// An icon: 50 columns by 20 rows of black and white pixels, as the desktop shows it.
class Icon {
 public:
  static constexpr int kColumns = 50;
  static constexpr int kRows = 20;
  static constexpr int kPixels = kColumns * kRows;

  // Column 1..50, row 1..20.
  bool white(int column, int row) const { return pixels_.at(index(column, row)); }
  void set(int column, int row, bool white) { pixels_.at(index(column, row)) = white; }
  bool operator==(const Icon&) const = default;

 private:
  static size_t index(int column, int row) { return size_t((column - 1) * kRows + (row - 1)); }
  std::array<bool, kPixels> pixels_{};
};

// The text of an icon file as the installation's icons are written: one column a line from
// the left, its 20 pixels from the top as 0 (black) or 1 (white) separated by commas, CR LF.
std::string icon_file_text(const Icon& icon);

// The icon in an icon file's text: its first 1000 numbers, column by column, separated by
// commas, blanks or line ends (a Ctrl-Z ends the text); 0 is black, any value up to 255 that
// does not round to 0 is white. Nullopt when the text is no icon: fewer than 1000 numbers, or a
// field among them that is not a number from 0 to 255. What follows the 1000th is not looked at.
std::optional<Icon> icon_of_file_text(std::string_view text);

}  // namespace base
