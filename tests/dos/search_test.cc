/*
 * Exercises the DOS directory search over a real host folder. SetUp builds one tree of files with
 * awkward names, and the tests then walk it with find_first and find_next, which pass the search
 * position along in a dos::Search object. The results are compared as ordered lists, so sorting is
 * checked along with pattern matching, attribute filtering and name translation. Later tests
 * change files between searches, to see that sizes, dates and attributes are read anew.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <fstream>

#include "dos_fixture.h"

namespace {

using dos::Err;
using dos_test::error_of;
namespace attr = dos::attr;

class Search : public dos_test::DosFixture, public ::testing::Test {
 protected:
  // The names are chosen for their edge cases: word.cga must come back in capitals, long-name.cga
  // has nine characters before the dot and .dot.cga has none, so neither fits a DOS name and no
  // expected list holds them. AB.TXT and AXB.TXT differ by the one character that "?" has to
  // match.
  void SetUp() override {
    write_host("TOLVACGA/ICONS/DISK.CGA", "12345");
    write_host("TOLVACGA/ICONS/word.cga", "");
    write_host("TOLVACGA/ICONS/ICONS.DAT", "");
    write_host("TOLVACGA/ICONS/HIDDEN.CGA", "");
    write_host("TOLVACGA/ICONS/AXB.TXT", "");
    write_host("TOLVACGA/ICONS/AB.TXT", "");
    write_host("TOLVACGA/ICONS/long-name.cga", "");
    write_host("TOLVACGA/ICONS/.dot.cga", "");
    std::filesystem::create_directories(root / "TOLVACGA/ICONS/SUBDIR.CGA");
    dos.set_attributes("\\TOLVACGA\\ICONS\\HIDDEN.CGA", attr::hidden);
  }

  // Runs a search to its end; an empty optional stops the loop. An error from find_first passes
  // through to the caller, which the missing folder check relies on.
  std::vector<std::string> names(std::string_view pattern, uint8_t mask) {
    std::vector<std::string> out;
    dos::Search s;
    for (auto e = dos.find_first(pattern, mask, s); e; e = dos.find_next(s)) out.push_back(e->name);
    return out;
  }
};

// The mask adds kinds of entry and never takes plain files away: 0 gives DISK.CGA and WORD.CGA,
// the directory bit adds SUBDIR.CGA, and 63, with all six bits set, adds HIDDEN.CGA as well.
TEST_F(Search, PatternsAndAttributeMask) {
  using V = std::vector<std::string>;
  struct Case {
    const char* pattern;
    uint8_t mask;
    V expected;
  } cases[] = {
      {"\\tolvaCGA\\icons\\*.CGA", 0, V{"DISK.CGA", "WORD.CGA"}},
      {"\\tolvaCGA\\icons\\*.CGA", 63, V{"DISK.CGA", "HIDDEN.CGA", "SUBDIR.CGA", "WORD.CGA"}},
      {"\\tolvaCGA\\icons\\*.CGA", attr::directory, V{"DISK.CGA", "SUBDIR.CGA", "WORD.CGA"}},
      {"\\tolvaCGA\\icons\\A?B.*", 0, V{"AXB.TXT"}},
      {"\\tolvaCGA\\icons\\*.*", attr::directory,
       V{".", "..", "AB.TXT", "AXB.TXT", "DISK.CGA", "ICONS.DAT", "SUBDIR.CGA", "WORD.CGA"}},
      {"\\tolvaCGA\\icons\\disk.cga", 0, V{"DISK.CGA"}},
      {"\\tolvaCGA\\icons\\*.BMP", 63, V{}},
      {"\\*.*", attr::directory, V{"TOLVACGA"}},  // no "." or ".." at the root
  };
  for (const Case& c : cases)
    EXPECT_EQ(names(c.pattern, c.mask), c.expected) << c.pattern << " " << int(c.mask);
  // A missing folder is an error, whereas a pattern without matches in an existing folder, such as
  // *.BMP above, is just an empty list.
  EXPECT_EQ(error_of([&] { names("\\NOWHERE\\*.*", 0); }), Err::path_not_found);
}

TEST_F(Search, ReportsSizeAttributesDateAndTime) {
  std::tm t{};
  t.tm_year = 2021 - 1900;
  // Months count from 0 here, so 2 is March; the DOS date below counts from 1 and holds 3.
  t.tm_mon = 2;
  t.tm_mday = 4;
  t.tm_hour = 5;
  t.tm_min = 6;
  t.tm_sec = 8;
  // Lets mktime work out whether summer time applies, so the local hour stays 5.
  t.tm_isdst = -1;
  timeval times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
  ASSERT_EQ(::utimes((root / "TOLVACGA/ICONS/DISK.CGA").c_str(), times), 0);

  dos::Search s;
  std::optional<dos::DirEntry> e = dos.find_first("C:\\TOLVACGA\\ICONS\\DISK.CGA", 0, s);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->size, 5u);
  EXPECT_EQ(e->attributes, attr::archive);
  // Years count from 1980 in the top seven bits: 2021 gives 41, then month 3 and day 4.
  EXPECT_EQ(e->date, (41 << 9) | (3 << 5) | 4);
  // Seconds are stored in twos, so 8 becomes 4; an odd second would be rounded.
  EXPECT_EQ(e->time, (5 << 11) | (6 << 5) | 4);
  EXPECT_FALSE(dos.find_next(s));

  e = dos.find_first("C:\\TOLVACGA\\ICONS\\SUBDIR.CGA", attr::directory, s);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->attributes, attr::directory);
}

// A caller that reads only the names is spared the host calls, not any entry: links are still
// followed (one leading nowhere or out of the drive stays unseen) and the mask still applies.
TEST_F(Search, ANamesOnlySearchFindsWhatAFullOneFinds) {
  namespace fs = std::filesystem;
  const fs::path icons = root / "TOLVACGA/ICONS";
  fs::create_symlink("DISK.CGA", icons / "LINK.CGA");
  fs::create_symlink("SUBDIR.CGA", icons / "DIRLINK.CGA");
  fs::create_symlink("MISSING.CGA", icons / "DEAD.CGA");
  fs::create_symlink(outside, icons / "OUT.CGA");
  // Directories get a trailing backslash, so the comparison also catches a link to a folder that
  // is taken for a file.
  auto found = [&](std::string_view pattern, uint8_t mask, dos::SearchDetail detail) {
    std::vector<std::string> out;
    dos::Search s;
    for (auto e = dos.find_first(pattern, mask, s, detail); e; e = dos.find_next(s))
      out.push_back(e->name + ((e->attributes & attr::directory) ? "\\" : ""));
    return out;
  };
  const uint8_t hidden_system = attr::hidden | attr::system;
  for (const char* pattern : {"*.CGA", "*.*", "D*.*", "?", "word.cga"}) {
    for (uint8_t mask : {uint8_t(63), uint8_t(hidden_system | attr::directory), hidden_system, uint8_t(0)}) {
      SCOPED_TRACE(std::string(pattern) + " " + std::to_string(mask));
      const std::string full = std::string("\\tolvaCGA\\icons\\") + pattern;
      EXPECT_EQ(found(full, mask, dos::SearchDetail::names), found(full, mask, dos::SearchDetail::host));
    }
  }
  // Spelling the list out keeps two equally wrong searches from passing the comparison above.
  EXPECT_EQ(found("\\tolvaCGA\\icons\\*.CGA", 63, dos::SearchDetail::names),
            (std::vector<std::string>{"DIRLINK.CGA\\", "DISK.CGA", "HIDDEN.CGA", "LINK.CGA", "SUBDIR.CGA\\",
                                      "WORD.CGA"}));
}

// What a search reports is the host's as it is at the search, however recently it changed.
TEST_F(Search, SizesAndTimesFollowChangesBetweenSearches) {
  // Each call starts a fresh search. DISK.CGA comes first because mask 0 leaves out HIDDEN.CGA and
  // SUBDIR.CGA and the rest sort after it.
  auto disk = [&] {
    dos::Search s;
    std::optional<dos::DirEntry> e = dos.find_first("C:\\TOLVACGA\\ICONS\\*.CGA", 0, s);
    EXPECT_TRUE(e && e->name == "DISK.CGA");
    return e.value_or(dos::DirEntry{});
  };
  const dos::DirEntry before = disk();
  EXPECT_EQ(before.size, 5u);
  // Appends on the host, not through DOS; the temporary stream closes at the end of the statement,
  // so the eight bytes are there for the next search.
  std::ofstream(root / "TOLVACGA/ICONS/DISK.CGA", std::ios::app) << "678";
  EXPECT_EQ(disk().size, 8u);
  write_file("\\TOLVACGA\\ICONS\\DISK.CGA", "1");
  EXPECT_EQ(disk().size, 1u);
  // The base is the start of 1980 in UTC; forty days on is 10 February, far enough from the
  // month's ends for any time zone.
  timeval times[2] = {{315532800 + 86400 * 40, 0}, {315532800 + 86400 * 40, 0}};  // February 1980
  ASSERT_EQ(::utimes((root / "TOLVACGA/ICONS/DISK.CGA").c_str(), times), 0);
  const dos::DirEntry after = disk();
  EXPECT_EQ(after.date >> 9, 0);
  EXPECT_EQ((after.date >> 5) & 15, 2);
  dos.set_attributes("\\TOLVACGA\\ICONS\\DISK.CGA", attr::read_only);
  EXPECT_EQ(disk().attributes, attr::read_only);
}

TEST_F(Search, VolumeLabelOnlyWhenAskedForAndOnlyAtTheRoot) {
  dos.set_volume_label('C', "Tolva");
  EXPECT_EQ(names("\\*.*", attr::volume), std::vector<std::string>{"TOLVA"});
  EXPECT_EQ(names("\\*.*", 0), std::vector<std::string>{});
  EXPECT_EQ(names("\\*.*", attr::volume | attr::directory), (std::vector<std::string>{"TOLVA", "TOLVACGA"}));
  // Without the directory bit the subfolder's own entries stay out too, so the list is empty.
  EXPECT_EQ(names("\\TOLVACGA\\*.*", attr::volume), std::vector<std::string>{});
}

}  // namespace
