// DOS programs in DOSBox: what our configuration asks of DOSBox (through a fake DOSBox that
// keeps what it was given) and what Debian's DOSBox then does (under SDL's dummy drivers, with
// programs of our own bytes from tolva_comgen).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/host/dos_binary.h"
#include "platform/host/dos_link.h"
#include "platform/host/outside_link.h"
#include "tests/host/host_fixture.h"

namespace {

namespace fs = std::filesystem;

// The ASSERT leaves just this helper when tolva_comgen fails: the calling test is marked failed
// but runs on without its program. The file's name goes to the shell in single quotes, so a path
// with spaces holds together.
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
          "rec='" +
              record.string() +
              "'\n"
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
  // Counts from 0. Past the last argument getline empties the string before it fails, so the
  // result is "", which a test can use to show that an argument was not given.
  std::string argument(int n) {
    std::istringstream args(recorded("args"));
    std::string arg;
    for (int i = 0; i <= n && std::getline(args, arg);) ++i;
    return arg;
  }
  // The autoexec lines of our configuration, one a line, without their CR.
  std::string autoexec() {
    std::string conf = recorded("conf1"), out;
    // The header is 12 bytes with its CR LF. All that follows it to the end of the file is
    // returned, so this holds as long as [autoexec] is the last section.
    size_t at = conf.find("[autoexec]\r\n");
    if (at == std::string::npos) return "";
    for (char c : conf.substr(at + 12))
      if (c != '\r') out += c;
    return out;
  }
};

// For tests that start the real DOSBox. They are skipped where it is not installed, and the SDL
// settings go into this process's environment, from which the DOSBox it starts inherits them.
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
    // A "%" in front stands for the drive's own folder.
    const char* target;  // "@" stands for the outside folder
    bool outside;
  };
  // A relative target counts from the link's folder: from GAMES, "../DATA" stays on the drive
  // while "../../" is the folder above it. A target that does not exist is judged by where it
  // would be, and a loop, which leads nowhere, counts as outside.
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
    // The rest of the target is kept: "@/secret.txt" becomes the outside folder's path with
    // "/secret.txt" behind it. That path starts with a slash, so the "%" test below cannot match
    // it as well.
    if (target.starts_with("@")) target = away.path().string() + target.substr(1);
    if (target.starts_with("%")) target = drive.path().string() + target.substr(1);
    fs::create_symlink(target, link);
    std::optional<fs::path> found = host::find_link_leading_outside(drive.path());
    EXPECT_EQ(found.has_value(), c.outside);
    if (found) {
      // What is found is the link itself, not its target; the link is named L in each case.
      EXPECT_EQ(found->filename(), "L");
    }
  }
}

TEST_F(FakeDosBox, ADriveHoldingALinkOutIsNotHandedToDosBox) {
  fake();
  os::TempDir away("tolva-away-");
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // MZ is the mark of a DOS .EXE file.
  write("GAME.EXE", std::string("MZ\x90\x00", 4));
  fs::create_directories(root / "SAVES");
  fs::create_directory_symlink(away.path(), root / "SAVES" / "OUT");
  write("RUN.BAT", "@echo off\r\ngame\r\nif errorlevel 1 echo not run\r\n");
  EXPECT_EQ(run("", "RUN", dosbox), 0) << errors;
  SCOPED_TRACE(screen());
  // The fake writes args as soon as it starts, so no such file means it was never run.
  EXPECT_FALSE(fs::exists(record / "args"));
  // The message is longer than the 80 columns and goes on in the next row, so both are joined. The
  // path is the canonical one, which can differ from `root` where the temporary folder is reached
  // through a link.
  EXPECT_EQ(row(0) + row(1), "DOSBox cannot have drive C: while it holds a link leading outside: " +
                                 fs::canonical(root).string() + "/SAVES/OUT");
  EXPECT_EQ(row(2), "not run");
}

