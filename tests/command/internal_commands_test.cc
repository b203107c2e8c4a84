/*
 * Runs internal commands as typed lines and compares the text they print, then their effect on the
 * DOS state and on the host directory behind drive C:. Host files and queued keys have to be in
 * place before the line that uses them. Within a test the lines build on each other, so moving or
 * removing one can change what later ones should print.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "command_fixture.h"
#include "platform/pc/bda.h"

namespace {

namespace fs = std::filesystem;

// TEST_F constructs a new object for each test, so files, mapped drives, limits and queued keys do
// not carry over from one to the next.
class Internal : public command_test::CommandFixture, public ::testing::Test {
 protected:
  // 5 March 1991, 14:07 local time, for listings that show dates.
  void set_time(const std::string& relative) {
    // Years count from 1900 and months from 0, so 91 and 2 mean March 1991.
    std::tm t{};
    t.tm_year = 91;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    // A negative value lets mktime work out whether daylight saving applies, which keeps 14:07
    // right in the host's own time zone.
    t.tm_isdst = -1;
    auto when = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&t)));
    // The entry must exist already, as this overload throws otherwise.
    fs::last_write_time(root / relative, when);
  }
};

// The steps are one session, each starting where the one before ended. Every drive keeps its own
// directory: the path set by "cd d:\sub" from C: shows up once "d:" makes that drive current. A
// failed step must leave both drive and directory as they were.
TEST_F(Internal, ChangeDirectoryAndDrive) {
  fs::create_directories(root / "TOLVACGA" / "PLF");
  fs::create_directories(outside / "d" / "SUB");
  dos.map_drive('D', outside / "d");
  struct Step {
    const char* line;
    const char* output;
    char drive;
    const char* directory;
  };
  const Step steps[] = {
      {"cd\\tolvacga", "", 'C', "\\TOLVACGA"},
      {"cd plf", "", 'C', "\\TOLVACGA\\PLF"},
      {"cd", "C:\\TOLVACGA\\PLF\r\n", 'C', "\\TOLVACGA\\PLF"},
      {"cd..", "", 'C', "\\TOLVACGA"},
      {"cd nodir", "Invalid directory\r\n", 'C', "\\TOLVACGA"},
      {"cd \\tolvacga\\readme.txt", "Invalid directory\r\n", 'C', "\\TOLVACGA"},
      {"chdir \\", "", 'C', "\\"},
      {"cd d:\\sub", "", 'C', "\\"},  // D:'s directory changes; the current drive stays
      {"cd d:", "D:\\SUB\r\n", 'C', "\\"},
      {"d:", "", 'D', "\\SUB"},
      {"x:", "Invalid drive specification\r\n", 'D', "\\SUB"},
      {"cd x:\\", "Invalid drive specification\r\n", 'D', "\\SUB"},
      {"C:", "", 'C', "\\"},
  };
  // With the file present, "cd \tolvacga\readme.txt" is refused because it names a file, not
  // because the name is missing.
  write_host("TOLVACGA/README.TXT", "text");
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    EXPECT_EQ(output_of(s.line), s.output);
    EXPECT_EQ(dos.current_drive(), s.drive);
    EXPECT_EQ(dos.current_directory(), s.directory);
  }
}

TEST_F(Internal, DirListsInDosFormat) {
  write_host("LIST/A.TXT", "12345");
  write_host("LIST/LONGNAME.DAT", std::string(123456, 'x'));
  fs::create_directories(root / "LIST" / "SUB");
  // Stamped only after all entries exist, since creating one would set LIST's own time to the
  // present. LIST is stamped too because its time appears in the listing.
  for (const char* f : {"LIST/A.TXT", "LIST/LONGNAME.DAT", "LIST/SUB", "LIST"}) set_time(f);
  dos.set_volume_label('C', "TOLVA");
  // Makes the free space independent of the host's disk. The files written before the limit are
  // not taken off it, so the full 1234567 is expected.
  dos.set_drive_write_limit('C', 1234567);

  const std::string head = "\r\n Volume in drive C is TOLVA\r\n Directory of  C:\\LIST\r\n\r\n";
  // The count of 5 includes both dot entries and the subdirectory, not just the two files.
  EXPECT_EQ(output_of("dir \\list"), head +
                                         ".            <DIR>      3-05-91   2:07p\r\n"
                                         "..           <DIR>      3-05-91   2:07p\r\n"
                                         "A        TXT        5   3-05-91   2:07p\r\n"
                                         "LONGNAME DAT   123456   3-05-91   2:07p\r\n"
                                         "SUB          <DIR>      3-05-91   2:07p\r\n"
                                         "        5 File(s)   1234567 bytes free\r\n");
  // A name without extension stands for all its extensions; a pattern lists what it matches.
  std::string a = "A        TXT        5   3-05-91   2:07p\r\n        1 File(s)   1234567 bytes free\r\n";
  EXPECT_EQ(output_of("dir \\list\\a"), head + a);
  EXPECT_EQ(output_of("dir \\LIST\\*.txt"), head + a);
  EXPECT_EQ(output_of("dir \\list\\*.xyz"), head + "File not found\r\n");
  EXPECT_EQ(output_of("dir/w \\list\\*.*"),
            head +
                ".               ..              A        TXT    LONGNAME DAT    SUB\r\n"
                "        5 File(s)   1234567 bytes free\r\n");
  dos.set_volume_label('C', "");
  // With LIST as the current directory, a bare pattern has to give the same listing as the full
  // path did.
  dos.change_directory("\\LIST");
  EXPECT_EQ(output_of("dir *.txt"),
            "\r\n Volume in drive C has no label\r\n Directory of  C:\\LIST\r\n\r\n" + a);
  EXPECT_EQ(output_of("dir x:"), "Invalid drive specification\r\n");
  EXPECT_EQ(output_of("dir /q"), "Invalid switch - /q\r\n");
  // A large host disk shows no more than DOS can count.
  dos.set_drive_write_limit('C', 5'000'000'000);
  // The host may have less free than the new limit, hence the smaller of the two figures. The
  // blank put before it in the search keeps it from matching the end of a longer number.
  std::string shown = std::to_string(std::min<uint64_t>(dos.free_bytes('C'), 2'147'450'880));
  EXPECT_NE(output_of("dir *.txt").find(" " + shown + " bytes free\r\n"), std::string::npos);
}

// Neither the Ctrl-Z byte nor HIDDEN behind it is printed. A pattern is refused with a message of
// its own rather than expanded.
TEST_F(Internal, TypeShowsTextUpToCtrlZ) {
  write_host("NOTE.TXT", "hello\r\nworld\x1aHIDDEN");
  EXPECT_EQ(output_of("type note.txt"), "hello\r\nworld");
  EXPECT_EQ(output_of("type missing.txt"), "File not found\r\n");
  EXPECT_EQ(output_of("type *.txt"), "Invalid filename or file not found\r\n");
  EXPECT_EQ(output_of("type"), "Required parameter missing\r\n");
}

TEST_F(Internal, MessagesNameTheCause) {
  // The file exists so that "type a.txt < x:a.txt" and "copy a.txt x:" can fail only because of
  // the drive.
  write_host("A.TXT", "a");
  struct Case {
    const char* line;
    const char* output;
  } cases[] = {
      // A drive that is not there, whatever names it.
      {"echo x > x:\\a.txt", "Invalid drive specification\r\n"},
      {"type a.txt < x:a.txt", "Invalid drive specification\r\n"},
      {"copy a.txt x:", "Invalid drive specification\r\n        0 File(s) copied\r\n"},
      {"copy x:a.txt b.txt", "Invalid drive specification\r\n        0 File(s) copied\r\n"},
      {"type x:a.txt", "Invalid drive specification\r\n"},
      {"del x:*.*", "Invalid drive specification\r\n"},  // asks nothing first
      {"del x:a.txt", "Invalid drive specification\r\n"},
      {"ren x:a.txt b.txt", "Invalid drive specification\r\n"},
      {"md x:\\new", "Invalid drive specification\r\n"},
      {"rd x:\\new", "Invalid drive specification\r\n"},
      // Devices that give nothing to read, and no listing of a device.
      {"type prn", "Read fault error reading device PRN\r\n"},
      {"type lpt2", "Read fault error reading device LPT2\r\n"},
      {"copy prn b.txt", "Read fault error reading device PRN\r\n        0 File(s) copied\r\n"},
      {"type nul", ""},
      {"dir con", "File not found\r\n"},
      {"dir \\prn", "File not found\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(output_of(c.line), c.output) << c.line;
  // Two of the failing copies name B.TXT as their target; neither may leave even an empty file.
  EXPECT_FALSE(host_exists("B.TXT"));
  EXPECT_FALSE(host_exists("NEW"));
}

TEST_F(Internal, CopyFilesPatternsAndJoins) {
  write_host("A.TXT", "alpha\r\n");
  write_host("C.TXT", "gamma\r\n");
  write_host("D.DAT", "data");
  // An old date lets the check after the first copy tell a time carried over from the time of
  // copying.
  set_time("A.TXT");
  fs::create_directories(root / "DEST");

  EXPECT_EQ(output_of("copy a.txt b.txt"), "        1 File(s) copied\r\n");
  EXPECT_EQ(read_host("B.TXT"), "alpha\r\n");
  EXPECT_EQ(fs::last_write_time(root / "B.TXT"), fs::last_write_time(root / "A.TXT"));
  // Otherwise the *.txt patterns below would match B.TXT as well.
  fs::remove(root / "B.TXT");

  // The target is a directory, so the files keep their names in it. A pattern lists each file it
  // copies, while the single copy above printed only the count.
  EXPECT_EQ(output_of("copy *.txt dest"), "A.TXT\r\nC.TXT\r\n        2 File(s) copied\r\n");
  EXPECT_EQ(read_host("DEST/C.TXT"), "gamma\r\n");
  // The root directory as target resolves to \A.TXT, which is the source itself.
  EXPECT_EQ(output_of("copy a.txt \\"), "File cannot be copied onto itself\r\n        0 File(s) copied\r\n");
  dos.change_directory("\\DEST");
  // Without a target the copy goes to the current directory, now DEST, where this A.TXT already
  // is.
  EXPECT_EQ(output_of("copy a.txt"), "File cannot be copied onto itself\r\n        0 File(s) copied\r\n");
  EXPECT_EQ(output_of("copy \\d.dat"), "        1 File(s) copied\r\n");
  EXPECT_EQ(read_host("DEST/D.DAT"), "data");
  dos.change_directory("\\");

  EXPECT_EQ(output_of("copy a.txt+c.txt joined.txt"), "A.TXT\r\nC.TXT\r\n        1 File(s) copied\r\n");
  EXPECT_EQ(read_host("JOINED.TXT"), "alpha\r\ngamma\r\n");
  // With no target the join goes into the first source, which must still be read in full: its old
  // text comes first, then "data".
  EXPECT_EQ(output_of("copy joined.txt + d.dat"), "JOINED.TXT\r\nD.DAT\r\n        1 File(s) copied\r\n");
  EXPECT_EQ(read_host("JOINED.TXT"), "alpha\r\ngamma\r\ndata");
  // A pattern copied to one plain name joins all matches, so the count is 1 for three sources.
  // With *.bak as target, below, each source gets a file of its own and the count is 3.
  EXPECT_EQ(output_of("copy *.txt all.doc"), "A.TXT\r\nC.TXT\r\nJOINED.TXT\r\n        1 File(s) copied\r\n");
  EXPECT_EQ(read_host("ALL.DOC"), "alpha\r\ngamma\r\nalpha\r\ngamma\r\ndata");
  EXPECT_EQ(output_of("copy *.txt *.bak"), "A.TXT\r\nC.TXT\r\nJOINED.TXT\r\n        3 File(s) copied\r\n");
  EXPECT_EQ(read_host("C.BAK"), "gamma\r\n");

  // From the keyboard up to Ctrl-Z.
  host.type("typed line\r\x1a\r");
  // The keys were queued beforehand because the command runs to its end inside this call. Each
  // Enter is stored as CR and LF, and the Ctrl-Z line adds nothing to the file.
  EXPECT_EQ(output_of("copy con typed.txt"), "        1 File(s) copied\r\n");
  EXPECT_EQ(read_host("TYPED.TXT"), "typed line\r\n");

  EXPECT_EQ(output_of("copy missing.txt x.txt"), "File not found\r\n        0 File(s) copied\r\n");
  EXPECT_EQ(output_of("copy a.txt nodir\\x.txt"), "File creation error\r\n        0 File(s) copied\r\n");
  EXPECT_EQ(output_of("copy"), "Required parameter missing\r\n");
  EXPECT_EQ(output_of("copy a b c"), "Too many parameters\r\n");
}

TEST_F(Internal, CopyToThePrinter) {
  write_host("LETTER.TXT", "Dear printer\r\n");
  EXPECT_EQ(output_of("copy letter.txt prn"), "        1 File(s) copied\r\n");
  // As the desktop's Print runs it: nothing reaches the screen, found or not.
  EXPECT_EQ(output_of("copy letter.txt prn: >nul"), "");
  EXPECT_EQ(output_of("copy missing.txt prn: >nul"), "");
  // The text appears twice, once for each successful copy; the missing file added nothing.
  EXPECT_EQ(printer_output(), "Dear printer\r\nDear printer\r\n");
}

TEST_F(Internal, FailedCopyLeavesTheOldFileWhole) {
  write_host("BIG.DAT", std::string(5000, 'b'));
  write_host("OLD.DAT", "old");
  // Set after both files are written, so it stops only the copy: 5000 bytes do not fit in 1000.
  dos.set_drive_write_limit('C', 1000);
  EXPECT_EQ(output_of("copy big.dat old.dat"), "Insufficient disk space\r\n        0 File(s) copied\r\n");
  EXPECT_EQ(read_host("OLD.DAT"), "old");
  std::vector<std::string> names;
  // The full listing would reveal a partial or temporary file left behind. BIN and COMMAND.COM
  // come from the fixture.
  for (auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename());
  // The iterator gives entries in no fixed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BIG.DAT", "BIN", "COMMAND.COM", "OLD.DAT"}));
}

TEST_F(Internal, DeleteFilesAndPatterns) {
  for (const char* f : {"W/A.TXT", "W/B.TXT", "W/C.DAT", "W/RO.DAT"}) write_host(f, "x");
  dos.set_attributes("\\W\\RO.DAT", dos::attr::read_only | dos::attr::archive);
  EXPECT_EQ(output_of("del w\\a.txt"), "");
  EXPECT_FALSE(host_exists("W/A.TXT"));
  EXPECT_EQ(output_of("erase \\w\\*.txt"), "");
  EXPECT_FALSE(host_exists("W/B.TXT"));
  EXPECT_TRUE(host_exists("W/C.DAT"));
  EXPECT_EQ(output_of("del w\\nothing.txt"), "File not found\r\n");
  EXPECT_EQ(output_of("del w\\ro.dat"), "Access denied\r\n");
  EXPECT_EQ(output_of("del"), "Required parameter missing\r\n");

  // Everything in a directory only after a yes; an answer that is neither asks again.
  host.type("n\r");
  // The queued "n" answers the question, and C.DAT must survive it.
  EXPECT_EQ(output_of("del w\\*.*"), "Are you sure (Y/N)?");
  EXPECT_TRUE(host_exists("W/C.DAT"));
  host.type("maybe\ry\r");
  // A directory name alone stands for everything in it, so it asks as well. "maybe" brings the
  // question back and "y" goes ahead: C.DAT is deleted, while the read-only RO.DAT stays and
  // causes the message.
  EXPECT_EQ(output_of("del w"), "Are you sure (Y/N)?Are you sure (Y/N)?Access denied\r\n");
  EXPECT_FALSE(host_exists("W/C.DAT"));
  EXPECT_TRUE(host_exists("W/RO.DAT"));
}

TEST_F(Internal, RenameWithTemplates) {
  for (const char* f : {"R/A.TXT", "R/B.TXT", "R/C.DAT"}) write_host(f, "x");
  EXPECT_EQ(output_of("ren r\\c.dat d.dat"), "");
  EXPECT_TRUE(host_exists("R/D.DAT"));
  // The template is applied to each match in turn: A.TXT becomes A.BAK and B.TXT becomes B.BAK.
  EXPECT_EQ(output_of("rename r\\*.txt *.bak"), "");
  EXPECT_TRUE(host_exists("R/A.BAK") && host_exists("R/B.BAK"));
  // B.BAK exists from the step before. A taken target and a missing source share one message.
  EXPECT_EQ(output_of("ren r\\a.bak b.bak"), "Duplicate file name or File not found\r\n");
  EXPECT_EQ(output_of("ren r\\none.txt x.txt"), "Duplicate file name or File not found\r\n");
  // The new name may not carry a path, so a rename cannot move a file.
  EXPECT_EQ(output_of("ren r\\a.bak \\x.txt"), "Invalid parameter\r\n");
  EXPECT_EQ(output_of("ren r\\a.bak"), "Invalid number of parameters\r\n");
  EXPECT_TRUE(host_exists("R/A.BAK"));
}

TEST_F(Internal, MakeAndRemoveDirectories) {
  EXPECT_EQ(output_of("md new"), "");
  EXPECT_TRUE(fs::is_directory(root / "NEW"));
  EXPECT_EQ(output_of("mkdir new"), "Unable to create directory\r\n");
  write_host("FULL/F.TXT", "x");
  // One message covers a directory that still holds a file and one that does not exist.
  const std::string cannot = "Invalid path, not directory,\r\nor directory not empty\r\n";
  EXPECT_EQ(output_of("rd full"), cannot);
  EXPECT_EQ(output_of("rd nope"), cannot);
  EXPECT_EQ(output_of("rmdir new"), "");
  EXPECT_FALSE(fs::exists(root / "NEW"));
  EXPECT_EQ(output_of("md"), "Required parameter missing\r\n");
}

TEST_F(Internal, EchoVerPauseClsAndUnknownCommands) {
  EXPECT_EQ(output_of("echo hello world "), "hello world \r\n");
  // Only the one blank after the name is taken as separator; of the four here, three are printed.
  EXPECT_EQ(output_of("echo    indented"), "   indented\r\n");
  EXPECT_EQ(output_of("echo."), "\r\n");
  EXPECT_EQ(output_of("echo"), "ECHO is on\r\n");
  EXPECT_EQ(output_of("ver"), "\r\nTolva virtual DOS Version 3.30\r\n");
  EXPECT_EQ(output_of("frobnicate"), "Bad command or file name\r\n");
  write_host("README.TXT", "text");
  // The file exists, but its extension does not make it a program.
  EXPECT_EQ(output_of("readme.txt"), "Bad command or file name\r\n");
  // The redirection belongs to the remark and is not carried out, so no file appears.
  EXPECT_EQ(output_of("rem a remark > made.txt"), "");
  EXPECT_FALSE(host_exists("MADE.TXT"));

  host.type("x");
  EXPECT_EQ(output_of("pause"), "Press any key to continue . . .\r\n");
  // The key must be used up, neither waiting at the host nor left in the machine's keyboard for
  // the next reader.
  EXPECT_TRUE(host.keys.empty());
  EXPECT_FALSE(machine.keyboard().key_pending());

  // Puts text on the screen and moves the cursor, so that the checks after CLS mean something.
  dos.print("some text\r\nmore text");
  EXPECT_FALSE(screen().empty());
  run("cls");
  EXPECT_TRUE(screen().empty());
  EXPECT_EQ(machine.bda().cursor_row(0), 0);
  EXPECT_EQ(machine.bda().cursor_column(0), 0);
}

TEST_F(Internal, SetPathAndPromptChangeTheInterpretersEnvironment) {
  // All the lines sit in one batch file because they must share the environment of a single
  // interpreter.
  write_host("ENV.BAT",
             "@echo off\r\n"
             "set greeting=hello there\r\n"
             "echo %greeting%!\r\n"
             "set\r\n"
             "set greeting=\r\n"
             "echo [%greeting%]\r\n"
             "set broken\r\n"
             "path c:\\bin;c:\\\r\n"
             "path\r\n"
             "path ;\r\n"
             "path\r\n"
             "prompt $n$g\r\n"
             "echo on\r\n"
             "rem shown\r\n");
  // Names are stored in upper case and values as typed, except that PATH raises its value too. An
  // empty value removes the variable, so [%greeting%] prints as []. After "echo on" the REM line
  // is shown behind the new prompt, where $n$g gives "C>".
  EXPECT_EQ(output_of("env"),
            "hello there!\r\n"
            "COMSPEC=C:\\COMMAND.COM\r\n"
            "PATH=C:\\BIN\r\n"
            "GREETING=hello there\r\n"
            "[]\r\n"
            "Syntax error\r\n"
            "PATH=C:\\BIN;C:\\\r\n"
            "No Path\r\n"
            "\r\nC>rem shown\r\n");
  // The settings were the child interpreter's own.
  EXPECT_FALSE(dos.get_env("GREETING"));
  EXPECT_FALSE(dos.get_env("PROMPT"));
}

}  // namespace
