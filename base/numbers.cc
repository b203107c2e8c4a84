#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/dos/error.h"
#include "platform/os/float_text.h"

// Some C++ libraries (the web build's among them) have no floating-point to_chars/from_chars;
// there os's exact conversions give the same texts. TOLVA_PORTABLE_NUMBERS forces that path, so that
// it can be tested where both exist.
#if !defined(__cpp_lib_to_chars) || defined(TOLVA_PORTABLE_NUMBERS)
#define TOLVA_NUMBERS_OF_OUR_OWN 1
#endif

namespace base {

namespace {

#ifdef TOLVA_NUMBERS_OF_OUR_OWN
// The fewest significant digits that read back as the same single-precision value, written
// without an exponent: the exact value rounded (halves to even) to one digit, two, and so on,
// which among the shortest digit strings is the one nearest the value, as to_chars chooses.
std::string shortest_fixed(Number value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  int exponent = 0;
  const std::string exact = os::exact_digits(value, exponent);
  // exact's first digit stands for 10^first.
  const int first = exponent + int(exact.size()) - 1;
  std::string mantissa = exact;
  int top = first;
  for (size_t n = 1; n < exact.size(); ++n) {
    std::string digits = exact.substr(0, n);
    int digits_top = first;
    const char next = exact[n];
    // exact has no trailing zeros: a 5 with more after it is above the half.
    const bool up = next > '5' || (next == '5' && (exact.size() > n + 1 || (digits.back() - '0') % 2 != 0));
    if (up) {
      size_t k = n;
      while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
      if (k == 0) {
        digits = "1" + std::string(n - 1, '0');
        ++digits_top;
      } else {
        ++digits[k - 1];
      }
    }
    if (os::nearest_float(digits, digits_top - int(n - 1)) == std::fabs(value)) {
      mantissa = digits;
      top = digits_top;
      break;
    }
  }
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  const int point = top + 1;  // digits before the decimal point
  std::string out = std::signbit(value) ? "-" : "";
  if (point <= 0) {
    out += "0." + std::string(size_t(-point), '0') + mantissa;
  } else if (size_t(point) >= mantissa.size()) {
    // A whole number (no float with a fraction has one nearer than its neighbours): of the
    // texts of that length, the exact value is nearest.
    out += exact + std::string(size_t(std::max(exponent, 0)), '0');
  } else {
    out += mantissa.substr(0, size_t(point)) + "." + mantissa.substr(size_t(point));
  }
  return out;
}

// Reads digits with an optional decimal point (nothing else reaches here); false when the
// value is beyond a double.
bool read_fixed(std::string_view digits, double& value) {
  os::read_double(digits, value);
  return !std::isinf(value);
}
#else
std::string shortest_fixed(Number value) {
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (result.ec != std::errc{}) return "0";
  return std::string(buf, result.ptr);
}

bool read_fixed(std::string_view digits, double& value) {
  auto result =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  return result.ec != std::errc::result_out_of_range;
}
#endif

}  // namespace

std::string shortest_number(Number value) {
  if (value == 0) return "0";  // also -0
  return shortest_fixed(value);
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
  // Read without the sign and rounded correctly; the double is rounded to single once more.
  // A whole number of a few digits, which is what icon files are made of, is exact as it stands.
  double value = 0;
  const std::string_view digits = text.substr(digits_at, i - digits_at);
  if (digits.size() <= 9 && digits.find('.') == std::string_view::npos) {
    int64_t whole = 0;
    for (char c : digits) whole = whole * 10 + (c - '0');
    value = double(whole);
  } else if (!read_fixed(digits, value)) {
    throw dos::Error(dos::Err::overflow);
  }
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
  // Coordinates and colours are mostly whole already.
  if (int n = int(value); Number(n) == value) return n;
  Number whole = std::floor(value);
  Number rest = value - whole;
  int n = int(whole);
  if (rest > 0.5f || (rest == 0.5f && n % 2 != 0)) ++n;
  return n;
}

}  // namespace base
