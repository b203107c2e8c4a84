#include "platform/os/float_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace os {

namespace {

// An unsigned integer, 32 bits a limb, the lowest first, no high zero limbs, held in place:
// nothing here allocates (which on the page would make each function one that may yield).
// The largest number made is a hexadecimal text's denominator, below 2^4280 (read_double keeps
// 801 digits and round_scaled turns away values far outside the format), shifted for the
// quotient's 53 bits.
class Big {
 public:
  Big() = default;
  explicit Big(uint32_t value) { push_back(value); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint32_t& operator[](size_t i) { return limbs_[i]; }
  uint32_t operator[](size_t i) const { return limbs_[i]; }
  uint32_t back() const { return limbs_[size_ - 1]; }
  uint32_t* begin() { return limbs_; }
  uint32_t* end() { return limbs_ + size_; }
  void pop_back() { --size_; }
  void push_back(uint32_t limb) {
    if (size_ < kLimbs) limbs_[size_++] = limb;
  }
  // Limbs of zero put below the lowest.
  void shift_limbs(size_t count) {
    count = std::min(count, kLimbs - size_);
    std::memmove(limbs_ + count, limbs_, size_ * sizeof limbs_[0]);
    std::fill_n(limbs_, count, 0);
    size_ += count;
  }

 private:
  static constexpr size_t kLimbs = 160;
  uint32_t limbs_[kLimbs];
  size_t size_ = 0;
};

void trim(Big& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

void mul_add(Big& a, uint32_t m, uint32_t add) {
  uint64_t carry = add;
  for (uint32_t& limb : a) {
    carry += uint64_t(limb) * m;
    limb = uint32_t(carry);
    carry >>= 32;
  }
  if (carry) a.push_back(uint32_t(carry));
}

void shift_left(Big& a, int bits) {
  if (a.empty() || bits <= 0) return;
  const int limbs = bits / 32, rest = bits % 32;
  if (rest) {
    uint32_t carry = 0;
    for (uint32_t& limb : a) {
      const uint32_t next = limb >> (32 - rest);
      limb = (limb << rest) | carry;
      carry = next;
    }
    if (carry) a.push_back(carry);
  }
  a.shift_limbs(size_t(limbs));
}

void shift_right_one(Big& a) {
  for (size_t i = 0; i < a.size(); ++i) a[i] = (a[i] >> 1) | (i + 1 < a.size() ? a[i + 1] << 31 : 0);
  trim(a);
}

int compare(const Big& a, const Big& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

void subtract(Big& a, const Big& b) {  // a >= b
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int64_t d = int64_t(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
    borrow = d < 0;
    a[i] = uint32_t(d);
  }
  trim(a);
}

int bit_length(const Big& a) {
  if (a.empty()) return 0;
  int bits = 32 * int(a.size() - 1);
  for (uint32_t top = a.back(); top; top >>= 1) ++bits;
  return bits;
}

void times_power(Big& a, uint32_t base, int power) {
  for (; power > 0; --power) mul_add(a, base, 0);
}

// The binary format a value is rounded to.
struct Format {
  int precision;  // significant bits
  int min_lsb;    // the lowest bit's place (the smallest subnormal)
  int max_exp;    // the largest finite value is below 2^(max_exp + 1)
};
constexpr Format kDouble{DBL_MANT_DIG, DBL_MIN_EXP - DBL_MANT_DIG, DBL_MAX_EXP - 1};
constexpr Format kFloat{FLT_MANT_DIG, FLT_MIN_EXP - FLT_MANT_DIG, FLT_MAX_EXP - 1};

// num / den (num not zero) rounded to the format; HUGE_VAL beyond it. Both are used up.
double round_quotient(Big& num, Big& den, const Format& f) {
  // The value's binary exponent, floor(log2(num / den)).
  int exp = bit_length(num) - bit_length(den);
  {
    Big a = num, b = den;
    shift_left(exp >= 0 ? b : a, std::abs(exp));
    if (compare(a, b) < 0) --exp;
  }
  if (exp > f.max_exp) return HUGE_VAL;
  const int lsb = std::max(exp - (f.precision - 1), f.min_lsb);
  shift_left(lsb >= 0 ? den : num, std::abs(lsb));
  // Long division for the quotient's bits, below 2^precision.
  uint64_t q = 0;
  shift_left(den, f.precision - 1);
  for (int i = f.precision - 1; i >= 0; --i) {
    if (compare(num, den) >= 0) {
      subtract(num, den);
      q |= uint64_t(1) << i;
    }
    if (i > 0) shift_right_one(den);
  }
  shift_left(num, 1);
  const int half = compare(num, den);
  if (half > 0 || (half == 0 && (q & 1))) ++q;
  if (q >> f.precision && lsb + f.precision > f.max_exp) return HUGE_VAL;
  return std::ldexp(double(q), lsb);
}

// Past this many significant digits only whether any further one is nonzero can change a
// rounding (a halfway point between two doubles has fewer than 770).
constexpr size_t kKeptDigits = 800;

// digits (in base 10 or 16, at most kKeptDigits, no leading zeros) times 10^exp10 times
// 2^exp2 (one of them 0), rounded to the format.
double round_scaled(std::string_view digits, unsigned base, long exp10, long exp2, const Format& f) {
  if (digits.empty()) return 0;
  // Far outside the format whatever the digits, which keeps the numbers small: the value lies
  // in [10^(n-1), 10^n) times 10^exp10 for n decimal digits, where 2^(3k) <= 10^k for k >= 0
  // and 10^k <= 2^(3k) for k <= 0; in [2^(4(n-1)), 2^(4n)) times 2^exp2 for hexadecimal ones.
  const long n = long(digits.size());
  if (base == 10) {
    if ((n - 1 + exp10) * 3 > f.max_exp + 1) return HUGE_VAL;
    if ((n + exp10) * 3 < f.min_lsb - 1) return 0;
  } else {
    if (4 * (n - 1) + exp2 > f.max_exp) return HUGE_VAL;
    if (4 * n + exp2 < f.min_lsb - 1) return 0;
  }
  Big num, den(1);
  for (char c : digits) {
    const uint32_t d = c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
    mul_add(num, base, d);
  }
  trim(num);
  if (num.empty()) return 0;
  times_power(exp10 >= 0 ? num : den, 10, int(std::abs(exp10)));
  shift_left(exp2 >= 0 ? num : den, int(std::abs(exp2)));
  return round_quotient(num, den, f);
}

bool is_digit(char c, unsigned base) {
  if (c >= '0' && c <= '9') return true;
  return base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f';
}

bool starts_with_word(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((text[at + i] | 0x20) != word[i]) return false;
  return true;
}

}  // namespace

size_t read_double(std::string_view text, double& value) {
  value = 0;
  size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const auto signed_value = [&](double magnitude) { return negative ? -magnitude : magnitude; };
  if (starts_with_word(text, i, "inf")) {
    value = signed_value(HUGE_VAL);
    return i + (starts_with_word(text, i, "infinity") ? 8 : 3);
  }
  if (starts_with_word(text, i, "nan")) {
    value = signed_value(NAN);
    i += 3;
    if (i < text.size() && text[i] == '(') {
      size_t k = i + 1;
      while (k < text.size() && (is_digit(text[k], 10) ||
                                 ((text[k] | 0x20) >= 'a' && (text[k] | 0x20) <= 'z') || text[k] == '_'))
        ++k;
      if (k < text.size() && text[k] == ')') i = k + 1;
    }
    return i;
  }
  unsigned base = 10;
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] | 0x20) == 'x' &&
      (is_digit(text[i + 2], 16) ||
       (text[i + 2] == '.' && i + 3 < text.size() && is_digit(text[i + 3], 16)))) {
    base = 16;
    i += 2;
  }
  // The significant digits (the first kKeptDigits, then a 1 if any later one is nonzero),
  // and the power of the base their last one stands for.
  char digits[kKeptDigits + 1];
  size_t count = 0;
  long scale = 0, exponent = 0;
  bool any = false, point = false, dropped = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!is_digit(c, base)) break;
    any = true;
    if (count == 0 && c == '0') {
      if (point) --scale;
      continue;
    }
    if (count < kKeptDigits) {
      digits[count++] = c;
      if (point) --scale;
    } else {
      dropped |= c != '0';
      if (!point) ++scale;
    }
  }
  if (!any) return 0;
  if (dropped) {
    digits[count++] = '1';
    --scale;
  }
  const char exponent_letter = base == 10 ? 'e' : 'p';
  if (i < text.size() && (text[i] | 0x20) == exponent_letter) {
    size_t k = i + 1;
    const bool minus = k < text.size() && text[k] == '-';
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (k < text.size() && is_digit(text[k], 10)) {
      for (; k < text.size() && is_digit(text[k], 10); ++k)
        exponent = std::min(exponent * 10 + (text[k] - '0'), 1L << 24);
      if (minus) exponent = -exponent;
      i = k;
    }
  }
  const std::string_view kept(digits, count);
  value = signed_value(base == 10 ? round_scaled(kept, 10, scale + exponent, 0, kDouble)
                                  : round_scaled(kept, 16, 0, 4 * scale + exponent, kDouble));
  return i;
}

float nearest_float(std::string_view digits, int exponent) {
  const size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  return float(round_scaled(digits.substr(first), 10, exponent, 0, kFloat));
}

std::string exact_digits(float value, int& exponent) {
  int binary = 0;
  const float fraction = std::frexp(std::fabs(value), &binary);
  // value = whole * 2^(binary - FLT_MANT_DIG), whole a whole number of the float's bits.
  uint32_t whole = uint32_t(std::ldexp(fraction, FLT_MANT_DIG));
  binary -= FLT_MANT_DIG;
  Big big(whole);
  exponent = 0;
  if (binary >= 0) {
    shift_left(big, binary);
  } else {  // whole / 2^n = whole * 5^n / 10^n
    times_power(big, 5, -binary);
    exponent = binary;
  }
  std::string digits;
  while (!big.empty()) {
    uint64_t rest = 0;
    for (size_t i = big.size(); i-- > 0;) {
      rest = (rest << 32) | big[i];
      big[i] = uint32_t(rest / 1000000000);
      rest %= 1000000000;
    }
    trim(big);
    for (int k = 0; k < 9; ++k, rest /= 10) digits += char('0' + rest % 10);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::reverse(digits.begin(), digits.end());
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  return digits;
}

}  // namespace os
