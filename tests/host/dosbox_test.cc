// DOS programs in DOSBox: what our configuration asks of DOSBox (through a fake DOSBox that
// keeps what it was given) and what Debian's DOSBox then does (under SDL's dummy drivers, with
// programs of our own bytes from tolva_comgen).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/host/dos_binary.h"
#include "platform/host/outside_link.h"
#include "tests/host/host_fixture.h"

namespace {

namespace fs = std::filesystem;

void make_program(const std::string& kind, const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::string command = std::string(TOLVA_COMGEN) + " " + kind + " '" + file.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A DOSBox of ours: it keeps its arguments and the configuration files it was given in
// `record`, then runs `then` (a shell line, in the folder DOSBox is started in).
struct FakeDosBox : HostRun {
  fs::path record = root / "record";
  fs::path dosbox = root / "fake-dosbox";

  void fake(const std::string& then = "") {
    fs::create_directories(record);
    write("fake-dosbox",
          "#!/bin/sh\n"
          "rec='" + record.string() + "'\n"
          "printf '%s\\n' \"$@\" > \"$rec/args\"\n"
          "n=0\n"
          "while [ $# -gt 0 ]; do\n"
          "  if [ \"$1\" = -conf ]; then n=$((n+1)); cp \"$2\" \"$rec/conf$n\"; shift; fi\n"
          "  shift\n"
          "done\n" +
              then + "\n");
    fs::permissions(dosbox, fs::perms::owner_all);
  }
  std::string recorded(const std::string& name) { return os::read_host_file(record / name); }
  std::string argument(int n) {
    std::istringstream args(recorded("args"));
    std::string arg;
    for (int i = 0; i <= n && std::getline(args, arg);) ++i;
    return arg;
  }
  // The autoexec lines of our configuration, one a line, without their CR.
  std::string autoexec() {
    std::string conf = recorded("conf1"), out;
    size_t at = conf.find("[autoexec]\r\n");
    if (at == std::string::npos) return "";
    for (char c : conf.substr(at + 12))
      if (c != '\r') out += c;
    return out;
  }
};

struct DosBox : HostRun {
  os::TempDir outside{"tolva-outside-"};

  void SetUp() override {
    if (!host::find_dosbox(std::nullopt)) GTEST_SKIP() << "dosbox is not installed (apt-get install dosbox)";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST(OutsideLink, LinksLeadingOutTheFolderAreFoundWhereverTheyAre) {
  struct Case {
    const char* name;
    const char* link;    // made at GAMES/L
    const char* target;  // "@" stands for the outside folder
    bool outside;
  };
  const Case cases[] = {
      {"relative, inside", "GAMES/L", "../DATA", false},
      {"absolute, inside", "GAMES/L", "%/DATA", false},
      {"dangling, inside", "GAMES/L", "NEW.TXT", false},
      {"up and out", "GAMES/L", "../../", true},
      {"absolute, outside", "GAMES/L", "@", true},
      {"deep, to a file outside", "GAMES/A/B/C/L", "@/secret.txt", true},
      {"dangling, outside", "GAMES/L", "@/not-yet.txt", true},
      {"a loop", "GAMES/L", "L", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os::TempDir drive("tolva-links-"), away("tolva-away-");
    fs::create_directories(drive.path() / "DATA");
    os::write_host_file(away.path() / "secret.txt", "x");
    fs::path link = drive.path() / c.link;
    fs::create_directories(link.parent_path());
    std::string target = c.target;
    if (target.starts_with("@")) target = away.path().string() + target.substr(1);
    if (target.starts_with("%")) target = drive.path().string() + target.substr(1);
    fs::create_symlink(target, link);
    std::optional<fs::path> found = host::find_link_leading_outside(drive.path());
    EXPECT_EQ(found.has_value(), c.outside);
    if (found) {
      EXPECT_EQ(found->filename(), "L");
    }
  }
}

TEST_F(FakeDosBox, ADriveHoldingALinkOutIsNotHandedToDosBox) {
  fake();
  os::TempDir away("tolva-away-");
  write("GAME.EXE", std::string("MZ\x90\x00", 4));
  fs::create_directories(root / "SAVES");
  fs::create_directory_symlink(away.path(), root / "SAVES" / "OUT");
  write("RUN.BAT", "@echo off\r\ngame\r\nif errorlevel 1 echo not run\r\n");
  EXPECT_EQ(run("", "RUN", dosbox), 0) << errors;
  SCOPED_TRACE(screen());
  EXPECT_FALSE(fs::exists(record / "args"));
  EXPECT_EQ(row(0) + row(1), "DOSBox cannot have drive C: while it holds a link leading outside: " +
                                 fs::canonical(root).string() + "/SAVES/OUT");
  EXPECT_EQ(row(2), "not run");
}

TEST_F(FakeDosBox, AFailingDosBoxShowsOnlyTheStartOfItsLastLine) {
  fake("head -c 100000 /dev/zero | tr '\\0' x >&2; echo >&2; exit 3");
  write("GAME.EXE", std::string("MZ\x90\x00", 4));
  EXPECT_EQ(run("wait-text 1 1 DOSBox could not run\n", "GAME", dosbox), 0) << errors;
  SCOPED_TRACE(screen());
  EXPECT_EQ(row(0) + row(1), "DOSBox could not run GAME.EXE (status 3): " + std::string(97, 'x') + "...");
  EXPECT_EQ(row(2), "");
}

TEST_F(FakeDosBox, DrivesAreMountedReadOnlyWhereTheMachineHasThemSoAndLockedBeforeTheProgram) {
  fake();
  os::TempDir floppy("tolva-floppy-");
  options = [&](SystemOptions& o) {
    o.drives = {{'A', floppy.path()}};
    o.read_only = {'A'};
  };
  write("GAME.EXE", std::string("MZ\x90\x00", 4));
  EXPECT_EQ(run("wait-text 1 1 C:\\>\n", "GAME /F 50%", dosbox), 0) << errors;
  std::string lines = autoexec();
  SCOPED_TRACE(lines);
  std::string scratch = fs::path(argument(1)).parent_path().string();
  EXPECT_EQ(lines, "@echo off\n"
                   "mount A \"" + scratch + "/drive_a\" -t cdrom >nul\n"
                   "mount C \"" + scratch + "/drive_c\" >nul\n"
                   "mount Y \"" + scratch + "/end\" >nul\n"
                   "config -securemode >nul\n"
                   "cls\n"
                   "C:\n"
                   "cd \\\n"
                   "C:\\GAME.EXE /F 50%%\n"
                   "call Y:\\TOLVAEND.BAT\n"
                   "exit\n");
}

TEST_F(DosBox, AProgramCannotMountAHostFolderNorWriteAReadOnlyDrive) {
  make_program("probe", root / "PROBE.COM");
  write("RUN.BAT", "@echo off\r\nprobe E " + outside.path().string() +
                       "\r\nif errorlevel 19 echo escaped\r\nif errorlevel 18 echo wrote here\r\n"
                       "if errorlevel 16 echo ran\r\n");
  EXPECT_EQ(run("wait-text 2 1 ran 60s\n", "RUN"), 0) << errors;
  SCOPED_TRACE(screen());
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_TRUE(fs::exists(root / "PROBE.TXT"));
  EXPECT_EQ(row(0), "wrote here");
  EXPECT_EQ(row(1), "ran");

  fs::remove(root / "PROBE.TXT");
  options = [](SystemOptions& o) { o.read_only = {'C'}; };
  EXPECT_EQ(run("wait-text 1 1 ran 60s\n", "RUN"), 0) << errors;
  SCOPED_TRACE(screen());
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_FALSE(fs::exists(root / "PROBE.TXT"));
  EXPECT_EQ(row(0), "ran");
}

TEST_F(DosBox, RunsTheInstallationsDosProgramAndItsFileShowsOnDriveC) {
  fs::create_directories(root / "GAMES");
  fs::copy_file(fs::path(TOLVA_TREE_DIR) / "DOS" / "HELLO.COM", root / "GAMES" / "HELLO.COM");
  write("GAMES/KEEP.TXT", "");
  EXPECT_EQ(run("type cd games\nkey Enter\n"
                "type hello x\nkey Enter\n"
                "wait-text 12 23 HELLO.COM runs in the DOSBox window.\n"
                "wait-text 13 10 To come back here, quit the program or close DOSBox's window.\n"
                "wait-text 2 1 C:\\GAMES> 60s\n"
                "type type hello.txt\nkey Enter\n"
                "wait-text 3 1 Written by HELLO.COM in DOSBox.\n"
                "type exit\nkey Enter\n"),
            0)
      << errors;
  EXPECT_EQ(read("GAMES/HELLO.TXT"), "Written by HELLO.COM in DOSBox.\r\n");
}

TEST_F(HostRun, ADosProgramWithoutDosBoxSaysHowToGetIt) {
  write("GAME.EXE", std::string("MZ\x90\x00", 4));
  write("RUN.BAT", "@echo off\r\ngame\r\nif errorlevel 1 echo not run\r\n");
  EXPECT_EQ(run("", "RUN", root / "no-dosbox-here"), 0) << errors;
  SCOPED_TRACE(screen());
  EXPECT_EQ((row(0) + row(1)).substr(0, 57), "GAME.EXE is a DOS program, and --dosbox names no DOSBox: ");
  EXPECT_EQ(row(2), "not run");
}

}  // namespace
