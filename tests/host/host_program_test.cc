/*
 * Exercises host links, drive files whose text starts with TOLVA-HOST and goes on with a command
 * for the host, from the splitting of that command to the end of the processes it starts. Apart
 * from the first test, each one writes its links, scripts or batch files to the temporary drive,
 * boots the system with run() and then judges the text rows, the files left behind or the
 * processes still alive. Files must be written before run(), and the rows and errors are those of
 * the latest run. Script positions count from 1, while row() and attribute() count from 0.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/foreign_runner.h"
#include "tests/host/host_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(HostCommand, TheLinkThenTheTailSplitIntoWords) {
  struct Case {
    const char* tail;
    std::vector<std::string> words;
  };
  // The tail's words follow the link's own, and two blanks in a row make no empty word between
  // them.
  const Case cases[] = {
      {"", {"mc", "-b"}},
      {" one  two", {"mc", "-b", "one", "two"}},
      {" \"two three\" four", {"mc", "-b", "two three", "four"}},
      // An unclosed quote keeps the rest as one word, the quote itself dropped.
      {" one \"two three", {"mc", "-b", "one", "two three"}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::host_command("mc -b", c.tail), c.words) << c.tail;
  // An open quote is forgiven in the tail but not in the link's own command, which then yields no
  // command at all.
  EXPECT_EQ(host::host_command("mc \"-b", ""), std::nullopt);
}

TEST_F(HostRun, ProgramShowsOnTheTextScreenTakesKeysAndItsExitCodeReachesTheBatchFile) {
  write("COLOURS.EXE", "TOLVA-HOST sh colours.sh\r\n");
  // The octal bytes are UTF-8: 342 224 214 is E2 94 8C, the corner U+250C, and 303 251 is C3 A9,
  // an e with acute accent. They must arrive as the single code page bytes DA and 82.
  write("colours.sh",
        "printf '\\033[31mred\\033[0m \\033[1;34mbright\\033[0m \\033[7mreverse\\033[0m\\n'\n"
        "printf '\\342\\224\\214\\342\\224\\200\\342\\224\\220 caf\\303\\251\\n'\n"
        "printf 'Name? '\n"
        "read name\n"
        "echo \"Hello, $name\"\n"
        "exit 3\n");
  // IF ERRORLEVEL n holds for n and everything above it, so it takes both lines to pin the code to
  // exactly 3.
  write("RUN.BAT",
        "@echo off\r\ncolours\r\nif errorlevel 4 echo more than three\r\nif errorlevel 3 echo exit code "
        "three\r\n");
  EXPECT_EQ(run("wait-text 1 1 red\n"
                "type Bob\n"
                "key Enter\n"
                "wait-text 5 1 exit code three\n",
                "RUN"),
            0)
      << errors;
  EXPECT_EQ(row(0), "red bright reverse");
  // The words start at columns 0, 4 and 11. Red is CGA colour 4, bold blue is 1 + 8 = 9, and
  // reverse swaps grey on black into 0x70.
  EXPECT_EQ(attribute(0, 0), 0x04);
  EXPECT_EQ(attribute(0, 4), 0x09);
  EXPECT_EQ(attribute(0, 11), 0x70);
  EXPECT_EQ(row(1), "\xDA\xC4\xBF caf\x82");
  EXPECT_EQ(row(2), "Name? Bob");
  EXPECT_EQ(row(3), "Hello, Bob");
  // An exit code of 4 or more would have printed one line more and pushed "exit code three" down
  // to this row.
  EXPECT_EQ(row(5), "");
}

TEST_F(HostRun, ALinkWhoseProgramIsMissingSaysSoAndTheBatchGoesOn) {
  write("GONE.EXE", "TOLVA-HOST tolva-no-such-host-program --flag\r\n");
  write("EMPTY.COM", "TOLVA-HOST   \r\n");
  write("RUN.BAT", "@echo off\r\ngone\r\nif errorlevel 1 echo went on\r\nempty\r\necho done\r\n");
  EXPECT_EQ(run("", "RUN"), 0) << errors;
  SCOPED_TRACE(screen());
  EXPECT_EQ(row(0), "Cannot run host program tolva-no-such-host-program: not found on the host's PATH");
  // The message is exactly 80 characters long, so it fills row 0 and its line end leaves row 1
  // empty.
  EXPECT_EQ(row(2), "went on");
  EXPECT_EQ(row(3), "The host link EMPTY.COM names no command");
  EXPECT_EQ(row(4), "done");
}

TEST_F(HostRun, PowerOffEndsTheWholeGroupOfAProgramThatIgnoresHangUp) {
  write("STUBBORN.EXE", "TOLVA-HOST sh stubborn.sh\r\n");
  // The sleep inherits the ignored hang-up from the shell, so a hang-up alone ends neither. Both
  // pid files are written before "ready", the text the script waits for, so they are complete when
  // the power goes off.
  write("stubborn.sh",
        "trap '' HUP\n"
        "sleep 1000 &\n"
        "echo $! > child.pid\n"
        "echo $$ > shell.pid\n"
        "echo ready\n"
        "wait\n");
  EXPECT_EQ(run("wait-text 1 1 ready\nquit\n", "STUBBORN"), 0) << errors;
  int shell = std::stoi(read("shell.pid")), child = std::stoi(read("child.pid"));
  EXPECT_FALSE(support::still_alive(shell));
  EXPECT_FALSE(support::still_alive(child));
}

TEST_F(HostRun, AChildLeftHoldingTheTerminalEndsWithTheProgram) {
  // The sleep inherits the terminal and keeps it open after the shell has gone, so the end has to
  // be taken from the program's process and not from the terminal closing.
  write("LEAVER.EXE", "TOLVA-HOST sh -c 'sleep 1000 & echo $! > child.pid; echo leaving'\r\n");
  write("RUN.BAT", "@echo off\r\nleaver\r\necho after\r\n");
  // Were the run to wait for the child, the batch file would never say "after"; the minute is
  // only a safety net.
  EXPECT_EQ(run("wait-text 2 1 after 60s\n", "RUN"), 0) << errors;
  EXPECT_EQ(row(0), "leaving");
  EXPECT_EQ(row(1), "after");
  EXPECT_FALSE(support::still_alive(std::stoi(read("child.pid"))));
}

TEST_F(HostRun, AProgramThatLeavesItsTerminalHasEndedOnlyWhenItsProcessHas) {
  // The exec points all three standard streams away from the terminal, which thus closes a second
  // before the process ends. done.txt exists at the check only if the run waited for the process
  // itself.
  write("DETACH.EXE",
        "TOLVA-HOST sh -c 'exec > log.txt 2>&1 < /dev/null; sleep 1; echo done > done.txt'\r\n");
  write("RUN.BAT", "@echo off\r\ndetach\r\necho after\r\n");
  EXPECT_EQ(run("", "RUN"), 0) << errors;
  EXPECT_EQ(read("done.txt"), "done\n");
  EXPECT_EQ(row(1), "sh still runs without its terminal; waiting for it to end");
  EXPECT_EQ(row(2), "after");
}

TEST_F(HostRun, AHostLinkRunsItsWholeFirstLineOrRefusesOneTooLong) {
  std::string words;
  for (int i = 1; i <= 150; ++i) words += " w" + std::to_string(i);
  // The x becomes $0, so w1 to w150 are the numbered parameters: $# is 150 and ${150} is w150. A
  // line cut short would change both.
  write("LONG.EXE", "TOLVA-HOST sh -c 'echo $# ${150}' x" + words + "\r\n");
  ASSERT_GT(read("LONG.EXE").size(), 512u);
  write("HUGE.EXE", "TOLVA-HOST echo " + std::string(70'000, 'y') + "\r\n");
  write("RUN.BAT", "@echo off\r\nlong\r\nhuge\r\necho went on\r\n");
  EXPECT_EQ(run("", "RUN"), 0) << errors;
  EXPECT_EQ(row(0), "150 w150");
  EXPECT_EQ(row(1), "The host link HUGE.EXE has a first line longer than 65536 bytes");
  EXPECT_EQ(row(2), "went on");
}

TEST_F(HostRun, AFolderSwappedForALinkNeverStartsAProgramOrEntersAFolderOutside) {
  // DATA flips between the drive's own folder and a link to one outside, each holding PROG.COM;
  // the batch file starts the program by a name through DATA and from inside DATA.
  os::TempDir outside{"tolva-outside-"};
  const fs::path log = drive.path() / "race.log", away = outside.path() / "AWAY";
  for (const fs::path& folder : {root / "DATA", away}) {
    std::string mark = folder == away ? "outside" : "inside";
    // pwd -P prints the folder with links resolved, so a program started through the link gives
    // itself away by its mark and by its path.
    os::write_host_file(folder / "PROG.COM",
                        "#!/bin/sh\necho " + mark + " \"$(pwd -P)\" >> " + log.string() + "\n");
    fs::permissions(folder / "PROG.COM", fs::perms::owner_exec, fs::perm_options::add);
  }
  std::string batch = "@echo off\r\n";
  for (int i = 0; i < 100; ++i) batch += "data\\prog\r\ncd data\r\nprog\r\ncd \\\r\n";
  write("RACE.BAT", batch);
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    std::error_code ec;
    while (!stop.load(std::memory_order_relaxed)) {
      // The link is prepared under another name so that a rename puts it in place. DATA is missing
      // for a moment between the renames, and a start that fails then is no error here.
      fs::create_symlink(away, root / ".flip", ec);
      fs::rename(root / "DATA", root / ".held", ec);
      fs::rename(root / ".flip", root / "DATA", ec);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      // This removes the link itself, not the folder it leads to.
      fs::remove(root / "DATA", ec);
      fs::rename(root / ".held", root / "DATA", ec);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  run("", "RACE");
  stop = true;
  // The flipper must have ended before the log is judged and before the temporary folders go away.
  flipper.join();

  // pwd -P gives resolved paths, so the expected prefix must be resolved too. A prefix is enough
  // because a run may report the root, DATA or .held.
  const std::string inside = fs::canonical(root).string();
  std::istringstream lines(os::read_host_file(log));
  int runs = 0;
  for (std::string line; std::getline(lines, line); ++runs) {
    EXPECT_TRUE(line.starts_with("inside " + inside)) << line;
  }
  // Without at least one run, the loop above would have passed on an empty log.
  EXPECT_GT(runs, 0);
}

TEST_F(HostRun, KeysWaitForAProgramThatWaitsAndABusyOneEndsTheScript) {
  // A program counts as waiting only when its terminal is quiet and it is not running: the key
  // goes in after the busy second, never while the program computes.
  write("BUSY.EXE",
        "TOLVA-HOST sh -c 'end=$(($(date +%s) + 2)); while [ $(date +%s) -lt $end ]; do :; done; "
        "echo computed; read x; echo got $x'\r\n");
  EXPECT_EQ(run("type y\nkey Enter\nwait-text 3 1 got y\n", "BUSY"), 0) << errors;
  // The terminal echoes a key as it arrives, so a "y" typed during the loop would have stood above
  // "computed".
  EXPECT_EQ(row(0), "computed");
  EXPECT_EQ(row(1), "y");

  // run() hands this value to the runner, so it has to be set before the call.
  stall_seconds = 1;
  write("SPIN.EXE", "TOLVA-HOST sh -c 'while :; do :; done'\r\n");
  EXPECT_EQ(run("key a\n", "SPIN"), 1);
  EXPECT_EQ(errors, "script:1: the host program never waited for input in 1 s; giving up\n");
}

TEST_F(HostRun, ALongCommandTailReachesTheProgramWhole) {
  write("ARGS.COM", "TOLVA-HOST sh -c 'echo $# ${60}' args\r\n");
  std::string tail;
  for (int i = 1; i <= 60; ++i) tail += " word" + std::to_string(i);
  // The 60 words take 411 characters, far more than the 127 bytes a DOS program segment prefix has
  // for a tail.
  ASSERT_GT(tail.size(), 300u);
  EXPECT_EQ(run("", "ARGS" + tail), 0) << errors;
  EXPECT_EQ(row(0), "60 word60");
}

TEST_F(HostRun, ProgramRunsInTheHostFolderOfTheCurrentDosDirectory) {
  write("SUB/DEEPER/HERE.TXT", "");
  write("WHERE.COM", "TOLVA-HOST ls\r\n");
  // The link lies in the root but is started from SUB\DEEPER, whose one file tells the two folders
  // apart in the listing.
  write("RUN.BAT", "@echo off\r\ncd sub\\deeper\r\n\\where\r\n");
  EXPECT_EQ(run("", "RUN"), 0) << errors;
  EXPECT_EQ(row(0), "HERE.TXT");
}

TEST_F(HostRun, AScriptOnTheDriveReadsTheCheckedFileAndItsNameIsThatDescriptor) {
  // The interpreter is given the descriptor of the file the kernel checked, not its path, which
  // could lead elsewhere by the time it opened it; so $0 holds no folder of the script's.
  write("SUB/SCRIPT.COM", "#!/bin/sh\necho \"$0\" \"$1\" \"$(pwd)\"\n");
  fs::permissions(root / "SUB/SCRIPT.COM", fs::perms::owner_exec, fs::perm_options::add);
  write("RUN.BAT", "@echo off\r\nsub\\script one\r\n");
  EXPECT_EQ(run("", "RUN"), 0) << errors;
  // Descriptor 3 is the first after the three standard ones. The folder is the root, the current
  // directory, although the script lies in SUB.
  EXPECT_EQ(row(0), "/proc/self/fd/3 one " + root.string());
}

TEST_F(HostRun, HostlinkWritesALinkRefusesBadNamesAndAsksBeforeReplacing) {
  write("HOSTLINK.EXE", "TOLVA-PROGRAM hostlink\r\n");
  write("KEEP.EXE", "old");
  EXPECT_EQ(run("type hostlink con top\nkey Enter\n"
                "type hostlink b*d top\nkey Enter\n"
                "type hostlink hi.txt top\nkey Enter\n"
                "type hostlink hi echo \"hello there\"\nkey Enter\n"
                "type hi\nkey Enter\n"
                "wait-text 14 1 hello there\n"
                "type hostlink keep top\nkey Enter\n"
                "type n\nkey Enter\n"
                "type exit\nkey Enter\n"),
            0)
      << errors;
  SCOPED_TRACE(screen());
  EXPECT_EQ(read("HI.EXE"), "TOLVA-HOST echo \"hello there\"\r\n");
  EXPECT_EQ(read("KEEP.EXE"), "old");
  // DOS keeps device names reserved whatever their extension, so CON.EXE would be the console too.
  EXPECT_FALSE(fs::exists(root / "CON.EXE"));
  // Each refused command takes up three rows, which puts the answers in rows 1, 4 and 7.
  EXPECT_EQ(row(1), "CON.EXE is a device, not a file");
  EXPECT_EQ(row(4), "Not a program name: B*D.EXE (NAME, NAME.EXE or NAME.COM in this directory)");
  EXPECT_EQ(row(7), "Not a program name: HI.TXT (NAME, NAME.EXE or NAME.COM in this directory)");
  EXPECT_EQ(row(16), "KEEP.EXE exists. Replace it (Y/N)? n");
}

}  // namespace
