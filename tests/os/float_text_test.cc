// The exact conversions against the host's C library (glibc, whose strtod, strtof and printf
// round correctly): the same values and, for read_double, the same length read.
#include "platform/os/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>

namespace {

void expect_as_strtod(const std::string& text) {
  char* end = nullptr;
  const double expected = std::strtod(text.c_str(), &end);
  double value = 1;
  const size_t read = os::read_double(text, value);
  ASSERT_EQ(read, size_t(end - text.c_str())) << text;
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(value)) << text;
  } else {
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
        << text << ": " << value << ", not " << expected;
  }
}

TEST(ReadDouble, ReadsWhatStrtodReads) {
  const std::string many_zeros(900, '0');
  for (const std::string& text : std::initializer_list<std::string>{
           "", "-", "+", ".", "-.", "+.5", "-0", "0", "007", "1.2.3", "12abc", "1e", "1e+", "1e-x", "1E5",
           "2.5e-3", "1e400", "-1e400", "1e-400", "1e99999999999999", "1e-99999999999999", "0e99999999999",
           // The smallest subnormal's half (a tie, to 0) and just above it; the largest double's
           // rounding edge.
           "2."
           "4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799"
           "618"
           "9898282347722858865463328355177969898199387398005390939063150356595155702263922908583924491051844"
           "359"
           "3180284993653615250031937045767824921936562366986365848075700158576926990370631192827955855133292"
           "783"
           "4338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237"
           "857"
           "3934507363390079677619305775067401763246736009689513405355374585166611342237666786041621596804619"
           "144"
           "6729184030053005753084904876539171138659164623952491262365388187963623937328042389101867234849766"
           "823"
           "5089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185"
           "451"
           "396213837722826145437693412532098591327667236328125e-324",
           "2.4703282292062328e-324", "1.7976931348623158e308", "1.7976931348623159e308",
           // 2^53 + 1, a tie, to the even 2^53; then just above the tie, with the difference
           // beyond the digits that are kept.
           "9007199254740993", "9007199254740993." + many_zeros + "1",
           "9007199254740993" + many_zeros + "1e-901", "0." + many_zeros + many_zeros + "1e1800",
           "1" + many_zeros + many_zeros + "e-1800", "inf", "-INF", "Infinity", "infin", "+infinityx", "nan",
           "-NaN", "nan(12_aZ)", "nan(", "nan(1-2)", "nanx", "0x", "0x.", "0xg", "0x.8", "0x1p", "0x1p-",
           "0X1.8P1", "-0x1.fffffffffffff8p1023", "0x1.fffffffffffff7p1023", "0x1p-1075",
           "0x1.0000000000001p-1075", "0x0.00000000000000000001p+80", "0x1" + many_zeros + "p-3600"})
    expect_as_strtod(text);
}

TEST(ReadDouble, RandomTextsReadAsStrtod) {
  std::mt19937_64 random(25);
  char buf[128];
  for (int n = 0; n < 20000; ++n) {
    // A double's shortest text, its exact halfway point to the next, and its hexadecimal form.
    double value;
    const uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    std::snprintf(buf, sizeof buf, "%.17g", value);
    expect_as_strtod(buf);
    std::snprintf(buf, sizeof buf, "%a", value);
    expect_as_strtod(buf);
    const long double half = (static_cast<long double>(value) + std::nextafter(value, HUGE_VAL)) / 2;
    std::string exact(1200, '\0');
    exact.resize(size_t(std::snprintf(exact.data(), exact.size(), "%.800Le", half)));
    expect_as_strtod(exact);
  }
  for (int n = 0; n < 20000; ++n) {
    // Digits, a point and an exponent put together at random.
    std::string text = random() % 4 == 0 ? "-" : "";
    for (int k = int(random() % 30); k > 0; --k) text += char('0' + random() % 10);
    if (random() % 2) text += '.';
    for (int k = int(random() % 30); k > 0; --k) text += char('0' + random() % 10);
    if (random() % 2) text += "e" + std::to_string(int(random() % 800) - 400);
    expect_as_strtod(text);
  }
}

TEST(NearestFloat, RoundsAsStrtof) {
  std::mt19937 random(26);
  char buf[256];
  for (int n = 0; n < 20000; ++n) {
    float value;
    const uint32_t bits = uint32_t(random());
    std::memcpy(&value, &bits, sizeof value);
    value = std::fabs(value);
    if (!std::isfinite(value) || value == std::numeric_limits<float>::max()) continue;
    // The exact halfway point to the next float (a double holds it), which a double rounding
    // through the nearest double would get wrong; then just below and above it.
    const double half = (double(value) + double(std::nextafter(value, HUGE_VALF))) / 2;
    for (double probe : {half, std::nextafter(half, 0.0), std::nextafter(half, HUGE_VAL), double(value)}) {
      std::snprintf(buf, sizeof buf, "%.200e", probe);
      std::string text(buf);
      const size_t e = text.find('e');
      const int exponent = std::atoi(text.c_str() + e + 1) - 200;
      const std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
      ASSERT_EQ(os::nearest_float(digits, exponent), std::strtof(buf, nullptr)) << buf;
    }
  }
  EXPECT_EQ(os::nearest_float("4", 38), HUGE_VALF);
  EXPECT_EQ(os::nearest_float("0007", -1), 0.7f);
  EXPECT_EQ(os::nearest_float("1", -50), 0.0f);
}

TEST(ExactDigits, AreThePrintedExactValue) {
  std::mt19937 random(27);
  char buf[256];
  for (int n = 0; n < 20000; ++n) {
    float value;
    const uint32_t bits = n < 2 ? uint32_t(n + 1) : uint32_t(random());  // 1 and 2: subnormals
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value) || value == 0) continue;
    int exponent = 0;
    const std::string digits = os::exact_digits(value, exponent);
    // printf's exact digits of the magnitude, with the point and the zeros at either end left out.
    std::snprintf(buf, sizeof buf, "%.160e", double(std::fabs(value)));
    std::string text(buf);
    const size_t e = text.find('e');
    int expected_exponent = std::atoi(text.c_str() + e + 1) - 160;
    std::string expected = text.substr(0, 1) + text.substr(2, e - 2);
    while (expected.back() == '0') expected.pop_back(), ++expected_exponent;
    ASSERT_EQ(digits, expected) << buf;
    ASSERT_EQ(exponent, expected_exponent) << buf;
  }
}

}  // namespace