TEST_F(FakeDosBox, AFailingDosBoxShowsOnlyTheStartOfItsLastLine) {
  // One line of 100000 letters without a break, ended by the echo, then a failing status.
  fake("head -c 100000 /dev/zero | tr '\\0' x >&2; echo >&2; exit 3");
  write("GAME.EXE", std::string("MZ\x90\x00", 4));
  EXPECT_EQ(run("wait-text 1 1 DOSBox could not run\n", "GAME", dosbox), 0) << errors;
  SCOPED_TRACE(screen());
  // The quoted line is cut to 100 characters, 97 and three dots. With the 42 in front that makes
  // 142, so the message ends in the second row and the third stays empty.
  EXPECT_EQ(row(0) + row(1), "DOSBox could not run GAME.EXE (status 3): " + std::string(97, 'x') + "...");
  EXPECT_EQ(row(2), "");
}

TEST_F(FakeDosBox, DrivesAreMountedReadOnlyWhereTheMachineHasThemSoAndLockedBeforeTheProgram) {
  fake();
  os::TempDir floppy("tolva-floppy-");
  // The function refers to `floppy`, which therefore has to live until the run below is over.
  options = [&](SystemOptions& o) {
    o.drives = {{'A', floppy.path()}};
    o.read_only = {'A'};
  };
  write("GAME.EXE", std::string("MZ\x90\x00", 4));
  EXPECT_EQ(run("wait 30s\n", "GAME /F 50%", dosbox), 0) << errors;
  std::string lines = autoexec();
  SCOPED_TRACE(lines);
  // Argument 0 is -conf and argument 1 our configuration file, so its parent is the scratch
  // folder, whose name differs from run to run.
  std::string scratch = fs::path(argument(1)).parent_path().string();
  // The order matters: after config -securemode DOSBox refuses to mount, so the drives come before
  // it and the program after it. The percent sign is doubled because the autoexec section runs as
  // a batch file, where a single one would start a parameter.
  EXPECT_EQ(lines,
            "@echo off\n"
            "mount A \"" +
                scratch +
                "/drive_a\" -t cdrom >nul\n"
                "mount C \"" +
                scratch +
                "/drive_c\" >nul\n"
                "mount Y \"" +
                scratch +
                "/end\" >nul\n"
                "config -securemode >nul\n"
                "cls\n"
                "C:\n"
                "cd \\\n"
                "C:\\GAME.EXE /F 50%%\n"
                "call Y:\\TOLVAEND.BAT\n"
                "exit\n");
}

