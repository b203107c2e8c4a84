#pragma once
#include <array>
#include <string>
#include <string_view>

#include "base/field_reader.h"
#include "base/numbers.h"

namespace dos {
class Kernel;
}

namespace screenbuild {

// An icon: 50 columns by 20 rows of numbers, stored in its file column by column from the top
// left. A number is a colour: rounded halves to even, 0 is black and anything else white.
class IconPixels {
 public:
  static constexpr int kColumns = 50;
  static constexpr int kRows = 20;
  static constexpr int kNumbers = kColumns * kRows;

  // Column 1..50, row 1..20.
  base::Number& at(int column, int row) { return numbers_.at(index(column, row)); }
  base::Number at(int column, int row) const { return numbers_.at(index(column, row)); }
  // Number k of the file (from 0).
  base::Number& number(int k) { return numbers_.at(size_t(k)); }

 private:
  static size_t index(int column, int row) { return size_t((column - 1) * kRows + (row - 1)); }
  std::array<base::Number, kNumbers> numbers_{};
};

// Where icon files live; the icon name carries its extension.
inline constexpr std::string_view kIconFolder = "\\tolvacga\\icons\\";

// Reads the 1000 numbers by the field reading rule into `pixels`. A file with fewer fails with
// error 62; what follows the 1000th number is never read.
void parse_icon_file(base::FieldReader& in, IconPixels& pixels);
// Opens \tolvacga\icons\ + icon name, reads it into `pixels` and closes it.
void read_icon_file(dos::Kernel& dos, std::string_view icon_name, IconPixels& pixels);

}  // namespace screenbuild
