/*
 * Writes program records to a simulated drive and reads them back through three readers that
 * differ in how many fields they demand. A record is one line of comma-separated fields: nine make
 * version 2, eight make version 1. The reader that takes either kind reports which one it found,
 * the strict one insists on nine, and the third never needs the ninth. Failures are compared by
 * DOS error number, and the last test checks that a failed write leaves the earlier file as it
 * was.
 */
#include "base/plf.h"

#include <gtest/gtest.h>

#include "base_machine.h"
#include "platform/dos/error.h"
#include "tests/support/dos_error.h"

namespace {

using base_test::BaseMachine;

using support::error_of;

// A full version 2 record whose values all differ from the defaults except the type, so a field
// lost or swapped on the way shows up. The commas in the description check that quoting holds it
// together as one field.
base::PlfRecord games() {
  base::PlfRecord r;
  r.description = "Games, puzzles, and more, at once";  // 33 characters with commas
  r.program_type = "DOS";
  r.icon_name = "GAMES.CGA";
  r.drive = "A:";
  r.directory = "\\GAMES";
  r.file_name = "MENU.EXE";
  r.position_x = "3";
  r.position_y = "2";
  r.disk_to_request = "GAMES DISK";
  return r;
}

TEST(Plf, PathNamesTheRecordFolder) {
  EXPECT_EQ(base::plf_path("GAMES"), "\\TOLVACGA\\PLF\\GAMES.PLF");
  // The name and the extension go into the path as given, without a change of case.
  EXPECT_EQ(base::plf_path("games", ".plf"), "\\TOLVACGA\\PLF\\games.plf");
  // Devices, in any case and with any extension, are no record files.
  for (const char* bad : {"", "..\\TOLVA", "C:X", "a/b", "CON", "nul", "Prn.x", "CLOCK$", "COM4", "lpt1"})
    EXPECT_EQ(error_of([&] { base::plf_path(bad); }), 64) << bad;
  // Only whole device names are refused: CONSOLE merely begins with one, XCON ends with one, and
  // COM5 lies past the refused COM4.
  for (const char* fine : {"CONSOLE", "COM5", "LPT", "NULL", "XCON"})
    EXPECT_NO_THROW(base::plf_path(fine)) << fine;
}

TEST(Plf, NewRecordIsWrittenAsOneLine) {
  BaseMachine m;
  base::write_plf(m.dos, base::plf_path("NEW"), base::PlfRecord{});
  // A default record already holds NONE as its ninth field, so a new file reads as version 2 from
  // the start.
  EXPECT_EQ(m.read_host("TOLVACGA/PLF/NEW.PLF"),
            "\"\",\"DOS\",\"\",\"c:\",\"\\\",\"\",\"0\",\"0\",\"NONE\"\r\n");
}

TEST(Plf, EveryReaderReadsAVersion2RecordWhole) {
  BaseMachine m;
  ASSERT_EQ(games().description.size(), 33u);
  base::write_plf(m.dos, base::plf_path("GAMES"), games());
  // Found whatever the case the name is asked for in.
  EXPECT_EQ(base::read_plf_v2(m.dos, base::plf_path("games", ".plf")), games());
  auto any = base::read_plf_any(m.dos, base::plf_path("Games"));
  EXPECT_EQ(any.version, base::PlfVersion::v2);
  EXPECT_EQ(any.record, games());
  auto eight = base::read_plf_first_eight(m.dos, base::plf_path("GAMES"));
  EXPECT_EQ(eight.description, games().description);
  EXPECT_EQ(eight.position_y, "2");
  // This reader leaves the ninth field empty even though the file holds GAMES DISK there.
  EXPECT_EQ(eight.disk_to_request, "");
}

TEST(Plf, Version1RecordByEachReader) {
  BaseMachine m;
  m.write_host("TOLVACGA/PLF/OLD.PLF",
               "\"Old one\",\"tolva\",\"OLD.CGA\",\"C:\",\"\\\",\"OLD\",\"4\",\"1\"\r\n");
  auto any = base::read_plf_any(m.dos, base::plf_path("OLD"));
  EXPECT_EQ(any.version, base::PlfVersion::v1);
  EXPECT_EQ(any.record.program_type, "tolva");
  EXPECT_EQ(any.record.position_x, "4");
  EXPECT_EQ(any.record.disk_to_request, "");
  EXPECT_EQ(base::read_plf_first_eight(m.dos, base::plf_path("OLD")).file_name, "OLD");
  // The strict reader runs out of file while looking for the ninth field, which is error 62, where
  // the other two readers accept the same line.
  EXPECT_EQ(error_of([&] { base::read_plf_v2(m.dos, base::plf_path("OLD")); }), 62);

  // The desktop's upgrade: written again with NONE, it reads as version 2.
  auto upgraded = any.record;
  upgraded.disk_to_request = "NONE";
  base::write_plf(m.dos, base::plf_path("OLD"), upgraded);
  EXPECT_EQ(base::read_plf_any(m.dos, base::plf_path("OLD")).version, base::PlfVersion::v2);
}

TEST(Plf, UnquotedAndPresentButEmptyFields) {
  BaseMachine m;
  // Blanks around unquoted fields are dropped. The quoted empty ninth field still counts as a
  // field, so this is version 2 with no disk name, not version 1.
  m.write_host("TOLVACGA/PLF/HAND.PLF", "  Hand made  , DOS,\"\",c:,\\,GO.BAT,1,2,\"\"\r\n");
  auto any = base::read_plf_any(m.dos, base::plf_path("HAND"));
  EXPECT_EQ(any.version, base::PlfVersion::v2);
  EXPECT_EQ(any.record.description, "Hand made");
  EXPECT_EQ(any.record.directory, "\\");
  EXPECT_EQ(any.record.disk_to_request, "");  // present, empty: not NONE
}

// Eight fields are an old record only when the positions are numbers and nothing follows the
// eighth's closing quote; a newer record whose stray quote merged two fields, or that lost the
// comma before field 9 ("1""A:"), is no old record, and fails as one short of field 9.
TEST(Plf, EightFieldsAreAnOldRecordOnlyWithNumbersForPositions) {
  struct Case {
    const char* x;
    const char* y;
    bool old;
    const char* after_y = "";
  };
  // Blanks, signs and decimals are allowed in a position, but the whole field must be a number:
  // "7up" fails here although its leading 7 would read as a number elsewhere. An empty field or a
  // lone point fails as well. Blanks after the last quote do no harm, while any other text there
  // does.
  for (Case c : {Case{"4", "1", true},
                 {" 3 ", "2.5", true},
                 {"-1", "+0", true},
                 {"0", "0", true},
                 {"2", "1", true, "  "},
                 {"1", "NONE", false},
                 {"7up", "1", false},
                 {"", "1", false},
                 {".", "1", false},
                 {"2", "1", false, "\"A:\""},
                 {"2", "1", false, "NONE"}}) {
    BaseMachine m;
    m.write_host("TOLVACGA/PLF/R.PLF", std::string("\"o\",\"DOS\",\"I.CGA\",\"C:\",\"\\\",\"F\",\"") + c.x +
                                           "\",\"" + c.y + "\"" + c.after_y + "\r\n");
    int error = error_of(
        [&] { EXPECT_EQ(base::read_plf_any(m.dos, base::plf_path("R")).version, base::PlfVersion::v1); });
    // error_of gives 0 when nothing was thrown, so an accepted record must also have passed the
    // version check inside the lambda.
    EXPECT_EQ(error, c.old ? 0 : 62) << c.x << "," << c.y << c.after_y;
  }
  BaseMachine m;
  // The quote before DOS closes the first field, which swallows the second. Nine fields become
  // eight, the last two being 2 and NONE; as NONE is no number, the line is not taken for version
  // 1.
  m.write_host("TOLVACGA/PLF/MERGED.PLF",
               "\"A,\"DOS\",\"I.CGA\",\"C:\",\"\\\",\"F\",\"3\",\"2\",\"NONE\"\r\n");
  EXPECT_EQ(error_of([&] { base::read_plf_any(m.dos, base::plf_path("MERGED")); }), 62);
}

TEST(Plf, FailuresCarryTheirNumbers) {
  BaseMachine m;
  EXPECT_EQ(error_of([&] { base::read_plf_any(m.dos, base::plf_path("MISSING")); }), 53);
  m.write_host("TOLVACGA/PLF/SHORT.PLF", "\"a\",\"b\",\"c\"\r\n");
  // Three fields are too few even for the most lenient reader, which meets the end of the file at
  // the fourth.
  EXPECT_EQ(error_of([&] { base::read_plf_first_eight(m.dos, base::plf_path("SHORT")); }), 62);
}

TEST(Plf, WriterRefusesWhatCannotBeReadBackAndKeepsTheOldFile) {
  BaseMachine m;
  base::write_plf(m.dos, base::plf_path("GAMES"), games());
  const std::string old = m.read_host("TOLVACGA/PLF/GAMES.PLF");
  // A quote or a line end inside a value is refused with error 5, and the file on the drive must
  // not have been touched by then.
  for (std::string bad : {"say \"hi\"", "two\r\nlines"}) {
    auto r = games();
    r.file_name = bad;
    EXPECT_EQ(error_of([&] { base::write_plf(m.dos, base::plf_path("GAMES"), r); }), 5);
    EXPECT_EQ(m.read_host("TOLVACGA/PLF/GAMES.PLF"), old);
  }
  // A disk that fills up part way leaves the old record whole.
  m.dos.set_drive_write_limit('C', 10);
  auto changed = games();
  changed.description = "changed";
  // The limit set above is far smaller than the record, so the write fails as disk full, error 61.
  EXPECT_EQ(error_of([&] { base::write_plf(m.dos, base::plf_path("GAMES"), changed); }), 61);
  m.dos.set_drive_write_limit('C', std::nullopt);
  EXPECT_EQ(m.read_host("TOLVACGA/PLF/GAMES.PLF"), old);
}

}  // namespace