TEST(DosLinkText, SettingsGoToTheirSectionsAndWhatDosBoxWouldNotTakeIsRefusedByLine) {
  host::DosLink link = host::read_dos_link(
      "TOLVA-DOSBOX c:\\games\\keen1.exe /nosound /x\r\n"
      "# slow enough for the timing loops\r\n"
      "Cycles = fixed 3000\r\n"
      "\r\n"
      "machine=cga\r\nmemsize=8\r\ncore=normal\r\nsbtype=sbpro2\r\n"
      "folder=C:\\GAMES\r\n"
      "mount=e: C:\\DATA -t cdrom\r\n"
      "imgmount=F DISC1.CUE DISC2.CUE\r\n"
      "autoexec=SET BLASTER=A220 I7 D1\r\n",
      "KEEN.EXE");
  EXPECT_EQ(link.program, "C:\\GAMES\\KEEN1.EXE");
  EXPECT_EQ(link.arguments, "/nosound /x");
  // Settings are grouped by section, not kept in the link's order: core, written after machine and
  // memsize, still lands beside cycles under [cpu]. Keys come out in small letters, as Cycles
  // shows.
  EXPECT_EQ(link.settings,
            "[cpu]\r\ncycles=fixed 3000\r\ncore=normal\r\n[dosbox]\r\nmachine=cga\r\nmemsize=8\r\n"
            "[sblaster]\r\nsbtype=sbpro2\r\n");
  EXPECT_EQ(link.folder, "C:\\GAMES");
  ASSERT_EQ(link.mounts.size(), 2u);
  EXPECT_EQ(link.mounts[0].letter, 'E');
  EXPECT_EQ(link.mounts[0].names, std::vector<std::string>{"C:\\DATA"});
  EXPECT_EQ(link.mounts[0].type, "cdrom");
  // Image names stay as written here, without a drive or folder, since the reader is given just
  // the link's text and name. Without a -t the type is iso.
  EXPECT_EQ(link.mounts[1].names, (std::vector<std::string>{"DISC1.CUE", "DISC2.CUE"}));
  EXPECT_EQ(link.mounts[1].type, "iso");
  EXPECT_TRUE(link.mounts[1].image);
  EXPECT_EQ(link.autoexec, std::vector<std::string>{"SET BLASTER=A220 I7 D1"});

  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"speed=fast", "DOSBox has no setting speed"},
      {"cycles", "a setting is key=value"},
      {"cycles=fast", "cycles is auto, max, fixed N, N, or those with a limit or a percentage"},
      {"machine=amiga", "DOSBox has no machine amiga"},
      {"core=turbo", "DOSBox has no core turbo"},
      {"memsize=64", "memsize is a number of megabytes from 1 to 63"},
      {"captures=/home/user/.ssh", "captures reaches the host and is not set from a DOS link"},
      {"serial1=nullmodem port:23", "serial1 reaches the host and is not set from a DOS link"},
      {"mount=E", "mount E names nothing to mount"},
      {"mount=Z C:\\", "mount is a drive letter (A to Y) and what it holds"},
      {"mount=E C:\\DATA -usecd 0", "mount takes no option -usecd from a DOS link"},
      {"mount=E C:\\A C:\\B", "mount takes one folder (imgmount takes several images)"},
      {"imgmount=D C:\\GAME.ZIP", "C:\\GAME.ZIP is no disc or floppy image (.ISO, .CUE, .IMG, .IMA)"},
      {"imgmount=D C:\\HD.IMG -t hdd", "imgmount's types are iso and floppy"},
      {"autoexec=", "autoexec= names no line to run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      host::read_dos_link(std::string("TOLVA-DOSBOX GAME.EXE\r\ncycles=max\r\n") + c.line + "\r\n",
                          "GAME.EXE");
      // Reached when the reader throws nothing, which would mean the bad line was accepted.
      ADD_FAILURE() << "taken";
    } catch (const dos::Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("GAME.EXE, line 3: ") + c.message);
    }
  }
}

