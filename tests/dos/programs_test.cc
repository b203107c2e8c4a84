/*
 * Checks how the kernel finds, starts and ends programs. A small text file on the drive names a
 * program registered in the test, exec reads the file and runs that program, and the test looks at
 * what the program saw and what it left behind: exit code, memory, handles, files and environment.
 * Other file contents lead to a foreign runner, if one is set, or to a message on stderr and an
 * error. The last test ends two nested programs at once by switching the machine off.
 */
#include <gtest/gtest.h>

#include "dos_fixture.h"

namespace {

using dos::Err;
using dos::ProgramStart;
using dos_test::add_program;
using dos_test::error_of;

class Programs : public dos_test::DosFixture, public ::testing::Test {
 protected:
  // The program is found by the name inside the file, not by the file's own name, so RUN.COM can
  // start the program registered as com.
  void stub(const std::string& name, const std::string& program) {
    write_host(name, "TOLVA-PROGRAM " + program + "\r\n");
  }

  // stderr of the caller into a file while `f` runs.
  template <class F>
  std::string stderr_of(F&& f) {
    // The old stderr is kept under a second handle while the file takes its place. Putting it back
    // closes the last handle on the file, so the text is complete when it is read. The function
    // passed in must catch its own errors, or the restore is skipped.
    int saved = dos.duplicate(dos::kStderr);
    int file = dos.create("\\ERR.TXT");
    dos.force_duplicate(file, dos::kStderr);
    dos.close(file);
    f();
    dos.force_duplicate(saved, dos::kStderr);
    dos.close(saved);
    std::string text = read_file("\\ERR.TXT");
    dos.remove("\\ERR.TXT");
    return text;
  }
};

TEST_F(Programs, StubRunsItsProgramWithNameTailPspAndTrace) {
  stub("TOLVACGA/HELLO.EXE", "hello");
  std::string path, tail, psp_tail;
  add_program(programs, "hello", [&](const ProgramStart& s) {
    path = s.path;
    tail = s.tail;
    uint16_t psp = s.dos.current_psp();
    uint8_t n = machine.memory().read8(pc::linear(psp, 0x80));
    // Byte 80h holds the tail's length and the text starts at 81h. The loop runs one step further
    // than the length to include the carriage return, which is not counted: 5 characters, then \r.
    for (int i = 0; i <= n; ++i)
      psp_tail += char(machine.memory().read8(pc::linear(psp, uint16_t(0x81 + i))));
    EXPECT_EQ(machine.memory().read16(pc::linear(psp, 0x2C)), s.dos.environment_segment());
    // Stored low byte first, this is CD 20, the INT 20h instruction that opens a PSP.
    EXPECT_EQ(machine.memory().read16(pc::linear(psp, 0)), 0x20CD);
    return 7;
  });
  dos.change_directory("\\TOLVACGA");
  EXPECT_EQ(dos.exec("hello", " /x y"), 7);
  EXPECT_EQ(path, "C:\\TOLVACGA\\HELLO.EXE");
  EXPECT_EQ(tail, " /x y");
  EXPECT_EQ(psp_tail, " /x y\r");
  EXPECT_EQ(dos.last_exit_code(), 7);
  EXPECT_EQ(host.traces, (std::vector<std::string>{"start C:\\TOLVACGA\\HELLO.EXE", "exit 7"}));
}

// Three files share the name RUN, and removing the one that ran lets the next extension have its
// turn: COM, then EXE, then BAT. No stub for COMMAND.COM is written; the batch file still goes to
// the program registered as command, with /C and the full path put before the tail.
TEST_F(Programs, ExtensionsAreTriedInDosOrderAndDeletingTheStubRemovesTheProgram) {
  std::vector<std::string> ran;
  for (const char* name : {"com", "exe", "command"})
    add_program(programs, name, [&ran, name](const ProgramStart& s) {
      ran.push_back(std::string(name) + ":" + s.path + s.tail);
      return 0;
    });
  stub("RUN.COM", "com");
  stub("RUN.EXE", "exe");
  write_host("RUN.BAT", "echo off\r\n");
  dos.set_env("COMSPEC", "c:\\command.com");
  dos.exec("RUN", " a");
  dos.remove("RUN.COM");
  dos.exec("run", " b");
  dos.remove("RUN.EXE");
  dos.exec("C:\\RUN", " c");
  dos.remove("RUN.BAT");
  EXPECT_EQ(error_of([&] { dos.exec("RUN", ""); }), Err::file_not_found);
  // A missing folder is told apart from a missing file in a folder that exists.
  EXPECT_EQ(error_of([&] { dos.exec("NODIR\\RUN", ""); }), Err::path_not_found);
  EXPECT_EQ(ran, (std::vector<std::string>{"com:C:\\RUN.COM a", "exe:C:\\RUN.EXE b",
                                           "command:C:\\COMMAND.COM /C C:\\RUN.BAT c"}));
}

TEST_F(Programs, ExitCodesFromRunExitAndFailures) {
  stub("P.EXE", "p");
  // The program is registered once and calls whatever this holds at that moment, so the cases
  // below just replace it.
  std::function<int(const ProgramStart&)> body;
  add_program(programs, "p", [&](const ProgramStart& s) { return body(s); });

  body = [](const ProgramStart&) { return 0; };
  EXPECT_EQ(dos.exec("P.EXE", ""), 0);
  // exit does not return, so the lambda has no return statement and must state int itself; it
  // would otherwise be void and not fit the function type.
  body = [](const ProgramStart& s) -> int { s.dos.exit(3); };
  EXPECT_EQ(dos.exec("P.EXE", ""), 3);
  body = [](const ProgramStart&) { return 0x1234; };
  EXPECT_EQ(dos.exec("P.EXE", ""), 0x34);  // DOS keeps the low byte
  body = [](const ProgramStart& s) -> int {
    s.dos.open("MISSING.TXT", dos::Access::read);
    return 0;
  };
  // An error the program does not catch stops at exec: the caller gets 53 as an exit code, not an
  // exception, and the message goes to stderr.
  std::string message = stderr_of([&] { EXPECT_EQ(dos.exec("P.EXE", ""), 53); });
  EXPECT_NE(message.find("File not found"), std::string::npos);
}

TEST_F(Programs, FilesLeftOpenAreKeptOnExitAndDroppedOnFailure) {
  stub("P.EXE", "p");
  write_file("KEPT.TXT", "old");
  write_file("FAILED.TXT", "old");
  std::function<int(const ProgramStart&)> body;
  add_program(programs, "p", [&](const ProgramStart& s) { return body(s); });
  body = [](const ProgramStart& s) {
    // The handle is left open on purpose: a normal end closes it and keeps the new text, while the
    // error thrown in the second case drops the half-written file and leaves the old one in place.
    s.dos.write(s.dos.create("KEPT.TXT"), "new");
    return 0;
  };
  dos.exec("P.EXE", "");
  body = [](const ProgramStart& s) -> int {
    s.dos.write(s.dos.create("FAILED.TXT"), "half");
    throw dos::Error(Err::disk_full);
  };
  stderr_of([&] { dos.exec("P.EXE", ""); });
  EXPECT_EQ(read_file("KEPT.TXT"), "new");
  EXPECT_EQ(read_file("FAILED.TXT"), "old");
}

TEST_F(Programs, ChildSharesDirectoriesInheritsHandlesAndGetsACopyOfTheEnvironment) {
  std::filesystem::create_directories(root / "TOLVACGA");
  dos.map_drive('D', outside);
  stub("CHILD.EXE", "child");
  std::string child_path_setting;
  std::string env_block;
  add_program(programs, "child", [&](const ProgramStart& s) {
    s.dos.change_directory("\\TOLVACGA");
    s.dos.change_directory("D:\\");
    s.dos.set_current_drive('D');
    child_path_setting = s.dos.get_env("path").value_or("");
    s.dos.set_env("CHILD", "1");
    // 64 bytes are enough for the 41 expected below: two settings with their zeros, the zero that
    // ends the list, a word of 1 and the program's full path.
    for (uint16_t i = 0; i < 64; ++i)
      env_block += char(machine.memory().read8(pc::linear(s.dos.environment_segment(), i)));
    s.dos.print("from the child");
    return 0;
  });
  dos.set_env("PATH", "C:\\TOLVACGA");
  int out = dos.create("OUT.TXT");
  int saved = dos.duplicate(dos::kStdout);
  dos.force_duplicate(out, dos::kStdout);
  // The file stays open through stdout, which the child inherits; it is closed for good when the
  // saved stdout is put back.
  dos.close(out);
  dos.exec("CHILD.EXE", "");
  dos.force_duplicate(saved, dos::kStdout);
  dos.close(saved);

  EXPECT_EQ(dos.current_drive(), 'D');
  EXPECT_EQ(dos.current_directory('C'), "\\TOLVACGA");
  EXPECT_EQ(child_path_setting, "C:\\TOLVACGA");
  EXPECT_FALSE(dos.get_env("CHILD"));
  const char expected[] = "PATH=C:\\TOLVACGA\0CHILD=1\0\0\x01\0C:\\CHILD.EXE\0";
  EXPECT_EQ(env_block.substr(0, sizeof expected - 1), std::string(expected, sizeof expected - 1));
  // The drive is spelled out because the child's change to D: is still in force here.
  EXPECT_EQ(read_file("C:\\OUT.TXT"), "from the child");
}

TEST_F(Programs, WhatCannotRunFailsWithAMessage) {
  stub("ODD.EXE", "no-such-program");
  write_host("TOOL.COM", "#!/bin/sh\necho host\n");
  // The literal is split because a hex escape takes in all hex digits that follow, and the E of
  // ELF is one.
  write_host("ELF.EXE",
             "\x7f"
             "ELF\x02\x01\x01");
  write_host("GAME.EXE", "MZ\x90\x00");
  write_host("LINK.EXE", "TOLVA-HOST top\r\n");
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"ODD.EXE", "Program not built in: no-such-program\r\n"},
      {"TOOL.COM", "Cannot run host programs yet\r\n"},
      {"ELF.EXE", "Cannot run host programs yet\r\n"},
      {"GAME.EXE", "Cannot run DOS programs yet\r\n"},
      {"LINK.EXE", "Cannot run host programs yet\r\n"},
      {"NOCMD.BAT", "Program not built in: command\r\n"},
  };
  write_host("NOCMD.BAT", "rem\r\n");
  for (const Case& c : cases) {
    Err err{};
    // error_of catches the exception inside the redirected call, so stderr is restored and both
    // the text and the code can be checked.
    EXPECT_EQ(stderr_of([&] { err = error_of([&] { dos.exec(c.file, ""); }); }), c.message) << c.file;
    EXPECT_EQ(err, Err::advanced_feature_unavailable) << c.file;
  }
  // These files are refused before a start is traced.
  EXPECT_TRUE(host.traces.empty());
}

