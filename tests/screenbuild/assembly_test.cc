// Whole runs of the screen updater: a small level assembled and compared with its golden
// picture, and the failures of saving the list and the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/picture_files.h"
#include "platform/pc/cga_layout.h"
#include "tests/screenbuild/updater_run.h"
#include "tests/support/pictures.h"

namespace {

using screenbuild_test::UpdaterRun;

// Pixel (x, y) of a screen image file: its 7-byte header, then the CGA's memory.
int image_pixel(const std::string& file, int x, int y) {
  return (uint8_t(file.at(7 + pc::cga::pixel_offset(x, y))) & pc::cga::pixel_mask(x)) ? 1 : 0;
}

// The picture a screen image file holds, as a two-colour bitmap.
frontends::Bitmap picture_of_screen_image(const std::string& file) {
  frontends::Bitmap b{640, 200, std::vector<uint8_t>(640 * 200)};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) {
      b.ink[size_t(y * 640 + x)] = uint8_t(image_pixel(file, x, y));
    }
  return b;
}

// The screen's rows from a dump-text file, trailing blanks dropped.
std::vector<std::string> text_rows(const std::string& dump) {
  std::vector<std::string> rows;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  return rows;
}

TEST(Assembly, SmallLevelMatchesItsGoldenPicture) {
  UpdaterRun run;
  const std::string list_before = frontends::read_file(run.host("TOLVACGA/SMALL/TOLVAFLS.DAT"));
  ASSERT_EQ(run.run("\\TOLVACGA\\SMALL", "type go\nkey Enter\nidle\ndump-text after.txt\n"), 0)
      << run.errors();
  // It ends on a cleared text screen.
  EXPECT_EQ(text_rows(frontends::read_file(run.host("after.txt"))), std::vector<std::string>(25));
  EXPECT_EQ(run.exit_code(), 0);

  const std::string image = frontends::read_file(run.host("TOLVACGA/SMALL/TLVSCR.TLV"));
  ASSERT_EQ(image.size(), 16391u);
  EXPECT_EQ(image.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x00\x40", 7));
  // The list was saved as it was read.
  EXPECT_EQ(frontends::read_file(run.host("TOLVACGA/SMALL/TOLVAFLS.DAT")), list_before);

  support::expect_picture(picture_of_screen_image(image), "screenbuild/small_level.pbm");
}

TEST(Assembly, FailedSavesKeepTheOldFilesAndReport) {
  struct Case {
    const char* what;
    std::function<void(dos::Kernel&)> prepare;
    std::vector<std::string> report;
  };
  const Case cases[] = {
      // Room for the item list, not for the screen: the write failure.
      {"disk full",
       [](dos::Kernel& dos) { dos.set_drive_write_limit('C', 1000); },
       {"A DOS error has occured - insufficient", "space or disk write protected, most likely.", "",
        "Tap SPACE to exit"}},
      // The disk fills while the list is written: the editor's internal error.
      {"disk full in the list",
       [](dos::Kernel& dos) { dos.set_drive_write_limit('C', 4); },
       {"Tolva Screen Assembler", "", "Internal error ( 61 ) - Please contact author if this persists", "",
        "Tap SPACE to exit"}},
      // The list cannot be saved either: that is the editor's internal error.
      {"write protected",
       [](dos::Kernel& dos) { dos.set_drive_read_only('C', true); },
       {"Tolva Screen Assembler", "", "Internal error ( 70 ) - Please contact author if this persists", "",
        "Tap SPACE to exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UpdaterRun run;
    const std::string list_before = frontends::read_file(run.host("TOLVACGA/SMALL/TOLVAFLS.DAT"));
    frontends::write_file(run.host("TOLVACGA/SMALL/TLVSCR.TLV"), "old picture");
    EXPECT_EQ(run.run("\\TOLVACGA\\SMALL",
                      "type GO\nkey Enter\nidle\ndump-text report.txt\nkey Space\nidle\n", c.prepare),
              0)
        << run.errors();
    EXPECT_EQ(run.exit_code(), 0);
    std::vector<std::string> rows = text_rows(frontends::read_file(run.host("report.txt")));
    ASSERT_EQ(rows.size(), 25u);
    std::vector<std::string> expected = c.report;
    expected.resize(25);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(frontends::read_file(run.host("TOLVACGA/SMALL/TLVSCR.TLV")), "old picture");
    EXPECT_EQ(frontends::read_file(run.host("TOLVACGA/SMALL/TOLVAFLS.DAT")), list_before);
    // Nothing half written is left beside them.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(run.host("TOLVACGA/SMALL")))
      entries += e.exists();
    EXPECT_EQ(entries, 2);
  }
}

TEST(Assembly, AnEmptyLevelOrAMissingFrameCommandStillSavesAScreen) {
  {
    SCOPED_TRACE("empty level");
    UpdaterRun run;
    ASSERT_EQ(run.run("\\TOLVACGA\\EMPTY", "type GO\nkey Enter\nidle\n"), 0) << run.errors();
    const std::string image = frontends::read_file(run.host("TOLVACGA/EMPTY/TLVSCR.TLV"));
    ASSERT_EQ(image.size(), 16391u);
    // The frame's background where the first icon would be, and the status box.
    EXPECT_EQ(image_pixel(image, 30, 40), 0);
    EXPECT_EQ(image_pixel(image, 31, 40), 1);
    EXPECT_EQ(image_pixel(image, 143, 177), 1);
    EXPECT_EQ(image_pixel(image, 144, 177), 0);
    EXPECT_EQ(image_pixel(image, 200, 167), 1);
  }
  {
    SCOPED_TRACE("no frame command");
    UpdaterRun run;
    ASSERT_EQ(run.run("\\TOLVACGA\\SMALL", "type GO\nkey Enter\nidle\n",
                      [](dos::Kernel& dos) { dos.remove("C:\\TOLVACGA\\BUILDSCR.BAT"); }),
              0)
        << run.errors();
    const std::string image = frontends::read_file(run.host("TOLVACGA/SMALL/TLVSCR.TLV"));
    ASSERT_EQ(image.size(), 16391u);
    // No background was painted; the icon at (9, 4) was drawn all the same.
    EXPECT_EQ(image_pixel(image, 300, 100), 0);
    EXPECT_EQ(image_pixel(image, 301, 100), 0);
    EXPECT_EQ(image_pixel(image, 568, 130), 1);
    EXPECT_EQ(image_pixel(image, 570, 130), 0);
  }
}

}  // namespace
