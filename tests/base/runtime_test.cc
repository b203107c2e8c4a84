#include "base/runtime.h"

#include <gtest/gtest.h>

#include "base/error_route.h"
#include "base_machine.h"
#include "platform/dos/error.h"
#include "tests/support/dos_error.h"

namespace {

using base_test::BaseMachine;

using support::error_of;

// A command interpreter stand-in that records how it was started.
struct Recorder : dos::Program {
  // The list belongs to the fixture and is only pointed to, so the notes outlive the program
  // object that made them.
  Recorder(std::vector<std::string>* into, std::string started) : runs(into), line(std::move(started)) {}
  int run() override {
    runs->push_back(line);
    return 0;
  }
  std::vector<std::string>* runs;
  std::string line;
};

struct RunCommandTest : ::testing::Test {
  RunCommandTest() {
    m.programs.add("command", [this](const dos::ProgramStart& s) {
      return std::make_unique<Recorder>(&runs, s.path + "|" + s.tail);
    });
    m.write_host("COMMAND.COM", std::string(dos::kStubMagic) + "command\r\n");
  }
  BaseMachine m;
  std::vector<std::string> runs;
};

TEST_F(RunCommandTest, RunsComspecWithSlashC) {
  base::Runtime rt(m.start);
  rt.run_command("cd \\GAMES");
  rt.run_command("");  // interactive: no /C
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], "C:\\COMMAND.COM| /C cd \\GAMES");
  EXPECT_EQ(runs[1], "C:\\COMMAND.COM|");

  std::filesystem::create_directories(m.host_path("DOS"));
  m.write_host("DOS/SHELL.COM", std::string(dos::kStubMagic) + "command\r\n");
  // COMSPEC is changed after the runtime was built, so this also shows that it is looked up at
  // each command.
  m.dos.set_env("COMSPEC", "C:\\DOS\\SHELL.COM");
  rt.run_command("ver");
  EXPECT_EQ(runs.back(), "C:\\DOS\\SHELL.COM| /C ver");
}

TEST_F(RunCommandTest, CommandLengthLimitAndMissingInterpreter) {
  base::Runtime rt(m.start);
  // With the four characters of " /C " in front, 124 characters make a tail of 128, the longest
  // accepted; one more is refused with error 5.
  rt.run_command(std::string(124, 'x'));
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(error_of([&] { rt.run_command(std::string(125, 'x')); }), 5);
  EXPECT_EQ(runs.size(), 1u);  // nothing was started

  m.dos.set_env("COMSPEC", "C:\\NOWHERE.COM");
  EXPECT_EQ(error_of([&] { rt.run_command("ver"); }), 53);
}

TEST(ErrorRoute, OneActiveRouteAndTheNumberOfAnyFailure) {
  enum class Route { internal, item_list };
  base::ErrorRoute<Route> route(Route::internal);
  route.set(Route::item_list);
  EXPECT_EQ(route.current(), Route::item_list);
  EXPECT_EQ(base::error_number(dos::Error(dos::Err::file_not_found)), 53);
  // Failures of the C++ library get numbers too: 7 for memory, 14 for a text too long, and 51 for
  // one with no number of its own.
  EXPECT_EQ(base::error_number(std::bad_alloc()), 7);
  EXPECT_EQ(base::error_number(std::length_error("x")), 14);
  EXPECT_EQ(base::error_number(std::runtime_error("x")), 51);
}

TEST(Runtime, ClockTonesAndEnd) {
  BaseMachine m;
  base::Runtime rt(m.start);
  EXPECT_FLOAT_EQ(rt.now(), 36000.0f);  // the machine starts at 10:00
  rt.tone(900, base::Runtime::kTick_us);
  ASSERT_EQ(m.host.tones.size(), 1u);
  EXPECT_EQ(m.host.tones[0], std::make_pair(900, base::Runtime::kTick_us));
  // The tone moves the clock on by its own length, about a twentieth of a second. The tolerance is
  // needed because floats near 36000 lie about 0.004 apart.
  EXPECT_NEAR(rt.now(), 36000.05f, 0.011f);

  // The file is deliberately left open here, since end_program must close it before its exception
  // leaves the program.
  auto out = rt.files().create_for_writing("END.TXT");
  rt.files().write_plain_line(out, "done");
  // Ending the program closes its files, so what it wrote is in place.
  EXPECT_THROW(rt.end_program(), dos::ProgramExit);
  EXPECT_EQ(m.read_host("END.TXT"), "done\r\n");
}

}  // namespace
