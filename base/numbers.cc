#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/dos/error.h"

namespace base {

std::string shortest_number(Number value) {
  if (value == 0) return "0";  // also -0
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (result.ec != std::errc{}) return "0";
  return std::string(buf, result.ptr);
}

std::string number_text(Number value) {
  std::string digits = shortest_number(value);
  if (digits.front() == '-') return digits;
  return " " + digits;
}

std::string console_number(Number value) { return number_text(value) + " "; }

Number numeric_value(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t sign_at = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digits_at = i;
  auto is_digit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  bool any_digit = false;
  while (is_digit(i)) ++i, any_digit = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (is_digit(i)) ++i, any_digit = true;
  }
  if (!any_digit) return 0;
  // from_chars takes no '+' and rounds correctly; the double is rounded to single once more.
  double value = 0;
  auto result = std::from_chars(text.data() + digits_at, text.data() + i, value, std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) throw dos::Error(dos::Err::overflow);
  if (text[sign_at] == '-') value = -value;
  if (std::fabs(value) > double(std::numeric_limits<Number>::max())) throw dos::Error(dos::Err::overflow);
  return Number(value);
}

bool is_number_text(std::string_view text) {
  size_t i = 0, end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
  bool any_digit = false, point = false;
  for (; i < end; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      any_digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return any_digit;
}

int round_half_even(Number value) {
  constexpr Number kLimit = Number(1 << 30);
  if (std::isnan(value)) throw dos::Error(dos::Err::illegal_function_call);
  if (value >= kLimit) return 1 << 30;
  if (value <= -kLimit) return -(1 << 30);
  Number whole = std::floor(value);
  Number rest = value - whole;
  int n = int(whole);
  if (rest > 0.5f || (rest == 0.5f && n % 2 != 0)) ++n;
  return n;
}

}  // namespace base
