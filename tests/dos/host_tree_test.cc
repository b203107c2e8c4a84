// The listings kept between lookups, on a file system whose times never move: what keeps them
// right is then only the watch on each folder, or reading it again.
#include "platform/dos/host_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "dos_fixture.h"

namespace {

namespace fs = std::filesystem;
using dos::host_tree::Listings;

struct Folder {
  Folder()
      : root(fs::canonical(dos_test::make_temp_dir("tolva-tree-"))),
        drive(*dos::host_tree::open_root(root)) {}
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void write(const std::string& relative, std::string_view text = "") {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << text;
  }
  // The folders on the way to `dirs`, looked up as DOS names.
  dos::host_tree::Trail at(Listings& l, const std::vector<std::string>& dirs = {}) const {
    return l.resolve_dir(drive, dirs);
  }
  fs::path root;
  dos::host_tree::Folder drive;
};

std::vector<std::string> names(Listings& l, const Folder& f, const std::vector<std::string>& dirs) {
  std::vector<std::string> out;
  for (const auto& e : l.list(f.at(l, dirs))) out.push_back(e.dos_name + (e.directory ? "\\" : ""));
  return out;
}

TEST(HostTree, ChangesShowWhenTheFoldersTimesDoNotMove) {
  using V = std::vector<std::string>;
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch ? "watched" : "read again");
    Folder f;
    f.write("A.TXT");
    f.write("Word.plf", "lower");
    f.write("SUB/X.TXT");
    Listings l(watch, /*frozen_times=*/true);
    ASSERT_EQ(names(l, f, {}), (V{"A.TXT", "SUB\\", "WORD.PLF"}));
    ASSERT_EQ(names(l, f, {"SUB"}), (V{"X.TXT"}));

    f.write("b.txt");
    fs::remove(f.root / "A.TXT");
    f.write("WORD.PLF", "upper");  // sorts before "Word.plf"
    fs::rename(f.root / "SUB" / "X.TXT", f.root / "SUB" / "Y.TXT");
    EXPECT_EQ(names(l, f, {}), (V{"B.TXT", "SUB\\", "WORD.PLF"}));
    EXPECT_EQ(l.find(f.at(l), "WORD.PLF")->host_name, "WORD.PLF");
    EXPECT_FALSE(l.find(f.at(l), "A.TXT"));
    EXPECT_EQ(names(l, f, {"SUB"}), (V{"Y.TXT"}));

    // A folder swapped for a link out of the drive is gone, and so is everything under it.
    fs::rename(f.root / "SUB", f.root / "OLD");
    fs::create_symlink("/", f.root / "SUB");
    EXPECT_THROW(f.at(l, {"SUB"}), dos::Error);
    EXPECT_EQ(f.at(l, {"OLD"}).path(), (f.root / "OLD").native());
  }
}

TEST(HostTree, AFolderSeenByTwoPathsShowsChangesThroughBoth) {
  Folder f;
  f.write("DATA/A.TXT");
  fs::create_symlink("DATA", f.root / "LINK");
  Listings l(/*watch=*/true, /*frozen_times=*/true);
  ASSERT_TRUE(l.find(f.at(l, {"DATA"}), "A.TXT"));
  ASSERT_TRUE(l.find(f.at(l, {"LINK"}), "A.TXT"));
  f.write("DATA/B.TXT");
  EXPECT_TRUE(l.find(f.at(l, {"LINK"}), "B.TXT"));
  EXPECT_TRUE(l.find(f.at(l, {"DATA"}), "B.TXT"));
}

// Small and large folders are put in order differently; both list by DOS name, and of names
// that differ only in case the first in host byte order is the one seen.
TEST(HostTree, ListsInDosNameOrderWhateverTheFoldersSize) {
  for (int count : {10, 400}) {
    SCOPED_TRACE(count);
    Folder f;
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
      const std::string name = "F" + std::to_string(i * 7919 % 100000) + (i % 3 ? ".DAT" : "");
      f.write(i % 2 ? name : [&] {
        std::string lower = name;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        return lower;
      }());
      expected.push_back(name);
    }
    for (const char* name :
         {"A", "A.B", "AB", "A.BC", "~$!.A_", "0", "Z.Z", "ABCDEFGH.TXT", "ABCDEFGH", "ABCDEFGH.DAT"}) {
      f.write(name);
      expected.push_back(name);
    }
    f.write("word.plf", "lower");
    f.write("Word.plf", "mixed");
    f.write("WORD.PLF", "upper");
    f.write("wORD.PLF", "other");
    expected.push_back("WORD.PLF");
    std::sort(expected.begin(), expected.end());
    Listings l(/*watch=*/true, /*frozen_times=*/true);
    EXPECT_EQ(names(l, f, {}), expected);
    EXPECT_EQ(l.find(f.at(l), "WORD.PLF")->host_name, "WORD.PLF");
    fs::remove(f.root / "WORD.PLF");
    EXPECT_EQ(l.find(f.at(l), "WORD.PLF")->host_name, "Word.plf");
  }
}

// A folder read once small and then grown past what the first read needed is read whole
// again, by full names and by names alone, a name that differs only in case counted once.
TEST(HostTree, AFolderThatGrewIsListedWhole) {
  Folder f;
  f.write("word.plf");
  Listings l(/*watch=*/true, /*frozen_times=*/true);
  ASSERT_EQ(names(l, f, {}), std::vector<std::string>{"WORD.PLF"});
  std::vector<std::string> expected{"WORD.PLF"};
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "I" + std::to_string(1000000 + i * 7) + ".CGA";
    f.write(name);
    expected.push_back(name);
  }
  f.write("WORD.PLF");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(l, f, {}), expected);
  std::vector<std::string> by_name;
  for (const dos::FoundName& n : l.list_names(f.at(l), "")) by_name.emplace_back(n.chars.data(), n.size);
  EXPECT_EQ(by_name, expected);
}

}  // namespace
