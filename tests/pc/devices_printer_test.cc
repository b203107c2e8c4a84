/*
 * Runs print jobs through a whole Machine, to a file, to a command's standard input and by way of
 * the parallel port. A job opens with the first byte written and closes at end_job. A file job is
 * on disk when end_job returns, but a command runs on beside the machine, so the tests call
 * wait_for_jobs before they look at its output or its failure. Such a late failure comes back from
 * the next write.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/os/temp_dir.h"
#include "platform/pc/printer.h"
#include "tests/pc/devices_host.h"
#include "tests/support/processes.h"

namespace pc {
namespace {

namespace fs = std::filesystem;
using testing::virtual_machine;

// A view only: the text must outlive the call it is passed to. Zero bytes are kept, since the
// length comes from the string_view.
std::span<const uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string slurp(const fs::path& p) { return os::read_host_file(p); }

// dir is initialised from temp, so temp must stay declared above it.
struct PrinterTest : ::testing::Test {
  os::TempDir temp{"tolva-printer-"};
  fs::path dir = temp.path();

  std::unique_ptr<Machine> machine_with(PrinterConfig printer) {
    MachineConfig c = virtual_machine();
    c.printer = std::move(printer);
    return std::make_unique<Machine>(c);
  }
};

TEST_F(PrinterTest, FileJobsAppendInFoldersMadeOnDemand) {
  fs::path out = dir / "spool" / "deep" / "prn.txt";
  auto m = machine_with({.file = out, .command = {}});
  Printer& prn = m->printer();
  // The explicit length of 5 keeps the zero byte and what follows; without it the string would end
  // after "A". The 0x1A and the CR LF must also reach the file unchanged.
  const std::string binary("A\0\x1A\r\n", 5);
  EXPECT_TRUE(prn.write(bytes("first ")));
  EXPECT_TRUE(prn.write(bytes(binary)));
  EXPECT_TRUE(prn.end_job());
  EXPECT_TRUE(prn.write(bytes("second")));
  EXPECT_TRUE(prn.end_job());
  EXPECT_EQ(slurp(out), "first " + binary + "second");
}

TEST_F(PrinterTest, CommandGetsEachJobOnItsStdinWithoutAShell) {
  // tee replaces its file, so the second job's content alone shows one process per job; the
  // name with blanks and shell characters arrives as one argument.
  fs::path out = dir / "a b;$(x).txt";
  auto m = machine_with({.file = {}, .command = {"tee", out.string()}});
  Printer& prn = m->printer();
  EXPECT_TRUE(prn.write(bytes("job one\r\n")));
  EXPECT_TRUE(prn.end_job());
  // end_job only hands the job over, so the file may not be complete before this returns.
  prn.wait_for_jobs();
  EXPECT_EQ(slurp(out), "job one\r\n");
  std::string big(300'000, 'x');  // more than a pipe holds at once
  EXPECT_TRUE(prn.write(bytes(big)));
  EXPECT_TRUE(prn.write(bytes("!")));
  EXPECT_TRUE(prn.end_job());
  prn.wait_for_jobs();
  EXPECT_EQ(slurp(out), big + "!");
  EXPECT_TRUE(prn.write(bytes("ok"))) << "no fault after good jobs";
  EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), out.filename()) << "nothing else was made";
}

TEST_F(PrinterTest, FailuresAreReportedAndTheNextJobStartsClean) {
  struct Case {
    const char* what;
    PrinterConfig config;
    bool fails_at_once;  // else the job is handed over and its fault shows at the next print
  };
  const Case cases[] = {
      {"nothing configured", {}, true},
      {"file under a file", {.file = "/dev/null/prn.txt", .command = {}}, true},
      {"no such command", {.file = {}, .command = {"tolva-no-such-printer-command"}}, true},
      {"command fails", {.file = {}, .command = {"false"}}, false},
      {"command killed by a signal", {.file = {}, .command = {"sh", "-c", "kill -9 $$"}}, false},
      {"command that stops reading", {.file = {}, .command = {"true"}}, false},
  };
  for (const Case& c : cases) {
    auto m = machine_with(c.config);
    Printer& prn = m->printer();
    if (c.fails_at_once) {
      prn.write(bytes("text"));
      EXPECT_FALSE(prn.end_job()) << c.what;
    } else {
      // 1 << 20 bytes are more than a pipe holds by default, so a command that exits without
      // reading leaves part of the job unsent.
      EXPECT_TRUE(prn.write(bytes(std::string(1 << 20, 'x')))) << c.what;
      EXPECT_TRUE(prn.end_job()) << c.what;
      prn.wait_for_jobs();
      uint8_t status = m->ports().in(Printer::kStatusPort);
      // The mask keeps bits 5 and 3. Paper out reads as 1, while the error line is active low, so
      // a fault gives 0x20 and not 0x28.
      EXPECT_EQ(status & 0x28, 0x20) << c.what << ": paper out, error";
      // This write meets the earlier job's fault and its own job is refused with it; the one after
      // that is accepted again.
      EXPECT_FALSE(prn.write(bytes("next"))) << c.what;
      EXPECT_FALSE(prn.end_job()) << c.what;
    }
    EXPECT_FALSE(prn.last_error().empty()) << c.what;
    EXPECT_FALSE(prn.job_open()) << c.what;
    if (!c.fails_at_once) {
      EXPECT_TRUE(prn.write(bytes("again"))) << c.what << ": the fault is reported once";
      EXPECT_TRUE(prn.end_job()) << c.what;
    }
  }
}

TEST_F(PrinterTest, CommandThatNeverEndsRunsBesideTheMachineAndIsKilledWithItsGroup) {
  // The shell's child holds the group: killing the shell alone would leave the sleep behind.
  fs::path pid_file = dir / "child.pid";
  // $! is the process id of the sleep, saved for the check at the end, and wait keeps the shell
  // alive beside it.
  auto m = machine_with(
      {.file = {}, .command = {"sh", "-c", "sleep 30 & echo $! > '" + pid_file.string() + "'; wait"}});
  Printer& prn = m->printer();
  // Far shorter than the 30 second sleep, so the job can only end by being killed, yet long enough
  // for the shell to write the pid file first.
  prn.set_command_timeout_ms(2000);
  EXPECT_TRUE(prn.write(bytes("page")));
  EXPECT_TRUE(prn.end_job());
  // Handed over, not waited for: the command cannot have been killed yet.
  EXPECT_EQ(prn.last_error(), "") << "end_job waited for the command";
  prn.wait_for_jobs();
  EXPECT_FALSE(prn.write(bytes("next"))) << "the killed job is a fault";
  EXPECT_NE(prn.last_error().find("did not end"), std::string::npos) << prn.last_error();
  // stoi stops at the newline that echo leaves after the number.
  pid_t child = std::stoi(slurp(pid_file));
  EXPECT_FALSE(support::still_alive(child)) << "the whole group was killed";
}

TEST_F(PrinterTest, ParallelPortPrintsOnTheStrobe) {
  fs::path out = dir / "lpt.txt";
  auto m = machine_with({.file = out, .command = {}});
  EXPECT_EQ(m->bda().printer_port(0), 0x378);
  Ports& ports = m->ports();
  // Bit 7 is the inverted busy line, so 1 means ready; bit 4 is select.
  EXPECT_EQ(ports.in(0x379) & 0x90, 0x90) << "not busy, selected";
  for (char ch : std::string("OK")) {
    ports.out(0x378, uint8_t(ch));
    // 0x0D and 0x0C differ only in bit 0, the strobe. Raising and lowering it once per character
    // prints the byte waiting in the data port once.
    ports.out(0x37A, 0x0D);
    ports.out(0x37A, 0x0C);
  }
  ports.out(0x378, 'X');  // never strobed
  EXPECT_TRUE(m->printer().end_job());
  EXPECT_EQ(slurp(out), "OK");
}

}  // namespace
}  // namespace pc
