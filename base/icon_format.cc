/*
 * Converts an Icon to and from text, both ways column by column. Writing gives one fixed layout;
 * reading accepts looser separators and checks each field before it sets a pixel.
 */
#include "base/icon_format.h"

#include <exception>

#include "base/numbers.h"

namespace base {

std::string icon_file_text(const Icon& icon) {
  std::string out;
  // A column takes 20 digits, 19 commas and CR LF, 41 bytes; 50 columns make 2050, within the 2100
  // reserved.
  out.reserve(size_t(Icon::kPixels) * 2 + Icon::kColumns * 2);
  for (int c = 1; c <= Icon::kColumns; ++c) {
    for (int r = 1; r <= Icon::kRows; ++r) {
      if (r > 1) out += ',';
      out += icon.white(c, r) ? '1' : '0';
    }
    out += "\r\n";
  }
  return out;
}

std::optional<Icon> icon_of_file_text(std::string_view text) {
  constexpr std::string_view kSeparators = ", \t\r\n";
  constexpr char kCtrlZ = 0x1A;
  if (const size_t end = text.find(kCtrlZ); end != std::string_view::npos) text = text.substr(0, end);
  Icon icon;
  size_t pos = 0;
  for (int k = 0; k < Icon::kPixels; ++k) {
    // A run of separators counts as one, so "1,,0" is two fields.
    const size_t start = text.find_first_not_of(kSeparators, pos);
    if (start == std::string_view::npos) return std::nullopt;
    pos = text.find_first_of(kSeparators, start);
    const std::string_view field =
        text.substr(start, pos == std::string_view::npos ? text.npos : pos - start);
    // Needed before numeric_value, which would read "7up" as 7.
    if (!is_number_text(field)) return std::nullopt;
    Number value;
    try {
      value = numeric_value(field);
    } catch (const std::exception&) {
      return std::nullopt;  // too large for a number at all
    }
    if (value < 0 || value > 255) return std::nullopt;
    // k = 20 is column 2, row 1; 0.5 rounds to 0, black.
    icon.set(k / Icon::kRows + 1, k % Icon::kRows + 1, round_half_even(value) != 0);
  }
  return icon;
}

}  // namespace base