TEST_F(Programs, ForeignRunnerRunsAsAProcess) {
  write_host("TOOL.COM", "#!/bin/sh\n");
  write_host("TOP.EXE", "TOLVA-HOST  top -d 1 \r\nignored\r\n");
  write_host("GAME.EXE", "MZ\x90\x00");
  dos::ForeignProgram seen;
  dos.set_foreign_runner([&](const ProgramStart& s, const dos::ForeignProgram& program) {
    seen = program;
    EXPECT_NE(s.dos.current_psp(), 0);
    // The runner's result becomes the exit code that exec returns.
    return 5;
  });
  uint16_t root_psp = dos.current_psp();
  EXPECT_EQ(dos.exec("TOOL", " x"), 5);
  EXPECT_EQ(seen.kind, dos::ForeignKind::host_executable);
  EXPECT_EQ(seen.host_file.filename(), "TOOL.COM");
  EXPECT_EQ(dos.current_psp(), root_psp);
  dos.exec("TOP", "");
  EXPECT_EQ(seen.kind, dos::ForeignKind::host_link);
  // The command is the rest of the first line without the blanks around it; the second line is not
  // used.
  EXPECT_EQ(seen.link_command, "top -d 1");
  dos.exec("GAME", "");
  EXPECT_EQ(seen.kind, dos::ForeignKind::dos_binary);
}

TEST_F(Programs, PowerOffPassesThroughAndLeavesNothingBehind) {
  stub("OUTER.EXE", "outer");
  stub("INNER.EXE", "inner");
  write_file("DATA.TXT", "old");
  add_program(programs, "outer", [](const ProgramStart& s) { return s.dos.exec("INNER.EXE", ""); });
  add_program(programs, "inner", [](const ProgramStart& s) -> int {
    s.dos.write(s.dos.create("DATA.TXT"), "partial");
    s.machine.power_off();
  });
  std::vector<dos::MemoryBlock> before = dos.memory_blocks();
  uint16_t root_psp = dos.current_psp();
  // The exception passes through both exec calls, and each must undo its own program on the way:
  // PSP, memory blocks and open files.
  EXPECT_THROW(dos.exec("OUTER.EXE", ""), pc::PowerOff);
  EXPECT_EQ(dos.current_psp(), root_psp);
  EXPECT_EQ(dos.memory_blocks(), before);
  EXPECT_EQ(read_host("DATA.TXT"), "old");
  // A partly written file left on the host under another name would appear in this list.
  EXPECT_EQ(host_names(), (std::vector<std::string>{"DATA.TXT", "INNER.EXE", "OUTER.EXE"}));
}

}  // namespace
