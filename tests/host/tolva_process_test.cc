// The tolva executable itself with host programs: what they start ends with the machine, a
// termination signal powers it off, and tolva's own files stay its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/os/process.h"
#include "platform/os/temp_dir.h"
#include "tests/support/processes.h"

namespace {

namespace fs = std::filesystem;

// Runs tolva as a separate process, so that signals, exit codes and inherited descriptors are the
// real ones.
class TolvaProcess : public ::testing::Test {
 protected:
  TolvaProcess() {
    // The drive's root is a subfolder that does not exist yet, and the copy needs it.
    fs::create_directories(root);
    fs::copy_file(fs::path(TOLVA_SOURCE_DIR) / "install" / "COMMAND.COM", root / "COMMAND.COM");
  }

  void write(const std::string& name, std::string_view bytes) { os::write_host_file(root / name, bytes); }
  std::string read(const std::string& name) { return os::read_host_file(root / name); }

  os::Process start(std::vector<std::string> args) {
    os::SpawnOptions o;
    o.argv = {TOLVA_BINARY, "--headless", "--root", root.string()};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    // The working directory is the folder above the drive's root, so a relative name such as
    // trace.txt lands beside drive C: and not on it.
    o.directory = drive.path();
    o.err = os::Stream::null();
    return os::Process::spawn(o);
  }

  // The process id a host program wrote into `name`, once it is there.
  pid_t pid_in(const std::string& name) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      std::string text = read(name);
      // The line end shows that the number is complete; without this test a half-written "12" of
      // "1234\n" could pass for an id. After a minute the answer is 0, which the callers refuse.
      if (!text.empty() && text.back() == '\n') return pid_t(std::stoi(text));
      if (std::chrono::steady_clock::now() > deadline) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Must be declared before root, which is initialised from its path.
  os::TempDir drive{"tolva-process-"};
  fs::path root = drive.path() / "c";
};

TEST_F(TolvaProcess, WhatAHostProgramStartsInASessionOfItsOwnEndsAtPowerOff) {
  // A session of its own puts the sleep out of reach of a hang-up of the terminal or a signal to
  // the program's group. The shell's background job leads no group, so setsid becomes the sleep
  // without forking and $! is the sleep's own id.
  write("LEAVE.EXE", "TOLVA-HOST sh -c 'setsid sleep 1000 & echo $! > child.pid'\r\n");
  os::Process tolva = start({"--run", "LEAVE"});
  EXPECT_EQ(tolva.wait_exit(60'000), 0);
  pid_t child = pid_in("child.pid");
  ASSERT_GT(child, 0);
  EXPECT_FALSE(support::still_alive(child));
}

TEST_F(TolvaProcess, TerminationSignalsPowerOffAndEndEvenWhatIgnoresHangUp) {
  write("STUBBORN.EXE", "TOLVA-HOST sh stubborn.sh\r\n");
  write("stubborn.sh",
        "trap '' HUP\n"
        "setsid sh -c 'trap \"\" HUP; sleep 1000' &\n"
        "echo $! > child.pid\n"
        "echo $$ > shell.pid\n"
        "wait\n");
  // Keeps the script busy for longer than the test takes, so that the signal is what ends tolva.
  write("wait.txt", "wait 600s\n");
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    // The files of the round before would make pid_in() return ids of processes already gone.
    fs::remove(root / "child.pid");
    fs::remove(root / "shell.pid");
    os::Process tolva = start({"--script", (root / "wait.txt").string(), "--run", "STUBBORN"});
    // Waiting for both ids makes sure the stubborn processes are running before the signal is
    // sent.
    pid_t shell = pid_in("shell.pid"), child = pid_in("child.pid");
    ASSERT_GT(shell, 0) << signal;
    ASSERT_GT(child, 0) << signal;
    ::kill(tolva.pid(), signal);
    // Switched off before the script's end: a failure, but an orderly one.
    EXPECT_EQ(tolva.wait_exit(60'000), 1) << signal;
    EXPECT_FALSE(support::still_alive(shell)) << signal;
    EXPECT_FALSE(support::still_alive(child)) << signal;
  }
}

TEST_F(TolvaProcess, AHostProgramGetsNoneOfTolvasOwnFiles) {
  write("FDS.EXE", "TOLVA-HOST sh -c 'ls -l /proc/$$/fd > fds.txt'\r\n");
  write("script.txt", "");
  os::Process tolva =
      start({"--script", (root / "script.txt").string(), "--trace", "trace.txt", "--run", "FDS"});
  EXPECT_EQ(tolva.wait_exit(60'000), 0);
  std::string fds = read("fds.txt");
  // The listing's own output file must show up, which proves that the list names the files behind
  // the descriptors. Otherwise the two checks below would pass on an empty list.
  EXPECT_NE(fds.find("fds.txt"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("trace.txt"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("script.txt"), std::string::npos) << fds;
}

}  // namespace
