/*
 * Checks how FieldReader takes text apart into fields, numbers and lines, and that
 * quoted_field_line writes lines it can read back. A reader keeps its position between calls, so
 * the order of the reads within a test matters. Failures are compared by number through error_of:
 * 62 for reading past the end, 14 for a field or line that is too long, 5 for text that cannot be
 * written in quotes.
 */
#include "base/field_reader.h"

#include <gtest/gtest.h>

#include "base/text_files.h"
#include "platform/dos/error.h"
#include "tests/support/dos_error.h"

namespace {

using base::FieldReader;

using support::error_of;

TEST(FieldReader, NumberAndTextFieldsByTheRule) {
  auto in = FieldReader::from_text(" 7 ");
  EXPECT_EQ(in.read_number(), 7);

  in = FieldReader::from_text("  word  ,next");
  EXPECT_EQ(in.read_text(), "word");
  EXPECT_EQ(in.read_text(), "next");

  // A quoted field runs to the next quote; what follows up to the comma is skipped.
  in = FieldReader::from_text("  \"a, b \" junk,after\r\n\r\n   last  \r\n");
  EXPECT_EQ(in.read_text(), "a, b ");
  EXPECT_EQ(in.read_text(), "after");
  EXPECT_EQ(in.read_text(), "last");
  EXPECT_TRUE(in.at_end());

  in = FieldReader::from_text("a,,b\nc");
  EXPECT_EQ(in.read_text(), "a");
  // Two commas in a row hold an empty field, which is returned and not skipped.
  EXPECT_EQ(in.read_text(), "");
  EXPECT_EQ(in.read_text(), "b");
  EXPECT_EQ(in.read_text(), "c");

  // Numbers end at blanks too, so a line can hold several.
  in = FieldReader::from_text("1 2,3 ,\r\n 4x 5");
  for (base::Number expected : {1, 2, 3, 4, 5}) EXPECT_EQ(in.read_number(), expected);
}

TEST(FieldReader, ReadingPastTheLastFieldIsError62) {
  auto in = FieldReader::from_text("only\r\n  \r\n");
  EXPECT_FALSE(in.at_end());
  in.read_text();
  // The remaining line holds only blanks, so it counts as the end and not as one more empty field.
  EXPECT_TRUE(in.at_end());
  EXPECT_EQ(error_of([&] { in.read_text(); }), 62);
  EXPECT_EQ(error_of([&] { in.read_number(); }), 62);
  EXPECT_EQ(error_of([&] { FieldReader::from_text("").read_line(); }), 62);
}

TEST(FieldReader, CtrlZEndsTheFile) {
  // The literal is split because a hex escape takes in all the hex digits that follow, and b and c
  // would be read as part of it.
  auto in = FieldReader::from_text(
      "a\r\n\x1A"
      "b,c");
  EXPECT_EQ(in.read_text(), "a");
  EXPECT_TRUE(in.at_end());
}

TEST(FieldReader, EndTestConsumesNothing) {
  auto in = FieldReader::from_text("  first line\r\nsecond");
  EXPECT_FALSE(in.at_end());
  EXPECT_EQ(in.read_line(), "  first line");
  EXPECT_EQ(in.read_line(), "second");
  EXPECT_TRUE(in.at_end());
}

TEST(FieldReader, FieldsSpanningRefillsOfOneByte) {
  std::string text = "\"" + std::string(2000, 'x') + "\",  " + std::string(700, ' ') + "42\r\n";
  size_t at = 0;
  // The source hands over one byte per call and 0 at the end, so quotes, commas and long runs of
  // blanks all fall across refills.
  FieldReader in([&](std::span<uint8_t> out) -> size_t {
    if (at == text.size() || out.empty()) return 0;
    out[0] = uint8_t(text[at++]);
    return 1;
  });
  EXPECT_EQ(in.read_text(), std::string(2000, 'x'));
  EXPECT_EQ(in.read_number(), 42);
  EXPECT_TRUE(in.at_end());
}

TEST(FieldReader, AFieldOrLineOfMoreThan32767CharactersIsOutOfStringSpace) {
  // The same limit is tried on read_text and read_line: 32767 characters pass, one more fails.
  for (bool line : {false, true}) {
    SCOPED_TRACE(line ? "line" : "field");
    auto longest = FieldReader::from_text(std::string(32767, 'x') + "\r\n");
    EXPECT_EQ((line ? longest.read_line() : longest.read_text()).size(), 32767u);
    auto over = FieldReader::from_text(std::string(32768, 'x') + "\r\n");
    EXPECT_EQ(error_of([&] { line ? over.read_line() : over.read_text(); }), 14);
  }
}

TEST(QuotedFieldLine, RoundTripAndRefusals) {
  std::vector<base::Field> fields{std::string("A"), std::string("B,C"), base::Number(30)};
  std::string line = base::quoted_field_line(fields);
  EXPECT_EQ(line, "\"A\",\"B,C\",30\r\n");
  auto in = FieldReader::from_text(line);
  EXPECT_EQ(in.read_text(), "A");
  EXPECT_EQ(in.read_text(), "B,C");
  EXPECT_EQ(in.read_number(), 30);
  EXPECT_TRUE(in.at_end());

  EXPECT_EQ(base::quoted_field_line(std::vector<base::Field>{base::Number(45.5), std::string("")}),
            "45.5,\"\"\r\n");
  // A quote or line end inside the text would end the field early when read back, so such text is
  // refused.
  for (const char* bad : {"say \"hi\"", "two\r\nlines", "lf\n"}) {
    std::vector<base::Field> f{std::string(bad)};
    EXPECT_EQ(error_of([&] { base::quoted_field_line(f); }), 5) << bad;
  }
}

}  // namespace
