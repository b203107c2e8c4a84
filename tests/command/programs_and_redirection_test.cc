/*
 * Checks how the interpreter finds and starts programs, connects their input and output, and
 * behaves in a typed session. One group of tests passes single lines to output_of or run and
 * compares output, exit codes and files. The other queues a session's keys with host.type or feeds
 * lines from a file; its typed sessions start through command and are judged by the screen.
 * Programs in BIN such as ARGS, which prints its tail in brackets, make visible what the
 * interpreter handed over.
 */
#include <gtest/gtest.h>

#include "command_fixture.h"

namespace {

namespace fs = std::filesystem;

class Programs : public command_test::CommandFixture, public ::testing::Test {};

TEST_F(Programs, SearchOrderExtensionsAndTails) {
  // Registers the code under the name that the stub ARGS.COM refers to later. Its output starts
  // with "com", which tells it apart from ARGS.EXE and ARGS.BAT.
  add_program("com", [](const dos::ProgramStart& s) {
    s.dos.print("com" + s.tail + "\r\n");
    return 0;
  });
  fs::create_directories(root / "WORK");
  struct Step {
    const char* line;
    const char* output;
  };
  // The tail begins right after the program name and is passed unchanged: "args a b" gives " a b"
  // with its space, and "ARGS/x" gives "/x". A name with a path is looked up there and not along
  // PATH.
  const Step before[] = {
      {"args a b", "[ a b]\r\n"},  // found through PATH
      {"ARGS/x", "[/x]\r\n"},
      {"\\bin\\args.exe  q", "[  q]\r\n"},
      {"bin\\args", "[]\r\n"},
      {"nodir\\args", "Bad command or file name\r\n"},
      {"args.txt", "Bad command or file name\r\n"},
      {"arg?", "Bad command or file name\r\n"},
      {"nul", "Bad command or file name\r\n"},
  };
  for (const Step& s : before) EXPECT_EQ(output_of(s.line), s.output) << s.line;

  // The current directory comes before PATH, and in one directory .COM, .EXE, .BAT.
  write_host("ARGS.BAT", "@echo batch %1\r\n");
  // ARGS.BAT lies in the current directory and so wins over ARGS.EXE in BIN, although .EXE ranks
  // before .BAT within one directory.
  EXPECT_EQ(output_of("args z"), "batch z\r\n");
  stub("ARGS.COM", "com");
  EXPECT_EQ(output_of("args z"), "com z\r\n");
  EXPECT_EQ(output_of("args.bat z"), "batch z\r\n");
  // A drive prefix counts as a path: just the current directory of C: is searched, and ARGS.EXE is
  // in BIN.
  EXPECT_EQ(output_of("c:args.exe"), "Bad command or file name\r\n");

  EXPECT_EQ(run("code 7"), 7);
  EXPECT_EQ(run("code 7 > nul"), 7);

  // The file is there to be found, but no program was registered as "ghost", so starting it fails.
  stub("BIN/GHOST.EXE", "ghost");
  // The kernel says why on standard error, which the screen shows.
  EXPECT_EQ(output_of("ghost"), "");
  EXPECT_EQ(screen().back(), "Program not built in: ghost");
}

TEST_F(Programs, TraceNamesEveryCommandRun) {
  write_host("T.BAT", "@echo off\r\nargs 1\r\n");
  host.traces.clear();
  run("t");
  // The first "exit 0" is that of ARGS, the second that of the interpreter running the batch file.
  // The @ is gone from the recorded command.
  EXPECT_EQ(host.traces,
            (std::vector<std::string>{"start C:\\COMMAND.COM", "command t", "command echo off",
                                      "command args 1", "start C:\\BIN\\ARGS.EXE", "exit 0", "exit 0"}));
}

TEST_F(Programs, RedirectionOfInternalAndExternalCommands) {
  run("echo one > out.txt");
  // The space before > belongs to the echoed text; "echo two>>out.txt" has none, so "two" ends
  // without one.
  EXPECT_EQ(read_host("OUT.TXT"), "one \r\n");
  run("echo two>>out.txt");
  run("args x >> out.txt");
  EXPECT_EQ(read_host("OUT.TXT"), "one \r\ntwo\r\n[ x ]\r\n");
  run("upcase < out.txt > up.txt");
  EXPECT_EQ(read_host("UP.TXT"), "ONE \r\nTWO\r\n[ X ]\r\n");
  run("type missing.txt > err.txt");
  // Error messages of internal commands go to standard output and follow the redirection.
  EXPECT_EQ(read_host("ERR.TXT"), "File not found\r\n");

  // Within one interpreter the handles come back after each command.
  write_host("R.BAT",
             "@echo off\r\necho first > f.txt\r\necho second\r\ndir >nul\r\nargs 3 >nul\r\necho third\r\n");
  // ECHO, DIR and the external ARGS are each redirected once; the plain ECHO after them must reach
  // the original output again.
  EXPECT_EQ(output_of("r"), "second\r\nthird\r\n");
  EXPECT_EQ(read_host("F.TXT"), "first \r\n");

  struct Step {
    const char* line;
    const char* output;
  };
  const Step failures[] = {
      {"upcase < missing.txt", "File not found\r\n"},
      {"echo x > nodir\\f.txt", "File creation error\r\n"},
      {"echo x >", "Syntax error\r\n"},
      {"echo x < ", "Syntax error\r\n"},
  };
  for (const Step& s : failures) EXPECT_EQ(output_of(s.line), s.output) << s.line;

  // Output that does not fit is not left behind half-written.
  dos.set_drive_write_limit('C', 3);
  // "hello " with its line end takes 8 bytes against a limit of 3.
  EXPECT_EQ(output_of("echo hello > big.txt"), "Insufficient disk space\r\n");
  EXPECT_FALSE(host_exists("BIG.TXT"));
}

TEST_F(Programs, PipesPassOutputOnThroughFilesThatGoAway) {
  EXPECT_EQ(output_of("echo hello | upcase"), "HELLO \r\n");
  EXPECT_EQ(output_of("args a|upcase|upcase > p.txt"), "");
  EXPECT_EQ(read_host("P.TXT"), "[ A]\r\n");
  // A pipe inside a pipe takes files of its own.
  write_host("INNER.BAT", "@upcase | upcase\r\n");
  // The inner pipe runs while the outer one is still in use, so shared file names would overwrite
  // the text in transit.
  EXPECT_EQ(output_of("echo nested | command /c inner"), "NESTED \r\n");
  // Removed so that the listing below shows nothing but the fixture's files, P.TXT and any pipe
  // file left over.
  fs::remove(root / "INNER.BAT");
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BIN", "COMMAND.COM", "P.TXT"}));
}

class Interactive : public command_test::CommandFixture, public ::testing::Test {};

TEST_F(Interactive, PromptEchoesTypedLinesWithBackspaceUntilExit) {
  fs::create_directories(root / "TOLVACGA");
  host.type("cd tolvacgx\ba\r");
  host.type("echo hi\r");
  host.type("\r");
  host.type("exit\r");
  EXPECT_EQ(command(""), 0);
  EXPECT_FALSE(machine.powered_off());
  // The backspace takes the x away before the line is run or shown. A blank line follows each
  // command's output, but the empty line typed after "echo hi" adds none: the next prompt comes
  // directly below.
  EXPECT_EQ(screen(), (std::vector<std::string>{"C:\\>cd tolvacga", "", "C:\\TOLVACGA>echo hi", "hi", "",
                                                "C:\\TOLVACGA>", "C:\\TOLVACGA>exit"}));
  EXPECT_EQ(dos.current_directory(), "\\TOLVACGA");
}

TEST_F(Interactive, EchoOffHidesThePromptAndBatchFilesRestoreIt) {
  write_host("QUIET.BAT", "@echo off\r\necho in batch\r\n");
  host.type("quiet\r");
  host.type("echo off\r");
  host.type("ver\r");
  host.type("exit\r");
  command("");
  // The batch file's ECHO OFF ends with it, so the prompt is back for the next line. Typed at the
  // prompt, ECHO OFF lasts: "ver" and "exit" appear without one.
  EXPECT_EQ(screen(), (std::vector<std::string>{"C:\\>quiet", "in batch", "", "C:\\>echo off", "ver", "",
                                                "Tolva virtual DOS Version 3.30", "exit"}));
}

TEST_F(Interactive, LinesStopAtTheLengthDosAllows) {
  host.type("echo>f.txt " + std::string(130, 'x') + "\r");
  host.type("exit\r");
  command("");
  // A line holds 127 characters. "echo>f.txt " uses 11, which leaves 116 of the 130 x's; the rest
  // are dropped and Enter still ends the line.
  EXPECT_EQ(read_host("F.TXT"), std::string(127 - 11, 'x') + "\r\n");
}

TEST_F(Interactive, PrimaryInterpreterPowersOffAtExitOrWhenInputEnds) {
  host.type("exit\r");
  // With /P the exit turns the machine off, and command returns -1 where the secondary interpreter
  // above returned 0.
  EXPECT_EQ(command(" /P"), -1);
  EXPECT_TRUE(machine.powered_off());
  EXPECT_EQ(screen(), (std::vector<std::string>{"C:\\>exit"}));
}

TEST_F(Interactive, InputFromAFileEndsTheSecondaryInterpreter) {
  // There is no EXIT line: reaching the end of the file has to end the interpreter, after one last
  // prompt.
  write_host("CMDS.TXT", "echo from file\r\ncd bin\r\n");
  // Lines that are not typed are shown as they are read.
  EXPECT_EQ(output_of("command < cmds.txt"),
            "C:\\>echo from file\r\nfrom file\r\n\r\nC:\\>cd bin\r\n\r\nC:\\BIN>");
  EXPECT_FALSE(machine.powered_off());
  EXPECT_EQ(dos.current_directory(), "\\BIN");
}

}  // namespace
