/*
 * Checks how single-precision numbers become text and how text becomes numbers again, along with
 * rounding to whole numbers. The tables pair each input with its exact result, and one test sends
 * values through the shortest text and back to show that nothing is lost on the way.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include "platform/dos/error.h"

namespace {

using base::Number;

TEST(Numbers, ConsoleFormatAndNumberText) {
  struct Case {
    Number value;
    const char* console;
    const char* text;
    const char* shortest;
  };
  // A number that is not negative gets a blank where the minus would stand, and the console form
  // adds a blank behind. Negative zero counts as zero and shows no minus.
  for (const Case& c : {Case{0, " 0 ", " 0", "0"}, Case{-3, "-3 ", "-3", "-3"}, Case{12, " 12 ", " 12", "12"},
                        Case{5, " 5 ", " 5", "5"}, Case{45.5f, " 45.5 ", " 45.5", "45.5"},
                        Case{-0.0f, " 0 ", " 0", "0"}, Case{-0.25f, "-0.25 ", "-0.25", "-0.25"},
                        Case{16384, " 16384 ", " 16384", "16384"}, Case{0.1f, " 0.1 ", " 0.1", "0.1"}}) {
    SCOPED_TRACE(c.console);
    EXPECT_EQ(base::console_number(c.value), c.console);
    EXPECT_EQ(base::number_text(c.value), c.text);
    EXPECT_EQ(base::shortest_number(c.value), c.shortest);
  }
}

TEST(Numbers, NumericValueIsTheLeadingNumber) {
  struct Case {
    const char* text;
    Number value;
  };
  for (const Case& c :
       {Case{"7up", 7}, Case{"letters", 0}, Case{"", 0}, Case{"   -3.5x", -3.5f}, Case{"+4", 4},
        Case{".5", 0.5f}, Case{"5.", 5}, Case{"-", 0}, Case{".", 0}, Case{" 1 2", 1}, Case{"1e5", 1},
        Case{"\"7\"", 0}, Case{"0045.250", 45.25f},
        // whole numbers, read by a shorter way up to nine digits, rounded alike
        Case{"16777217", 16777216}, Case{"123456789", 123456792}, Case{"1234567891", 1234567936},
        Case{"-000000000000123", -123}, Case{"000000001", 1}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base::numeric_value(c.text), c.value);
  }
}

TEST(Numbers, NumericValueTooLargeIsOverflow) {
  try {
    // Sixty nines are far above the largest float, about 3.4e38, so the reader must fail with
    // error 6 instead of returning infinity.
    base::numeric_value(std::string(60, '9'));
    FAIL() << "no overflow";
  } catch (const dos::Error& e) {
    EXPECT_EQ(e.number(), 6);
  }
}

TEST(Numbers, ShortestFormReadsBackExactly) {
  for (Number v : {Number(1) / 3, Number(45.5), Number(-1e-7), Number(3e30), Number(0.2)}) {
    EXPECT_EQ(base::numeric_value(base::shortest_number(v)), v) << base::shortest_number(v);
  }
}

TEST(Numbers, RoundingHalvesGoToEven) {
  struct Case {
    Number value;
    int rounded;
  };
  // Values too large for the result stop at plus or minus 2^30, so 1e20 gives 1073741824.
  for (const Case& c :
       {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{3.5f, 4}, Case{-0.5f, 0}, Case{-1.5f, -2},
        Case{-2.5f, -2}, Case{2.4f, 2}, Case{2.6f, 3}, Case{-2.6f, -3}, Case{1e20f, 1 << 30},
        Case{-1e20f, -(1 << 30)}, Case{7, 7}, Case{-3, -3}, Case{-0.0f, 0}}) {
    EXPECT_EQ(base::round_half_even(c.value), c.rounded) << c.value;
  }
}

}  // namespace