TEST_F(FakeDosBox, ADosLinkRunsItsProgramWithItsSettingsAfterOursAndItsExitCodeComesBack) {
  // The fake starts in the scratch folder, whose "end" folder is drive Y: for the program. The
  // number left there in TOLVAEXT.TXT becomes the exit code in the machine.
  fake("echo 42 > end/TOLVAEXT.TXT");
  write("GAMES/KEEN/KEEN1.EXE", std::string("MZ\x90\x00", 4));
  write("GAMES/KEEN/GO.BAT", "keen1\r\n");
  write("DATA/LEVELS.DAT", "");
  write("DISCS/ONE.ISO", "");
  write("DISCS/TWO.ISO", "");
  write("LINKS/KEEN.EXE",
        "TOLVA-DOSBOX \\GAMES\\KEEN\\KEEN1.EXE /nosound\r\n"
        "cycles=3000\r\nmachine=cga\r\n"
        "mount=E C:\\DATA\r\n"
        "imgmount=F C:\\DISCS\\ONE.ISO C:\\DISCS\\TWO.ISO\r\n"
        "autoexec=SET BLASTER=A220 I7 D1\r\n");
  write("LINKS/KEENBAT.EXE", "TOLVA-DOSBOX ..\\GAMES\\KEEN\\GO.BAT\r\nfolder=C:\\DATA\r\n");
  // "if errorlevel N" holds for N and above, so testing 43 first pins the code down: 42 prints
  // just "forty-two", while 43 would put "more" in the row the script waits on.
  write("RUN.BAT", "@echo off\r\n%1 %2\r\nif errorlevel 43 echo more\r\nif errorlevel 42 echo forty-two\r\n");
  EXPECT_EQ(run("wait-text 1 1 forty-two\n", "RUN C:\\LINKS\\KEEN E1", dosbox), 0) << errors;
  EXPECT_EQ(argument(0), "-conf");
  EXPECT_EQ(argument(2), "-conf");
  // The link's settings are a second configuration file. DOSBox reads the files in order and a
  // later one overrides an earlier, so the link wins over our own values.
  EXPECT_EQ(recorded("conf2"), "[cpu]\r\ncycles=3000\r\n[dosbox]\r\nmachine=cga\r\n");
  std::string scratch = fs::path(argument(1)).parent_path().string();
  std::string c = fs::canonical(root).string();
  // The link's drives follow the machine's and are also mounted before the lock, each image from a
  // folder of its own. The link's autoexec line runs after the lock, just before the program, and
  // the link's arguments precede those typed: "/nosound E1".
  EXPECT_EQ(autoexec(),
            "@echo off\n"
            "mount C \"" +
                scratch +
                "/drive_c\" >nul\n"
                "mount E \"" +
                scratch +
                "/mount_E\" >nul\n"
                "imgmount F \"" +
                scratch + "/image_F1/ONE.ISO\" \"" + scratch +
                "/image_F2/TWO.ISO\" -t iso >nul\n"
                "mount Y \"" +
                scratch +
                "/end\" >nul\n"
                "config -securemode >nul\n"
                "cls\n"
                "C:\n"
                "cd \\GAMES\\KEEN\n"
                "SET BLASTER=A220 I7 D1\n"
                "C:\\GAMES\\KEEN\\KEEN1.EXE /nosound E1\n"
                "call Y:\\TOLVAEND.BAT\n"
                "exit\n");

  EXPECT_EQ(run("wait-text 1 1 forty-two\n", "RUN C:\\LINKS\\KEENBAT", dosbox), 0) << errors;
  // This link has no settings, so no second -conf is passed. The arguments are checked rather than
  // conf2, because the copy from the first run still lies in `record`.
  EXPECT_EQ(argument(2), "");
  std::string lines = autoexec();
  // folder= replaces the program's own folder as the starting one. A batch file needs "call", or
  // DOSBox would not come back to the lines that report the end and quit. The blank after GO.BAT
  // stands before an empty argument list.
  EXPECT_NE(lines.find("C:\ncd \\DATA\ncall C:\\GAMES\\KEEN\\GO.BAT \ncall Y:\\TOLVAEND.BAT\n"),
            std::string::npos)
      << lines;
}

