/*
 * Checks that a first start copies a source tree into the data folder as its folder c, that later
 * starts leave that copy alone, and that a tree that cannot be copied raises an error. The fixture
 * builds a small source tree in a temporary folder, and the tests alter that tree or the data
 * folder before calling ensure_installation. Two further tests cover path lookup: user_data_folder
 * reads environment variables, which EnvOverride sets and restores, while installed_tree goes by
 * the executable's path and the folders found on disk.
 */
#include "app/programs/installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

class Installation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart; tests within one process
    // share the path, so each must start from an emptied folder.
    dir_ = fs::temp_directory_path() / ("tolva-install-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // PLF stays empty, so the first test also shows that a folder without files is copied.
    fs::create_directories(dir_ / "tree" / "TOLVACGA" / "PLF");
    write(dir_ / "tree" / "COMMAND.COM", "TOLVA-PROGRAM command\r\n");
    write(dir_ / "tree" / "TOLVACGA" / "TOLVA.CFG", "shipped\r\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void write(const fs::path& p, const std::string& text) {
    // Binary mode keeps the \r\n bytes as given, and the temporary stream closes at the end of the
    // statement, so the text is on disk before the next call.
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

TEST_F(Installation, FirstStartCopiesTheTreeAndLaterStartsKeepTheUsersChanges) {
  fs::path data = dir_ / "data" / "tolva";
  fs::path c = ensure_installation(data, dir_ / "tree");
  EXPECT_EQ(c, data / "c");
  EXPECT_EQ(read(c / "COMMAND.COM"), "TOLVA-PROGRAM command\r\n");
  EXPECT_TRUE(fs::is_directory(c / "TOLVACGA" / "PLF"));

  write(c / "TOLVACGA" / "TOLVA.CFG", "changed by the user\r\n");
  // The source now differs from the copy too, so a repeated copy would show up as "a newer build".
  write(dir_ / "tree" / "TOLVACGA" / "TOLVA.CFG", "a newer build\r\n");
  EXPECT_EQ(ensure_installation(data, dir_ / "tree"), c);
  EXPECT_EQ(read(c / "TOLVACGA" / "TOLVA.CFG"), "changed by the user\r\n");
  // Only the finished copy is there: no partial folder left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
}

TEST_F(Installation, MissingTreeOrBlockedFolderFailsClearly) {
  // A plain EXPECT_THROW could not look at the message, which has to name the missing tree.
  try {
    ensure_installation(dir_ / "data", dir_ / "no-tree");
    ADD_FAILURE() << "no error for a missing tree";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no-tree"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir_ / "data" / "c"));

  fs::create_directories(dir_ / "blocked");
  write(dir_ / "blocked" / "c", "a file where the folder should be");
  EXPECT_THROW(ensure_installation(dir_ / "blocked", dir_ / "tree"), std::runtime_error);
}

// The copy keeps what each file may be used for and copies what a link names; a tree it cannot
// copy (a FIFO in it) leaves no drive and no partial copy behind.
TEST_F(Installation, TheCopyKeepsPermissionsFollowsLinksAndFailsWhole) {
  write(dir_ / "tree" / "TOLVACGA" / "RUN.BAT", "@echo off\r\n");
  fs::permissions(dir_ / "tree" / "TOLVACGA" / "RUN.BAT", fs::perms(0755));
  fs::permissions(dir_ / "tree" / "TOLVACGA" / "TOLVA.CFG", fs::perms(0444));
  // The target is relative to the link's own folder, so it resolves inside the source tree.
  fs::create_symlink("TOLVA.CFG", dir_ / "tree" / "TOLVACGA" / "LINKED.CFG");
  fs::path c = ensure_installation(dir_ / "data", dir_ / "tree");
  EXPECT_EQ(fs::status(c / "TOLVACGA" / "RUN.BAT").permissions(), fs::perms(0755));
  EXPECT_EQ(fs::status(c / "TOLVACGA" / "TOLVA.CFG").permissions(), fs::perms(0444));
  EXPECT_FALSE(fs::is_symlink(c / "TOLVACGA" / "LINKED.CFG"));
  EXPECT_EQ(read(c / "TOLVACGA" / "LINKED.CFG"), "shipped\r\n");

  ASSERT_EQ(::mkfifo((dir_ / "tree" / "TOLVACGA" / "PLF" / "PIPE").c_str(), 0644), 0);
  EXPECT_THROW(ensure_installation(dir_ / "other", dir_ / "tree"), std::runtime_error);
  // is_empty throws for a path that does not exist, so the data folder itself must remain, with
  // nothing in it.
  EXPECT_TRUE(fs::is_empty(dir_ / "other"));
}

// Sets an environment variable for one test and puts the old value back.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvOverride() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserDataFolder, FollowsXdgAndFallsBackToHome) {
  EnvOverride home("HOME", "/home/someone");
  {
    EnvOverride xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(user_data_folder(), fs::path("/data/xdg/tolva"));
  }
  {
    EnvOverride xdg("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(user_data_folder(), fs::path("/home/someone/.local/share/tolva"));
  }
  EnvOverride xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(user_data_folder(), fs::path("/home/someone/.local/share/tolva"));
  // This override ends first and brings back /home/someone; the outer one then restores the value
  // from before the test.
  EnvOverride no_home("HOME", nullptr);
  EXPECT_THROW(user_data_folder(), std::runtime_error);
}

}  // namespace

TEST_F(Installation, TheTreeIsFoundUnderTheExecutablesPrefixOrBesideIt) {
  fs::create_directories(dir_ / "prefix" / "bin");
  fs::create_directories(dir_ / "prefix" / "share" / "tolva" / "install-tree");
  EXPECT_EQ(installed_tree(dir_ / "prefix" / "bin" / "tolva"),
            dir_ / "prefix" / "share" / "tolva" / "install-tree");
  // A build folder keeps the tree beside the executable.
  EXPECT_EQ(installed_tree(dir_ / "build" / "tolva"), dir_ / "build" / "install-tree");
  // No share/tolva/install-tree exists under this prefix, so the path beside the executable is
  // returned, although that folder does not exist either.
  EXPECT_EQ(installed_tree(dir_ / "tree" / "bin" / "tolva"), dir_ / "tree" / "bin" / "install-tree");
}
