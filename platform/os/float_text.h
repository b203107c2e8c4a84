#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Exact conversions between decimal (and hexadecimal) texts and binary floating point, rounded
// to nearest with ties to even as a correct C library rounds. The web build's C library does
// them in long double, whose software arithmetic is a sizeable part of the page's code; these
// work on plain big integers and give the same values.
namespace os {

// Reads a number as strtod does from the start of text (without its leading white space):
// an optional sign, then decimal digits with an optional point and exponent, "0x" hexadecimal
// digits with an optional point and binary exponent, "inf", "infinity" or "nan" with an
// optional "(chars)" in any case. Returns how many characters it read, 0 (and value 0) when
// the text begins with no number. Beyond the largest double the value is an infinity.
size_t read_double(std::string_view text, double& value);

// digits (decimal, nothing else) times ten to the power exponent, rounded to the nearest
// float as strtof does; an infinity beyond the largest float.
float nearest_float(std::string_view digits, int exponent);

// The exact value of a finite, nonzero float's magnitude: the decimal digits, without leading
// or trailing zeros, times ten to the power exponent.
std::string exact_digits(float value, int& exponent);

}  // namespace os