TEST_F(FakeDosBox, ADosLinkReachesOnlyTheMachinesDrives) {
  fake();
  write("GAME.COM", "\xC3");
  write("DATA/X.DAT", "");
  // Each pair is a link's second line and the message it must give. A path in the style of the
  // host is taken as a DOS name, hence /HOME in capitals.
  const char* mounts[][2] = {
      {"mount=E /home", "ONE.EXE, line 2: /HOME is not on a drive of this machine"},
      {"mount=E Q:\\GAMES", "TWO.EXE, line 2: Q:\\GAMES is not on a drive of this machine"},
      {"mount=C C:\\DATA", "THREE.EXE, line 2: C: is a drive of the machine already"},
      {"imgmount=E C:\\DATA\\NONE.ISO",
       "FOUR.EXE, line 2: C:\\DATA\\NONE.ISO is no image file on a drive of this machine"},
  };
  const char* names[] = {"ONE", "TWO", "THREE", "FOUR"};
  std::string batch = "@echo off\r\n";
  for (int i = 0; i < 4; ++i) {
    write(std::string(names[i]) + ".EXE", std::string("TOLVA-DOSBOX GAME.COM\r\n") + mounts[i][0] + "\r\n");
    batch += std::string(names[i]) + "\r\n";
  }
  write("MISSING.EXE", "TOLVA-DOSBOX C:\\NOWHERE\\GAME.COM\r\n");
  // The target exists but is itself a TOLVA-PROGRAM file, which this machine runs, so it is
  // refused for DOSBox.
  write("STUB.EXE", "TOLVA-DOSBOX C:\\TOLVACGA\\DESKTOP.EXE\r\n");
  write("TOLVACGA/DESKTOP.EXE", "TOLVA-PROGRAM desktop\r\n");
  batch += "missing\r\nstub\r\necho end\r\n";
  write("RUN.BAT", batch);
  // Six refusals of one row each put "end" in the seventh row. The script counts rows from 1,
  // row() from 0.
  EXPECT_EQ(run("wait-text 7 1 end\n", "RUN", dosbox), 0) << errors;
  SCOPED_TRACE(screen());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(row(i), mounts[i][1]);
  EXPECT_EQ(row(4), "MISSING.EXE, line 1: C:\\NOWHERE\\GAME.COM is not there");
  EXPECT_EQ(row(5), "STUB.EXE, line 1: C:\\TOLVACGA\\DESKTOP.EXE runs in this machine, not in DOSBox");
  EXPECT_FALSE(fs::exists(record / "args"));
}

TEST_F(HostRun, DosLinkWritesALinkWithHostLinksRulesForNames) {
  write("GAMES/KEEN1.EXE", std::string("MZ\x90\x00", 4));
  write("KEEP.EXE", "old");
  write("DOSLINK.EXE", "TOLVA-PROGRAM doslink\r\n");
  // The quotes keep "autoexec=SET X=1" together as one setting and are not written to the link.
  // The rows checked below depend on this order of commands, and the unanswered question of the
  // second would take the next command's keys, so its "n" must follow at once.
  EXPECT_EQ(run("type doslink keen games\\keen1.exe cycles=max \"autoexec=SET X=1\"\nkey Enter\n"
                "type doslink keep.exe games\\keen1.exe\nkey Enter\ntype n\nkey Enter\n"
                "type doslink con games\\keen1.exe\nkey Enter\n"
                "type doslink slow games\\keen1.exe speed=slow\nkey Enter\n"
                "type doslink gone nothere.exe\nkey Enter\n"
                "type exit\nkey Enter\n"),
            0)
      << errors;
  SCOPED_TRACE(screen());
  EXPECT_EQ(read("KEEN.EXE"), "TOLVA-DOSBOX C:\\GAMES\\KEEN1.EXE\r\ncycles=max\r\nautoexec=SET X=1\r\n");
  EXPECT_EQ(read("KEEP.EXE"), "old");
  // Settings are checked before anything is written, so a bad one leaves no file; the message
  // still names the line it would have had.
  EXPECT_FALSE(fs::exists(root / "SLOW.EXE"));
  EXPECT_EQ(row(1), "KEEN.EXE runs C:\\GAMES\\KEEN1.EXE in DOSBox");
  EXPECT_EQ(row(4), "KEEP.EXE exists. Replace it (Y/N)? n");
  EXPECT_EQ(row(5), "KEEP.EXE was left as it was");
  EXPECT_EQ(row(8), "CON.EXE is a device, not a file");
  EXPECT_EQ(row(11), "SLOW.EXE, line 2: DOSBox has no setting speed");
  EXPECT_EQ(row(14), "File not found: C:\\NOTHERE.EXE");
}

