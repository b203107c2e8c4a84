// Built only into test_base_portable, where numbers.cc takes its path without the C++ library's
// floating-point conversions: the texts must be the ones std::to_chars makes, and read back as
// std::from_chars reads them.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "base/numbers.h"
#include "platform/dos/error.h"

namespace {

std::string to_chars_text(float value) {
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, result.ptr);
}

float from_bits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(NumbersOfOurOwn, ShortestFormIsToCharsText) {
  std::mt19937 random(15);
  int compared = 0;
  // Every exponent, from the smallest subnormals to the largest finite values, and the
  // numbers the programs really hold (screen positions, tenths).
  for (int n = 0; n < 200000; ++n) {
    const uint32_t bits = uint32_t(random());
    float value = from_bits(bits);
    if (!std::isfinite(value) || value == 0) continue;
    ASSERT_EQ(base::shortest_number(value), to_chars_text(value)) << "bits " << std::hex << bits;
    ++compared;
  }
  for (int k = -2000; k <= 2000; ++k) {
    float value = float(k) / 10;
    if (value == 0) continue;
    ASSERT_EQ(base::shortest_number(value), to_chars_text(value)) << value;
  }
  EXPECT_GT(compared, 190000);
}

TEST(NumbersOfOurOwn, NumericValueReadsAsFromChars) {
  std::mt19937 random(16);
  for (int n = 0; n < 20000; ++n) {
    float value = std::fabs(from_bits(uint32_t(random())));
    if (!std::isfinite(value)) continue;
    std::string text = to_chars_text(value);
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::fixed);
    ASSERT_EQ(base::numeric_value(text), float(expected)) << text;
  }
}

TEST(NumbersOfOurOwn, LongTextsReadAsFromChars) {
  // Halfway points between floats written out in full (read as a double first, then rounded to
  // a float, as the usual path does), and digits at random.
  std::mt19937 random(17);
  for (int n = 0; n < 5000; ++n) {
    std::string text;
    if (n % 2) {
      float value = std::fabs(from_bits(uint32_t(random())));
      if (!std::isfinite(value) || value >= 1e30f) continue;
      char buf[400];
      std::snprintf(buf, sizeof buf, "%.160f",
                    (double(value) + double(std::nextafter(value, HUGE_VALF))) / 2);
      text = buf;
    } else {
      for (int k = int(random() % 36); k >= 0; --k) text += char('0' + random() % 10);
      if (random() % 2) text.insert(random() % text.size(), ".");
    }
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::fixed);
    ASSERT_EQ(base::numeric_value(text), float(expected)) << text;
  }
  EXPECT_EQ(base::numeric_value("0." + std::string(100000, '0') + "1"), 0.0f);
  EXPECT_THROW(base::numeric_value(std::string(100000, '9') + ".5"), dos::Error);
}

}  // namespace
