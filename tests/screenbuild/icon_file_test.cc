/*
 * Checks how icon text becomes pixels: the order of the numbers, the separators accepted, how many
 * are needed, and the lookup of the file on the DOS drive. The texts count upwards from 0, so a
 * pixel's value is also its position in the text.
 */
#include "screenbuild/icon_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/error.h"
#include "tests/base/base_machine.h"

namespace {

using screenbuild::IconPixels;

// Number k of the text is k itself, so every pixel tells where it was read from.
std::string counting_icon(int numbers, const std::string& separator) {
  std::string text;
  for (int k = 0; k < numbers; ++k) text += std::to_string(k) + separator;
  return text;
}

// Gives the number of the DOS error that parsing raises, or 0 when it succeeds; other exceptions
// pass through.
int error_of(const std::string& text) {
  IconPixels pixels;
  auto in = base::FieldReader::from_text(text);
  try {
    screenbuild::parse_icon_file(in, pixels);
  } catch (const dos::Error& e) {
    return e.number();
  }
  return 0;
}

TEST(IconFile, NumbersRunColumnByColumnFromTheTopLeft) {
  for (std::string separator : {",", " ", "\r\n", " , "}) {
    IconPixels pixels;
    auto in = base::FieldReader::from_text(counting_icon(1000, separator));
    screenbuild::parse_icon_file(in, pixels);
    EXPECT_EQ(pixels.at(1, 1), 0) << separator;
    EXPECT_EQ(pixels.at(1, 20), 19) << separator;
    EXPECT_EQ(pixels.at(2, 1), 20) << separator;
    EXPECT_EQ(pixels.at(50, 20), 999) << separator;
    // Columns hold 20 rows and both indexes start at 1, so (26, 8) comes after 25 full columns and
    // 7 rows: number 507.
    EXPECT_EQ(pixels.at(26, 8), 25 * 20 + 7) << separator;
  }
}

TEST(IconFile, NeedsAllThousandNumbersAndReadsNoFurther) {
  EXPECT_EQ(error_of(counting_icon(999, ",")), 62);
  EXPECT_EQ(error_of(""), 62);
  // Whatever follows the 1000th number is never looked at.
  EXPECT_EQ(error_of(counting_icon(1000, ",") + "\"unclosed"), 0);
}

TEST(IconFile, ReadFromTheIconFolderWhateverTheCaseOfItsName) {
  base_test::BaseMachine m;
  std::filesystem::create_directories(m.host_path("TOLVACGA/ICONS"));
  m.write_host("TOLVACGA/ICONS/DISK.CGA", counting_icon(1000, "\r\n"));
  IconPixels pixels;
  screenbuild::read_icon_file(m.dos, "disk.cga", pixels);
  EXPECT_EQ(pixels.at(50, 20), 999);
  try {
    screenbuild::read_icon_file(m.dos, "NONE.CGA", pixels);
    // FAIL returns from the test without throwing, so the handler below sees only the reader's own
    // error.
    FAIL() << "a missing icon file was read";
  } catch (const dos::Error& e) {
    EXPECT_EQ(e.number(), 53);
  }
}

}  // namespace
