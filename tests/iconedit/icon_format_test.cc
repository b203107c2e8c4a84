// Icon files as the icon editor writes and reads them: byte for byte the installation's own
// icons, and the texts that are no icon.
#include "base/icon_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The separator stands only between the values: numbers(3, ",") is "0,0,0".
std::string numbers(int count, const std::string& separator, const std::string& value = "0") {
  std::string text;
  for (int k = 0; k < count; ++k) text += (k ? separator : "") + value;
  return text;
}

TEST(IconFormat, TheInstallationsIconsAreWrittenBackByteForByte) {
  int icons = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TOLVA_TREE_DIR) / "TOLVACGA" / "ICONS")) {
    if (entry.path().extension() != ".CGA") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = os::read_host_file(entry.path());
    const std::optional<base::Icon> icon = base::icon_of_file_text(bytes);
    // Stops here on a refused file, as the next line dereferences the icon.
    ASSERT_TRUE(icon);
    EXPECT_EQ(base::icon_file_text(*icon), bytes);
    ++icons;
  }
  // Keeps the test from passing on a folder in which no icon was found.
  EXPECT_GE(icons, 2);
}

TEST(IconFormat, NumbersRunColumnByColumnFromTheTopLeft) {
  base::Icon icon;
  // Coordinates are column, then row, both from 1. Column 1, row 2 is therefore the second number
  // of the first line, and column 50, row 20 the last number of all.
  icon.set(1, 2, true);
  icon.set(2, 1, true);
  icon.set(50, 20, true);
  const std::string text = base::icon_file_text(icon);
  // A line holds one column: 20 digits, 19 commas and the line end make 41 bytes, and 50 columns
  // make 2050.
  ASSERT_EQ(text.size(), 50u * (20 * 2 - 1 + 2));
  EXPECT_EQ(text.substr(0, 41), "0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n");
  EXPECT_EQ(text.substr(41, 41), "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n");
  EXPECT_EQ(text.substr(text.size() - 41), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1\r\n");
  EXPECT_EQ(base::icon_of_file_text(text), icon);
}

TEST(IconFormat, WhatIsAndIsNotAnIcon) {
  struct Case {
    const char* what;
    std::string text;
    bool icon;
    bool first_white = false;  // pixel (1, 1)
  };
  // An icon needs 50 times 20 = 1000 numbers. Apart from "999 numbers" and "empty", the refused
  // texts have 1000 entries, so it is the odd entry that sinks them and not a short count. Ctrl-Z
  // ends the text, which leaves 500 numbers in the last case, but after the 1000th it does no
  // harm.
  const Case cases[] = {
      {"1000 zeros, comma and blank", numbers(1000, ", "), true},
      {"separated by blanks and line ends", numbers(500, " ") + "\r\n" + numbers(500, "\n"), true},
      {"255 is white", "255 " + numbers(999, ","), true, true},
      {"0.4 and 0.5 round to black", "0.5," + numbers(999, ",", "0.4"), true, false},
      {"1.5 rounds to white", "1.5 " + numbers(999, ","), true, true},
      {"what follows the 1000th is not read", numbers(1000, ",") + ",word\r\n\x1A junk", true},
      {"999 numbers", numbers(999, ", ") + "\r\n", false},
      {"empty", "", false},
      {"a word among them", "white, " + numbers(999, ", "), false},
      {"a number and letters", "7up " + numbers(999, " "), false},
      {"above 255", numbers(999, ",") + ",256", false},
      {"negative", "-1," + numbers(999, ","), false},
      {"quoted", "\"1\"," + numbers(999, ","), false},
      {"too large for a number", std::string(60, '9') + "," + numbers(999, ","), false},
      {"Ctrl-Z before the 1000th", numbers(500, ",") + "\x1A," + numbers(500, ","), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<base::Icon> icon = base::icon_of_file_text(c.text);
    ASSERT_EQ(icon.has_value(), c.icon);
    // A refused text has no icon whose pixel could be looked at.
    if (icon) {
      EXPECT_EQ(icon->white(1, 1), c.first_white);
    }
  }
}

}  // namespace
