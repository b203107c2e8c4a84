/*
 * Checks the kernel's file calls from both sides: through DOS names and handles, and by looking at
 * the host folder that stands for drive C:. Each test gets its own temporary drive, with a second
 * folder beside it that serves as forbidden ground, as drive D: or as the printer's output. A rule
 * runs through many of them: created content takes its name only on a successful close, so an
 * abandoned, failed or killed writer leaves the old file as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "dos_fixture.h"
#include "platform/dos/file.h"

namespace {

using dos::Access;
using dos::Err;
using dos_test::error_of;
namespace fs = std::filesystem;

class Files : public dos_test::DosFixture, public ::testing::Test {};

TEST_F(Files, LooksUpWithoutRegardToCaseAndReportsUpperCase) {
  write_host("TolvaCGA/plf/Word.plf", "record");
  EXPECT_EQ(read_file("c:\\TOLVACGA\\PLF\\WORD.PLF"), "record");
  EXPECT_EQ(read_file("/tolvacga/Plf/word.PLF"), "record");
  // The last folder name has nine characters, so the cut drops its x and the existing folder is
  // found.
  dos.change_directory("\\tolvacgax\\PLF");  // cut to 8.3 as DOS cuts it
  EXPECT_EQ(dos.current_directory(), "\\TOLVACGA\\PLF");
  EXPECT_EQ(dos.full_name("word.plf"), "C:\\TOLVACGA\\PLF\\WORD.PLF");
  // The kernel reports DOS names in upper case but keeps the host's own spelling for the host
  // path. The root is made canonical because the temporary folder may itself be reached through a
  // link, and paths compare by their text.
  EXPECT_EQ(dos.host_path("word.plf"), fs::canonical(root) / "TolvaCGA/plf/Word.plf");
  // A new file is created under its upper-case name; rewriting an old one keeps its host name.
  write_file("new.txt", "n");
  write_file("WORD.plf", "again");
  EXPECT_EQ(host_names("TolvaCGA/plf"), (std::vector<std::string>{"NEW.TXT", "Word.plf"}));
}

TEST_F(Files, NoNameReachesOutsideTheDrive) {
  std::ofstream(outside / "secret") << "outside";
  fs::create_directories(root / "SUB");
  fs::create_symlink(outside, root / "SUB" / "OUT");
  fs::create_symlink(outside / "secret", root / "SUB" / "SECRET");
  // A relative link counts from the folder it lies in, so this one climbs from SUB past the root
  // to the folder above it.
  fs::create_symlink("../..", root / "SUB" / "UP");
  // The host's own way from the drive's root to the file, with its dots and forward slashes: it
  // would lead there if the kernel handed the name on unchanged.
  std::string rel = fs::relative(outside / "secret", root).string();

  // The expected error tells how far a name got: path_not_found when a folder on the way is
  // refused or missing, file_not_found when just the last part is. The name with a zero byte is
  // built with its length, 11, because a plain literal would end at SECRET. The 300 letters are
  // cut like other long names and simply match no file.
  struct Case {
    std::string name;
    Err err;
  } cases[] = {
      {"..\\..\\etc\\passwd", Err::path_not_found},
      {"C:\\..\\..\\secret", Err::file_not_found},
      {"\\\\host\\share\\x", Err::path_not_found},
      {rel, Err::path_not_found},
      {(outside / "secret").string(), Err::path_not_found},
      {"SUB\\OUT\\SECRET", Err::path_not_found},
      {"SUB\\SECRET", Err::file_not_found},
      {"SUB\\UP\\x", Err::path_not_found},
      {std::string("SECRET\0.TXT", 11), Err::bad_file_name},
      {"SE\x1b[2JT", Err::bad_file_name},
      {std::string(300, 'A'), Err::file_not_found},
      {std::string(100000, '/') + "etc", Err::path_not_found},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { dos.open(c.name, Access::read); }), c.err) << c.name;
    // Whatever a create of the name does, it stays inside the drive.
    try {
      dos.close(dos.create(c.name));
    } catch (const dos::Error&) {
    }
  }
  // The creates above may have made files on the drive, but the outer folder must still hold its
  // one file, with its content unchanged.
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(outside)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"secret"});
  std::ifstream in(outside / "secret");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside");
  EXPECT_EQ(error_of([&] { dos.change_directory("SUB\\OUT"); }), Err::path_not_found);
  EXPECT_EQ(dos.current_directory(), "\\");
}

TEST_F(Files, LinksInsideTheDriveWork) {
  write_host("DATA/A.TXT", "a");
  fs::create_symlink("DATA", root / "LINK");
  EXPECT_EQ(read_file("LINK\\A.TXT"), "a");
}

TEST_F(Files, DevicesAreFoundInEveryFolder) {
  // This file is there so that the folder exists: a device name is found in an existing folder but
  // not in a missing one, as MISSING\NUL shows below.
  write_host("TOLVACGA/X", "");
  for (const char* name : {"NUL", "nul.txt", "C:\\TOLVACGA\\NUL", "\\TOLVACGA\\nul:"}) {
    int h = dos.create(name);
    EXPECT_TRUE(dos.is_device(h)) << name;
    dos.write(h, "swallowed");
    dos.close(h);
    int r = dos.open(name, Access::read);
    EXPECT_EQ(read_all(r), "") << name;
    dos.close(r);
  }
  EXPECT_TRUE(dos.is_device_name("prn:"));
  EXPECT_FALSE(dos.is_device_name("PRNX"));
  EXPECT_TRUE(dos.exists("TOLVACGA\\NUL"));
  EXPECT_FALSE(dos.exists("MISSING\\NUL"));
  EXPECT_EQ(error_of([&] { dos.open("MISSING\\NUL", Access::write); }), Err::path_not_found);
  // LPT3 is known as a device name, so the answer is that the device is unavailable, not that a
  // file is missing.
  EXPECT_EQ(error_of([&] { dos.open("LPT3", Access::write); }), Err::device_unavailable);
  // None of the creates through a device name made a host file.
  EXPECT_EQ(host_names("TOLVACGA"), (std::vector<std::string>{"X"}));
}

TEST_F(Files, PrinterGetsTheJobWhenClosed) {
  int h = dos.open("prn:", Access::write);
  dos.write(h, "line 1\r\n");
  dos.close(h);
  // The fixture's machine configuration sends printer output to this file, outside the drive.
  std::ifstream in(outside / "printer.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "line 1\r\n");
}

TEST_F(Files, ErrorNumbers) {
  write_host("DIR/FILE.TXT", "x");
  write_host("RO.TXT", "old");
  dos.set_attributes("RO.TXT", dos::attr::read_only);
  // The cases run in order over the same two files and the one folder. As each is expected to
  // fail, none may change what a later one relies on. error_of returns Err{0} when nothing is
  // thrown, so a call that succeeds by mistake shows up as a mismatch.
  struct Case {
    const char* what;
    std::function<void()> op;
    Err err;
  } cases[] = {
      {"open missing", [&] { dos.open("NONE.TXT", Access::read); }, Err::file_not_found},
      {"open in missing dir", [&] { dos.open("NODIR\\X.TXT", Access::read); }, Err::path_not_found},
      {"create in missing dir", [&] { dos.create("NODIR\\X.TXT"); }, Err::path_not_found},
      {"file used as dir", [&] { dos.open("DIR\\FILE.TXT\\X", Access::read); }, Err::path_not_found},
      {"open a directory", [&] { dos.open("DIR", Access::read); }, Err::permission_denied},
      {"create over a directory", [&] { dos.create("DIR"); }, Err::permission_denied},
      {"write read-only", [&] { dos.open("RO.TXT", Access::write); }, Err::permission_denied},
      {"create read-only", [&] { dos.create("RO.TXT"); }, Err::permission_denied},
      {"remove read-only", [&] { dos.remove("RO.TXT"); }, Err::permission_denied},
      {"remove missing", [&] { dos.remove("NONE.TXT"); }, Err::file_not_found},
      {"bad handle", [&] { dos.close(17); }, Err::bad_file_name_or_number},
      {"negative handle", [&] { dos.write(-1, "x"); }, Err::bad_file_name_or_number},
      {"no such drive", [&] { dos.open("Q:\\X", Access::read); }, Err::path_not_found},
      {"select no such drive", [&] { dos.set_current_drive('Q'); }, Err::path_not_found},
      {"bad name", [&] { dos.create("A+B"); }, Err::bad_file_name},
      {"rename onto existing", [&] { dos.rename("RO.TXT", "DIR\\FILE.TXT"); }, Err::file_already_exists},
      {"rename missing", [&] { dos.rename("NONE.TXT", "X.TXT"); }, Err::file_not_found},
      {"make existing dir", [&] { dos.make_directory("DIR"); }, Err::permission_denied},
      {"remove full dir", [&] { dos.remove_directory("DIR"); }, Err::permission_denied},
      {"remove missing dir", [&] { dos.remove_directory("NODIR"); }, Err::path_not_found},
      {"cd to a file", [&] { dos.change_directory("RO.TXT"); }, Err::path_not_found},
      {"attributes of missing", [&] { dos.attributes("NONE.TXT"); }, Err::file_not_found},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.op), c.err) << c.what;
  // The refused create must not have emptied the read-only file first.
  EXPECT_EQ(read_file("RO.TXT"), "old");
  // With D: mapped, both drives exist, so the rename is refused for crossing drives and not for a
  // missing one.
  dos.map_drive('D', outside);
  EXPECT_EQ(error_of([&] { dos.rename("RO.TXT", "D:\\RO.TXT"); }), Err::rename_across_disks);
}

TEST_F(Files, BadModeAndReadAtTheEnd) {
  write_file("A.TXT", "abc");
  int h = dos.open("A.TXT", Access::read);
  EXPECT_EQ(error_of([&] { dos.write(h, "x"); }), Err::bad_file_mode);
  uint8_t buf[8];
  EXPECT_EQ(dos.read(h, buf), 3u);
  EXPECT_EQ(dos.read(h, buf), 0u);
  // The file is 3 bytes long, so one back from the end is position 2, and the next read finds the
  // single byte c.
  EXPECT_EQ(dos.seek(h, -1, dos::Whence::end), 2);
  EXPECT_EQ(dos.read(h, buf), 1u);
  EXPECT_EQ(buf[0], 'c');
  // Ten before the start would be a negative position, which is refused.
  EXPECT_EQ(error_of([&] { dos.seek(h, -10, dos::Whence::start); }), Err::illegal_function_call);
  dos.close(h);
  int w = dos.create("B.TXT");
  EXPECT_EQ(error_of([&] { dos.read(w, buf); }), Err::bad_file_mode);
  dos.abandon(w);
}

TEST_F(Files, CreatedFileReplacesTheOldOnlyWhenClosedComplete) {
  write_file("DATA.TXT", "old content");
  int h = dos.create("DATA.TXT");
  dos.write(h, "new");
  // The name is opened a second time while the writer's handle is still open; what was written so
  // far is not visible under it.
  EXPECT_EQ(read_file("DATA.TXT"), "old content");  // still the old one while writing
  dos.close(h);
  EXPECT_EQ(read_file("DATA.TXT"), "new");

  h = dos.create("DATA.TXT");
  dos.write(h, "dropped");
  dos.abandon(h);
  EXPECT_EQ(read_file("DATA.TXT"), "new");
  // The host folder is listed directly, so a leftover working file that DOS would not show is
  // caught here.
  EXPECT_EQ(host_names(), (std::vector<std::string>{"DATA.TXT"}));
}

TEST_F(Files, AnOwnedHandleGivesItselfBackAndDropsWhatWasNotClosed) {
  write_file("DATA.TXT", "old");
  {
    // The block ends without a close, so the destructor has to drop the content and free the
    // handle. Were it to close the file instead, the unfinished text would replace the old.
    dos::File f = dos::File::create(dos, "DATA.TXT");
    f.write("unfinished");
  }
  EXPECT_EQ(read_file("DATA.TXT"), "old");
  dos::File f = dos::File::create(dos, "DATA.TXT");
  f.write("new");
  // The move hands the handle over. If f still held it, its destructor would later act on a number
  // that was already closed and perhaps given out again.
  dos::File moved = std::move(f);
  EXPECT_FALSE(f.is_open());
  moved.close();
  EXPECT_EQ(read_file("DATA.TXT"), "new");
  EXPECT_EQ(host_names(), (std::vector<std::string>{"DATA.TXT"}));
  // Every handle given back: a process has 20, and these would otherwise use them up.
  for (int i = 0; i < 40; ++i) dos::File::open(dos, "DATA.TXT", Access::read);
  EXPECT_EQ(read_file("DATA.TXT"), "new");
}

TEST_F(Files, AWriteKilledPartWayLeavesNothingBehind) {
  write_host("SUB/OLD.TXT", "old");
  // The child has its own copy of the kernel object but works in the same host folder, so the
  // parent can see what a dead writer leaves there.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The handles are dropped on purpose, and _exit runs no destructors, so no cleanup of the
    // kernel's takes place.
    for (const char* name : {"SUB\\NEW.TXT", "SUB\\OLD.TXT"}) dos.write(dos.create(name), "half");
    ::_exit(0);  // killed before anything was closed
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(host_names("SUB"), (std::vector<std::string>{"OLD.TXT"}));
  EXPECT_EQ(read_file("SUB\\OLD.TXT"), "old");

  // Hidden content of a writer that was killed between naming it and renaming it is removed
  // the next time the kernel reads its folder; a live writer's, and a name without a writer's
  // id (an older version's), are left alone.
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  // The child ends at once and is waited for, because a process that was not waited for still
  // holds its id and could pass for a live writer.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, &status, 0);
  const std::string of_ended = ".~tolva-" + std::to_string(ended) + "-abcdefghij";
  const std::string of_this = ".~tolva-" + std::to_string(::getpid()) + "-abcdefghij";
  // Process 1 runs as long as the system does, so it stands for a live writer other than this
  // process.
  const std::string of_init = ".~tolva-1-abcdefghij";
  const std::string unknown = ".~tolva-Ab12Cd";
  for (const std::string& name : {of_ended, of_this, of_init, unknown}) write_host("LEFT/" + name, "whole");
  write_host("LEFT/DATA.TXT", "old");
  // This read makes the kernel go through the folder, and that is when it removes the leftovers.
  EXPECT_EQ(read_file("LEFT\\DATA.TXT"), "old");
  // The name with this process's own id is gone too, although the process is alive: no open handle
  // of this test stands behind it. The name of process 1 and the one without an id stay.
  EXPECT_EQ(host_names("LEFT"), (std::vector<std::string>{of_init, unknown, "DATA.TXT"}));

  // What an older version left behind does not keep a folder that DOS shows as empty.
  write_host("STALE/.~tolva-Ab12Cd", "half");
  // The host folder still holds a file, so the kernel has to clear it away before the folder can
  // go.
  dos.remove_directory("STALE");
  EXPECT_FALSE(fs::exists(root / "STALE"));
}

TEST_F(Files, FailurePartWayLeavesTheOldFileWhole) {
  write_file("DATA.TXT", "old content");
  for (Err failure : {Err::disk_full, Err::device_io_error}) {
    // Five bytes may be written: "1234" fits, and "5678" would bring the total to 8 and fails. The
    // single "9" would still fit after the first four, so its failure shows that the handle itself
    // stays broken.
    dos.set_drive_write_limit('C', 5, failure);
    int h = dos.create("DATA.TXT");
    dos.write(h, "1234");
    EXPECT_EQ(error_of([&] { dos.write(h, "5678"); }), failure);
    EXPECT_EQ(error_of([&] { dos.write(h, "9"); }), failure);  // the content stays broken
    // Closing it does not pass the broken content off as written.
    EXPECT_EQ(error_of([&] { dos.close(h); }), failure);
    // The first close reported the failure but gave the handle back all the same, so the number is
    // no longer valid.
    EXPECT_EQ(error_of([&] { dos.close(h); }), Err::bad_file_name_or_number);
    EXPECT_EQ(read_file("DATA.TXT"), "old content");
    EXPECT_EQ(host_names(), (std::vector<std::string>{"DATA.TXT"}));
  }
  // No value lifts the limit, and the drive takes writes again.
  dos.set_drive_write_limit('C', std::nullopt);
  write_file("DATA.TXT", "fine");
  EXPECT_EQ(read_file("DATA.TXT"), "fine");
}

// The plan's counts run across drives from power-on; each failure leaves the disk as a real
// one would and is traced.
TEST_F(Files, FaultPlanFailsTheNthCallAndLeavesTheFilesAsTheyWere) {
  write_file("OLD.TXT", "old content");  // one create, one write before the plan
  fs::create_directories(outside / "d");
  dos.map_drive('D', outside / "d");
  // One create and one write already lie behind, so write 3 is the second write to the new file
  // below, and create 3 is the second create after this line.
  dos.set_fault_plan({.write = 3, .create = 3, .rename = 2});

  int h = dos.create("D:NEW.TXT");  // create 2
  dos.write(h, "first");            // write 2
  EXPECT_EQ(error_of([&] { dos.write(h, "second"); }), Err::device_io_error);
  // No new fault is planned for this write or for the close. They repeat the error because the
  // content is already broken.
  EXPECT_EQ(error_of([&] { dos.write(h, "third"); }), Err::device_io_error);
  EXPECT_EQ(error_of([&] { dos.close(h); }), Err::device_io_error);
  EXPECT_FALSE(dos.exists("D:NEW.TXT"));

  EXPECT_EQ(error_of([&] { dos.create("OLD.TXT"); }), Err::permission_denied);  // create 3
  EXPECT_EQ(read_file("OLD.TXT"), "old content");
  write_file("B.TXT", "b");      // create 4
  dos.rename("B.TXT", "C.TXT");  // rename 1
  // The failed rename leaves the file under its old name, where the next rename finds it.
  EXPECT_EQ(error_of([&] { dos.rename("C.TXT", "D.TXT"); }), Err::permission_denied);
  dos.rename("C.TXT", "E.TXT");  // rename 3: only the Nth fails
  // ">>" making a file is a create too.
  dos.set_fault_plan({.create = 5});
  // A new plan does not restart the counts: four creates have gone before, so this one is the
  // fifth.
  EXPECT_EQ(error_of([&] { dos.open_append("LOG.TXT"); }), Err::permission_denied);
  EXPECT_EQ(host_names(), (std::vector<std::string>{"E.TXT", "OLD.TXT"}));
  EXPECT_TRUE(fs::is_empty(outside / "d"));
  std::vector<std::string> faults;
  for (const std::string& t : host.traces)
    if (t.starts_with("fault ")) faults.push_back(t);
  // There is one trace for each planned fault, with the count and the full DOS name. The errors
  // that merely follow from a broken handle add none.
  EXPECT_EQ(faults, (std::vector<std::string>{"fault write 3 D:\\NEW.TXT", "fault create 3 C:\\OLD.TXT",
                                              "fault rename 2 C:\\C.TXT", "fault create 5 C:\\LOG.TXT"}));
}

TEST_F(Files, FaultPlanFillsTheDisksAfterItsBytes) {
  write_file("OLD.TXT", "old");
  fs::create_directories(outside / "d");
  dos.map_drive('D', outside / "d");
  dos.set_fault_plan({.disk_full = 10});
  // The three bytes of OLD.TXT were written before the plan was set but count towards its ten,
  // which leaves 7.
  EXPECT_EQ(dos.free_bytes('D'), 7u);
  int h = dos.create("D:A.TXT");
  dos.write(h, "12345");
  // After "12345" two bytes are left, too few for another five.
  EXPECT_EQ(error_of([&] { dos.write(h, "67890"); }), Err::disk_full);
  EXPECT_EQ(error_of([&] { dos.close(h); }), Err::disk_full);
  EXPECT_TRUE(fs::is_empty(outside / "d"));
  // The allowance is shared by the drives, and the failed write has used it up, so C: is full as
  // well although the write went to D:.
  EXPECT_EQ(dos.free_bytes('C'), 0u);
  // Creating takes no bytes and still succeeds on a full disk; the first byte written is what
  // fails.
  h = dos.create("OLD.TXT");
  EXPECT_EQ(error_of([&] { dos.write(h, "x"); }), Err::disk_full);
  EXPECT_EQ(error_of([&] { dos.close(h); }), Err::disk_full);
  EXPECT_EQ(read_file("OLD.TXT"), "old");
  EXPECT_EQ(host_names(), (std::vector<std::string>{"OLD.TXT"}));
}

TEST_F(Files, ReadOnlyDriveRefusesChanges) {
  write_file("A.TXT", "a");
  dos.set_drive_read_only('C', true);
  EXPECT_EQ(error_of([&] { dos.create("B.TXT"); }), Err::permission_denied);
  EXPECT_EQ(error_of([&] { dos.remove("A.TXT"); }), Err::permission_denied);
  EXPECT_EQ(error_of([&] { dos.make_directory("D"); }), Err::permission_denied);
  EXPECT_EQ(read_file("A.TXT"), "a");
  // A read-only drive has no room to offer, so it reports zero free bytes while its files can
  // still be read.
  EXPECT_EQ(dos.free_bytes('C'), 0u);
}

TEST_F(Files, HandleTableHoldsTwentyAndDuplicatesShareTheFile) {
  write_file("A.TXT", "abcdef");
  std::vector<int> handles;
  // The loop has no end of its own: it opens until the table is full and the kernel throws.
  EXPECT_EQ(error_of([&] {
              for (;;) handles.push_back(dos.open("A.TXT", Access::read));
            }),
            Err::too_many_files);
  EXPECT_EQ(handles.size(), 15u);  // 0-4 are the standard devices
  EXPECT_EQ(handles.front(), 5);
  for (int h : handles) dos.close(h);

  int h = dos.open("A.TXT", Access::read);
  // Both handles share one position. Reading "abc" through the first moves it to 3, and closing
  // the first leaves the file open for the second, which goes on with "def".
  int d = dos.duplicate(h);
  uint8_t buf[3];
  dos.read(h, buf);
  dos.close(h);
  EXPECT_EQ(dos.read(d, buf), 3u);  // the same file position, still open
  EXPECT_EQ(std::string(buf, buf + 3), "def");
  dos.close(d);

  // Redirection: stdout to a file and back.
  int saved = dos.duplicate(dos::kStdout);
  int out = dos.create("OUT.TXT");
  // Standard output now refers to the new file as well, so closing out does not yet finish it.
  // Putting the saved handle back lets go of the last reference, and that completes OUT.TXT.
  // Without the saved duplicate there would be no way back to the screen.
  dos.force_duplicate(out, dos::kStdout);
  dos.close(out);
  dos.print("to the file");
  dos.force_duplicate(saved, dos::kStdout);
  dos.close(saved);
  EXPECT_EQ(read_file("OUT.TXT"), "to the file");
}

TEST_F(Files, AppendRenameDirectoriesAndAttributes) {
  // The first call makes the file. The second finds it in spite of the different case and writes
  // after its end.
  int h = dos.open_append("LOG.TXT");
  dos.write(h, "one ");
  dos.close(h);
  h = dos.open_append("log.txt");
  dos.write(h, "two");
  dos.close(h);
  EXPECT_EQ(read_file("LOG.TXT"), "one two");

  dos.make_directory("sub");
  // A rename may move a file to another folder as long as it stays on the same drive.
  dos.rename("LOG.TXT", "SUB\\RENAMED.TXT");
  EXPECT_FALSE(dos.exists("LOG.TXT"));
  EXPECT_EQ(read_file("sub\\renamed.txt"), "one two");
  EXPECT_EQ(dos.attributes("SUB"), dos::attr::directory);
  EXPECT_EQ(dos.attributes("SUB\\RENAMED.TXT"), dos::attr::archive);
  dos.set_attributes("SUB\\RENAMED.TXT", dos::attr::hidden | dos::attr::read_only);
  EXPECT_EQ(dos.attributes("SUB\\RENAMED.TXT"), dos::attr::hidden | dos::attr::read_only);
  // Read-only has to be cleared before the remove below, which would otherwise be refused.
  dos.set_attributes("SUB\\RENAMED.TXT", dos::attr::archive);
  dos.change_directory("SUB");
  EXPECT_EQ(error_of([&] { dos.remove_directory("\\SUB"); }), Err::permission_denied);  // current directory
  dos.remove("RENAMED.TXT");
  // The folder has to be both empty and no longer current before it can be removed, so the file
  // goes first and then the current directory moves up.
  dos.change_directory("..");
  dos.remove_directory("SUB");
  EXPECT_TRUE(host_names().empty());
}

}  // namespace
