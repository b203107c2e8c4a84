/*
 * Exercises the parser that turns the text of a driver file into a driver number, a display name
 * and a list of modes. The installed file and small variations must parse, while a table of
 * damaged texts must give no result at all.
 */
#include "platform/bgi/driver_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// The span only points into the string, so the string must outlive it. The size comes from the
// string, so zero bytes inside count as data.
std::span<const uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The damaged cases below are partly made from this valid text by cutting or adding to it, so it
// has to parse itself.
const std::string kGood = "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 4 640 200 2 06\r\nEND\r\n";

TEST(DriverFile, InstalledDriverOffersTheHighResolutionMode) {
  // Binary mode hands the parser the line ends as they are stored.
  std::ifstream in(std::string(TOLVA_SOURCE_DIR) + "/install/TOLVACGA/CGA.BGI", std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  auto file = bgi::parse_driver_file(bytes_of(text));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->driver, 1);
  EXPECT_EQ(file->display, "CGA");
  const bgi::DriverMode* mode = file->mode(4);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->width, 640);
  EXPECT_EQ(mode->height, 200);
  EXPECT_EQ(mode->colours, 2);
  EXPECT_EQ(mode->bios_mode, 0x06);
  EXPECT_EQ(file->mode(0), nullptr);
}

TEST(DriverFile, AcceptsPlainLineEndsCommentsAndEndOfFileMark) {
  // The first text has no line end after END, the second closes with the DOS end mark 1A. The mark
  // is accepted only as the last thing: an "x" behind it is refused below.
  for (std::string text :
       {"TOLVA-BGI 1\nDRIVER 1 CGA\nMODE 4 640 200 2 06\nEND",
        "TOLVA-BGI 1\r\n; note\r\n\r\nDRIVER 1 CGA\r\nMODE 4 640 200 2 06\r\nEND\r\n\x1A"}) {
    EXPECT_TRUE(bgi::parse_driver_file(bytes_of(text))) << text;
  }
}

TEST(DriverFile, DamagedFilesAreRefused) {
  // The text with a zero byte states its length, 54, since the literal would otherwise stop at
  // that byte and look merely truncated.
  const std::string cases[] = {
      "",
      "TOLVA-BGI 2\r\nDRIVER 1 CGA\r\nMODE 4 640 200 2 06\r\nEND\r\n",  // unknown format
      "\r\n" + kGood,                                                   // signature not first
      kGood.substr(0, kGood.size() - 5),                                // truncated before END
      kGood.substr(0, 30),                                              // cut inside a line
      "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nEND\r\n",                         // no modes
      "TOLVA-BGI 1\r\nMODE 4 640 200 2 06\r\nDRIVER 1 CGA\r\nEND\r\n",  // mode before driver
      "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 4 640 200 2 6\r\nEND\r\n",   // BIOS mode not two digits
      "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 4 640 200 2 0G\r\nEND\r\n",
      "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 4 640 -200 2 06\r\nEND\r\n",
      "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 4 640 200 06\r\nEND\r\n",  // a field missing
      "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 4 640 200 2 06\r\nMODE 4 640 200 2 06\r\nEND\r\n",
      "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nDRIVER 1 CGA\r\nMODE 4 640 200 2 06\r\nEND\r\n",
      "TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 4 640 200 2 06\r\nPALETTE 3\r\nEND\r\n",
      kGood + "MODE 5 640 200 2 06\r\n",  // text after END
      kGood + "\x1A" + "x",
      std::string("TOLVA-BGI 1\r\nDRIVER 1 CGA\r\nMODE 4 640 200 2 06\0\r\nEND\r\n", 54),
      kGood + std::string(bgi::kMaxDriverFileBytes, '\n'),  // too long to be ours
  };
  for (const std::string& text : cases) EXPECT_FALSE(bgi::parse_driver_file(bytes_of(text))) << text;
}

}  // namespace
