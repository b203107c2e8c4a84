// The kernel keeps what it read of the host folders between lookups; changes to them, made
// behind its back or through it, must show at the next lookup all the same.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "dos_fixture.h"
#include "platform/dos/host_tree.h"

namespace {

using dos::Access;
using dos::Err;
using dos_test::error_of;
namespace fs = std::filesystem;

class HostChanges : public dos_test::DosFixture, public ::testing::Test {
 protected:
  // A folder changed in the last tenth of a second is read afresh at every lookup; after this
  // wait and one lookup in each folder, the lookups that follow use what was kept.
  void settle(const std::vector<std::string>& names) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    for (const std::string& n : names) dos.exists(n);
  }

  std::vector<std::string> found(std::string_view pattern) {
    std::vector<std::string> out;
    dos::Search s;
    for (auto e = dos.find_first(pattern, dos::attr::directory, s); e; e = dos.find_next(s))
      out.push_back(e->name);
    return out;
  }
};

TEST_F(HostChanges, ChangesBehindTheKernelsBackAreSeen) {
  write_host("NEW/OLD.TXT", "old");
  write_host("REN/A.TXT", "a");
  write_host("DEL/GONE.TXT", "gone");
  write_host("CASE/Word.plf", "lower");
  write_host("KIND/ITEM", "file");
  write_host("SUB/INNER/X.TXT", "inside");
  fs::create_directories(outside / "INNER");
  std::ofstream(outside / "INNER" / "SECRET.TXT") << "outside";
  settle({"NEW\\OLD.TXT", "REN\\A.TXT", "DEL\\GONE.TXT", "CASE\\WORD.PLF", "KIND\\ITEM", "SUB\\INNER\\X.TXT",
          "\\NOTHERE"});
  ASSERT_EQ(read_file("sub\\inner\\x.txt"), "inside");

  // Each folder changes once, right after the kernel looked into it.
  std::ofstream(root / "NEW" / "fresh.txt") << "fresh";
  fs::rename(root / "REN" / "A.TXT", root / "REN" / "b.txt");
  fs::remove(root / "DEL" / "GONE.TXT");
  std::ofstream(root / "CASE" / "WORD.PLF") << "upper";  // sorts before "Word.plf": now the one seen
  fs::remove(root / "KIND" / "ITEM");
  fs::create_directories(root / "KIND" / "ITEM");
  fs::rename(root / "SUB", root / "SUB2");
  fs::create_symlink(outside, root / "SUB");  // the same path now leads outside the drive
  fs::create_directories(root / "NOTHERE");
  std::ofstream(root / "NOTHERE" / "Y.TXT") << "y";

  EXPECT_EQ(read_file("NEW\\FRESH.TXT"), "fresh");
  EXPECT_EQ(found("NEW\\*.*"), (std::vector<std::string>{".", "..", "FRESH.TXT", "OLD.TXT"}));
  EXPECT_FALSE(dos.exists("REN\\A.TXT"));
  EXPECT_EQ(read_file("REN\\B.TXT"), "a");
  EXPECT_EQ(error_of([&] { dos.open("DEL\\GONE.TXT", Access::read); }), Err::file_not_found);
  EXPECT_EQ(found("DEL\\*.*"), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(read_file("CASE\\word.plf"), "upper");
  EXPECT_EQ(error_of([&] { dos.open("KIND\\ITEM", Access::read); }), Err::permission_denied);
  dos.change_directory("KIND\\ITEM");
  dos.change_directory("\\");
  EXPECT_EQ(error_of([&] { dos.open("SUB\\INNER\\SECRET.TXT", Access::read); }), Err::path_not_found);
  EXPECT_EQ(error_of([&] { dos.open("SUB\\INNER\\X.TXT", Access::read); }), Err::path_not_found);
  EXPECT_EQ(read_file("SUB2\\INNER\\X.TXT"), "inside");
  EXPECT_EQ(read_file("NOTHERE\\Y.TXT"), "y");
}

TEST_F(HostChanges, ALargeFolderIsNotReadAgainForTheKernelsOwnChangesButOthersShow) {
  if (!dos::host_tree::can_watch(os::UniqueFd(::open(root.c_str(), O_PATH)).get()))
    GTEST_SKIP() << "no watch on this file system: every change in a recent folder reads it again";
  for (int i = 0; i < 100; ++i) write_host("BIG/F" + std::to_string(i) + ".DAT", "");
  write_host("BIG/REC.PLF", "0");
  write_host("BIG/GONE.TXT", "");
  settle({"BIG\\REC.PLF"});
  const uint64_t reads = dos.folder_reads();
  for (int i = 1; i <= 5; ++i) {
    write_file("BIG\\REC.PLF", std::to_string(i));
    EXPECT_EQ(read_file("BIG\\REC.PLF"), std::to_string(i));
    write_file("BIG\\NEW.PLF", "new");
    dos.rename("BIG\\NEW.PLF", "BIG\\OLD.PLF");
    EXPECT_FALSE(dos.exists("BIG\\NEW.PLF"));
    dos.remove("BIG\\OLD.PLF");
    dos.close(dos.open_append("BIG\\LOG.TXT"));
    dos.remove("BIG\\LOG.TXT");
    dos.make_directory("BIG\\SUB");
    dos.remove_directory("BIG\\SUB");
  }
  // Kept only under a watch; a host out of room for one (its limits are shared by all the
  // user's programs) has the folder read again, and only the rest is checked.
  const bool watched = !dos.watch_refused();
  if (watched) {
    EXPECT_EQ(dos.folder_reads(), reads);
  }
  EXPECT_EQ(found("BIG\\*.PLF"), (std::vector<std::string>{"REC.PLF"}));

  // Right after the kernel's own change, in the same instant, another process changes the folder.
  write_file("BIG\\REC.PLF", "6");
  std::ofstream(root / "BIG" / "OTHER.TXT") << "other";
  EXPECT_EQ(read_file("BIG\\OTHER.TXT"), "other");
  write_file("BIG\\REC.PLF", "7");
  fs::remove(root / "BIG" / "GONE.TXT");
  EXPECT_FALSE(dos.exists("BIG\\GONE.TXT"));
  write_file("BIG\\REC.PLF", "8");
  fs::rename(root / "BIG" / "REC.PLF", root / "BIG" / "MOVED.PLF");
  EXPECT_FALSE(dos.exists("BIG\\REC.PLF"));
  EXPECT_EQ(read_file("BIG\\MOVED.PLF"), "8");
  if (!watched)
    GTEST_SKIP() << "the host refused a watch: the reads of the kernel's own changes are not counted";
}

// A folder of many names changed a moment ago is watched before it is read, so it is read
// once; what another process does to it afterwards still shows.
TEST_F(HostChanges, ARecentlyChangedLargeFolderIsReadOnceAndOthersChangesShow) {
  if (!dos::host_tree::can_watch(os::UniqueFd(::open(root.c_str(), O_PATH)).get()))
    GTEST_SKIP() << "no watch on this file system: every change in a recent folder reads it again";
  for (int i = 0; i < 400; ++i) write_host("MANY/FILE" + std::to_string(1000 + i) + ".DAT", "");
  write_host("MANY/GONE.TXT", "");
  const uint64_t reads = dos.folder_reads();
  EXPECT_TRUE(dos.exists("MANY\\FILE1000.DAT"));
  EXPECT_EQ(dos.folder_reads(), reads + 2);  // the root, then MANY
  std::ofstream(root / "MANY" / "OTHER.TXT") << "other";
  fs::remove(root / "MANY" / "GONE.TXT");
  EXPECT_EQ(found("MANY\\*.TXT"), (std::vector<std::string>{"OTHER.TXT"}));
  EXPECT_EQ(read_file("MANY\\OTHER.TXT"), "other");
}

TEST_F(HostChanges, TheKernelsOwnChangesAreSeenAtOnce) {
  write_host("CREATE/OLD.TXT", "");
  write_host("RENAME/A.TXT", "a");
  write_host("REMOVE/A.TXT", "");
  write_host("DIRS/KEEP.TXT", "");
  write_host("APPEND/KEEP.TXT", "");
  fs::create_directories(root / "RMDIR" / "EMPTY");
  settle({"CREATE\\OLD.TXT", "RENAME\\A.TXT", "REMOVE\\A.TXT", "DIRS\\KEEP.TXT", "APPEND\\KEEP.TXT",
          "RMDIR\\EMPTY\\X"});

  write_file("CREATE\\NEW.TXT", "new");
  dos.rename("RENAME\\A.TXT", "RENAME\\B.TXT");
  dos.remove("REMOVE\\A.TXT");
  dos.make_directory("DIRS\\MADE");
  dos.close(dos.open_append("APPEND\\LOG.TXT"));
  dos.remove_directory("RMDIR\\EMPTY");

  EXPECT_EQ(read_file("CREATE\\NEW.TXT"), "new");
  EXPECT_FALSE(dos.exists("RENAME\\A.TXT"));
  EXPECT_EQ(read_file("RENAME\\B.TXT"), "a");
  EXPECT_FALSE(dos.exists("REMOVE\\A.TXT"));
  EXPECT_EQ(dos.attributes("DIRS\\MADE"), dos::attr::directory);
  EXPECT_TRUE(dos.exists("APPEND\\LOG.TXT"));
  EXPECT_FALSE(dos.exists("RMDIR\\EMPTY"));
  EXPECT_EQ(error_of([&] { dos.make_directory("RMDIR\\EMPTY\\X"); }), Err::path_not_found);
}

}  // namespace
