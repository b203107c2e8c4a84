#pragma once
#include <string>
#include <string_view>

namespace base {

// Numbers held by the programs are single precision: the records, lists and screens hold
// values of seven significant digits, and sums and positions round as such values do.
using Number = float;

// Console number format: sign position (blank or "-"), digits, one trailing blank: " 5 ", "-3 ".
// Used for numbers printed on the screen and written by a plain line.
std::string console_number(Number value);

// Number text: the sign position and the digits, without the trailing blank: " 12", "-3".
std::string number_text(Number value);

// Shortest decimal form without blanks, as a quoted-field line writes numbers: "30", "45.5".
std::string shortest_number(Number value);

// Numeric value of a text: the number it begins with after leading blanks (digits with an
// optional sign and decimal point), 0 when it does not begin with one. "7up" is 7.
// A number too large for a single-precision value is an overflow (error 6).
Number numeric_value(std::string_view text);

// True when the whole text, blanks at either end aside, is a number: digits with an optional
// sign and decimal point (" 3", "-1", "2.5"). "7up", "." and "" are not.
bool is_number_text(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values beyond +-2^30 are clamped there, which is far outside every screen and table.
int round_half_even(Number value);

}  // namespace base
