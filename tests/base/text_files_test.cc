/*
 * Exercises numbered text files over the DOS kernel: writing quoted and plain lines, reading them
 * back field by field, and the errors of misuse. A file being written gets its final name only on
 * a successful close, so the tests look at the host folder before and after closing. Failures are
 * compared by BASIC error number.
 */
#include "base/text_files.h"

#include <gtest/gtest.h>

#include "base_machine.h"
#include "platform/dos/error.h"
#include "tests/support/dos_error.h"

namespace {

using base_test::BaseMachine;

using support::error_of;

TEST(TextFiles, WriteLinesAndReadThemBack) {
  BaseMachine m;
  base::TextFiles files(m.dos);
  auto out = files.create_for_writing("\\TOLVACGA\\Tolva.cfg");
  files.write_quoted_line(
      out, {base::Number(45.5), std::string("Timer on"), std::string("C:"), std::string("DEFAULT")});
  files.write_plain_line(out, base::console_number(7) + "seven");
  files.close(out);
  // The quoted line puts quotes around texts but not numbers. The number 7 printed for the console
  // has a blank on both sides.
  EXPECT_EQ(m.read_host("TOLVACGA/TOLVA.CFG"), "45.5,\"Timer on\",\"C:\",\"DEFAULT\"\r\n 7 seven\r\n");

  auto in = files.open_for_reading("\\tolvacga\\tolva.cfg");
  EXPECT_EQ(files.read_number(in), 45.5f);
  EXPECT_EQ(files.read_text(in), "Timer on");
  EXPECT_EQ(files.read_text(in), "C:");
  EXPECT_EQ(files.read_text(in), "DEFAULT");
  EXPECT_FALSE(files.end_of_file(in));
  // Reading the number uses up the blank behind it too, so the rest of the line is exactly
  // "seven".
  EXPECT_EQ(files.read_number(in), 7);
  EXPECT_EQ(files.read_line(in), "seven");
  EXPECT_TRUE(files.end_of_file(in));
  EXPECT_EQ(error_of([&] { files.read_text(in); }), 62);
  files.close_all();
  EXPECT_FALSE(files.any_open());
}

TEST(TextFiles, ANewFileReplacesTheOldOnlyWhenClosed) {
  BaseMachine m;
  m.write_host("TEMP.BAT", "old\r\n");
  {
    base::TextFiles files(m.dos);
    auto out = files.create_for_writing("temp.bat");
    files.write_plain_line(out, "echo off");
    EXPECT_EQ(m.read_host("TEMP.BAT"), "old\r\n");
    files.close(out);
    EXPECT_EQ(m.read_host("TEMP.BAT"), "echo off\r\n");

    // Left open when the program's files end: never finished, so the old file stays.
    out = files.create_for_writing("temp.bat");
    // The block ends without a close, which must discard this text and keep "echo off".
    files.write_plain_line(out, "half");
  }
  EXPECT_EQ(m.read_host("TEMP.BAT"), "echo off\r\n");
}

TEST(TextFiles, AFailedWriteAbandonsTheFile) {
  BaseMachine m;
  m.write_host("TEMP.BAT", "old\r\n");
  base::TextFiles files(m.dos);
  auto out = files.create_for_writing("TEMP.BAT");
  m.dos.set_drive_write_limit('C', 4);
  EXPECT_EQ(error_of([&] { files.write_plain_line(out, "much too long"); }), 61);
  // With the limit lifted, the next error can only come from the file number, not from a full
  // drive.
  m.dos.set_drive_write_limit('C', std::nullopt);
  EXPECT_EQ(error_of([&] { files.write_plain_line(out, "more"); }), 52);  // the number is closed
  EXPECT_FALSE(files.any_open());
  EXPECT_EQ(m.read_host("TEMP.BAT"), "old\r\n");
}

TEST(TextFiles, FileNumberAndModeErrors) {
  BaseMachine m;
  m.write_host("IN.TXT", "x\r\n");
  base::TextFiles files(m.dos);
  auto in = files.open_for_reading("IN.TXT");
  auto out = files.create_for_writing("OUT.TXT");
  EXPECT_EQ(error_of([&] { files.write_plain_line(in, "x"); }), 54);
  EXPECT_EQ(error_of([&] { files.read_text(out); }), 54);
  EXPECT_EQ(error_of([&] { files.read_text(base::FileId{99}); }), 52);
  // A quote mark inside a text would end its quoted field early, so the line is refused.
  EXPECT_EQ(error_of([&] { files.write_quoted_line(out, {std::string("a\"b")}); }), 5);
  EXPECT_EQ(error_of([&] { files.open_for_reading("MISSING.TXT"); }), 53);
  files.close(in);
  EXPECT_EQ(error_of([&] { files.close(in); }), 52);
}

}  // namespace