TEST_F(DosBox, AProgramCannotMountAHostFolderNorWriteAReadOnlyDrive) {
  make_program("probe", root / "PROBE.COM");
  // An exit code of 19 or more prints all three words, 18 the last two and 16 or 17 just "ran".
  // "wrote here" in the first row therefore means exactly 18.
  write("RUN.BAT", "@echo off\r\nprobe E " + outside.path().string() +
                       "\r\nif errorlevel 19 echo escaped\r\nif errorlevel 18 echo wrote here\r\n"
                       "if errorlevel 16 echo ran\r\n");
  EXPECT_EQ(run("wait-text 2 1 ran 60s\n", "RUN"), 0) << errors;
  SCOPED_TRACE(screen());
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_TRUE(fs::exists(root / "PROBE.TXT"));
  EXPECT_EQ(row(0), "wrote here");
  EXPECT_EQ(row(1), "ran");

  // Without this the first run's file would still be there and the check after the read-only run
  // would fail.
  fs::remove(root / "PROBE.TXT");
  options = [](SystemOptions& o) { o.read_only = {'C'}; };
  EXPECT_EQ(run("wait-text 1 1 ran 60s\n", "RUN"), 0) << errors;
  SCOPED_TRACE(screen());
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_FALSE(fs::exists(root / "PROBE.TXT"));
  EXPECT_EQ(row(0), "ran");
}

TEST_F(DosBox, ADosLinksProgramWritesOnItsExtraDriveWithItsOwnSpeedAndItsExitCodeComesBack) {
  make_program("writer", root / "BIN" / "WRITER.COM");
  fs::create_directories(root / "DATA");
  // E: is the host's DATA folder, so what the program and the autoexec line write there can be
  // read back below. CYCLES.TXT holds the speed DOSBox really has in force, which shows that the
  // link's cycles took effect.
  write("WRITE.EXE",
        "TOLVA-DOSBOX C:\\BIN\\WRITER.COM E:\\OUT.TXT\r\n"
        "cycles=max\r\n"
        "mount=E C:\\DATA\r\n"
        "autoexec=config -get cpu cycles >E:\\CYCLES.TXT\r\n");
  // Testing 8 before 7 shows that the code is exactly 7.
  write("RUN.BAT", "@echo off\r\nwrite\r\nif errorlevel 8 echo more\r\nif errorlevel 7 echo seven\r\n");
  EXPECT_EQ(run("wait-text 1 1 seven 60s\n", "RUN"), 0) << errors;
  SCOPED_TRACE(screen());
  EXPECT_EQ(read("DATA/OUT.TXT"), "Written by WRITER.COM in DOSBox.\r\n");
  EXPECT_EQ(read("DATA/CYCLES.TXT").substr(0, 3), "max");
  EXPECT_EQ(row(1), "");
}

TEST_F(DosBox, RunsTheInstallationsDosProgramAndItsFileShowsOnDriveC) {
  fs::create_directories(root / "GAMES");
  fs::copy_file(fs::path(TOLVA_TREE_DIR) / "DOS" / "HELLO.COM", root / "GAMES" / "HELLO.COM");
  write("GAMES/KEEP.TXT", "");
  // The waits are met in turn: first the notice shown while DOSBox has the program, then the
  // prompt once it has ended, for which 60 seconds are allowed. HELLO.TXT is typed after that, so
  // the file is complete.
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

// Uses HostRun rather than DosBox, so it is not skipped on a host without DOSBox.
TEST_F(HostRun, ADosProgramWithoutDosBoxSaysHowToGetIt) {
  write("GAME.EXE", std::string("MZ\x90\x00", 4));
  write("RUN.BAT", "@echo off\r\ngame\r\nif errorlevel 1 echo not run\r\n");
  EXPECT_EQ(run("", "RUN", root / "no-dosbox-here"), 0) << errors;
  SCOPED_TRACE(screen());
  // The first 57 characters are the fixed part; what follows is left out of the comparison.
  EXPECT_EQ((row(0) + row(1)).substr(0, 57), "GAME.EXE is a DOS program, and --dosbox names no DOSBox: ");
  EXPECT_EQ(row(2), "not run");
}

}  // namespace
