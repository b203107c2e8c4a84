#include <gtest/gtest.h>
#include <malloc.h>

#include <fstream>

#include "command_fixture.h"

namespace {

namespace fs = std::filesystem;

class Batches : public command_test::CommandFixture, public ::testing::Test {};

TEST_F(Batches, ParametersShiftAndPercentSigns) {
  write_host("P.BAT",
             "@echo off\r\n"
             "echo %0 %1 %2 %3\r\n"
             "shift\r\n"
             "echo %0 %1 %9\r\n"
             "echo 100%% %comspec% [%unset%]\r\n");
  EXPECT_EQ(output_of("p one,two  three"), "p one two three\r\none two \r\n100% C:\\COMMAND.COM []\r\n");
  // A batch file the kernel runs gets its full name as %0.
  EXPECT_EQ(output_of("C:\\P.BAT x"), "C:\\P.BAT x  \r\nx  \r\n100% C:\\COMMAND.COM []\r\n");
}

TEST_F(Batches, EchoShowsEachCommandAfterThePromptUnlessOffOrAt) {
  write_host("E.BAT",
             "echo hello\r\n"
             "@echo silent\r\n"
             "\r\n"
             ":label\r\n"
             "echo off\r\n"
             "echo quiet\r\n"
             "echo\r\n");
  EXPECT_EQ(output_of("e"),
            "\r\nC:\\>echo hello\r\nhello\r\n"
            "silent\r\n"
            "\r\nC:\\>echo off\r\n"
            "quiet\r\n"
            "ECHO is off\r\n");
}

TEST_F(Batches, NamingABatchFileHandsOverWhileCallReturns) {
  write_host("A.BAT",
             "@echo off\r\n"
             "echo a1\r\n"
             "call b x\r\n"
             "echo a2 %1\r\n"
             "c y\r\n"
             "echo never\r\n");
  write_host("B.BAT", "echo b %1\r\nc from-b\r\necho never in b\r\n");
  write_host("C.BAT", "echo c %1\r\n");
  EXPECT_EQ(output_of("a q"), "a1\r\nb x\r\nc from-b\r\na2 q\r\nc y\r\n");
  // EXIT inside a batch file ends a /C interpreter and all its batch files.
  write_host("X.BAT", "@echo off\r\ncall y\r\necho not after exit\r\n");
  write_host("Y.BAT", "echo y\r\nexit\r\necho not in y\r\n");
  EXPECT_EQ(output_of("x"), "y\r\n");
  // A nested interpreter runs its own command and comes back.
  write_host("N.BAT", "@echo off\r\ncommand /c c nested\r\necho back\r\n");
  // It starts with ECHO on, as every new interpreter does.
  EXPECT_EQ(output_of("n"), "\r\nC:\\>echo c nested\r\nc nested\r\nback\r\n");
}

TEST_F(Batches, GotoAndIf) {
  write_host("G.BAT",
             "@echo off\r\n"
             "goto skip\r\n"
             "echo skipped\r\n"
             ":SKIP\r\n"
             "echo after\r\n"
             "if exist g.bat echo exists\r\n"
             "if exist \\bin echo directories-do-not-count\r\n"
             "if not exist none.txt echo none\r\n"
             "if exist *.bat echo pattern\r\n"
             "code 3\r\n"
             "if errorlevel 3 echo three\r\n"
             "if errorlevel 4 echo four\r\n"
             "if not errorlevel 4 echo below-four\r\n"
             "if %1==yes echo yes\r\n"
             "if not %1==no echo not-no\r\n"
             "if %1==yes\r\n"
             "if exist g.bat call c called\r\n"
             "goto nowhere\r\n"
             "echo not reached\r\n");
  write_host("C.BAT", "echo c %1\r\n");
  EXPECT_EQ(output_of("g yes"),
            "after\r\nexists\r\nnone\r\npattern\r\nthree\r\nbelow-four\r\nyes\r\nnot-no\r\n"
            "Syntax error\r\nc called\r\nLabel not found\r\n");
}

TEST_F(Batches, ForRunsTheCommandForEachItem) {
  write_host("F/A.TXT", "a");
  write_host("F/C.TXT", "c");
  write_host("EACH.BAT",
             "@echo off\r\n"
             "for %%f in (f\\*.txt b,%1) do echo [%%f]\r\n"
             "for %%f in f do echo\r\n"
             "for %%f in (x) do for %%g in (y) do echo\r\n");
  // Found names keep the directory as it was typed.
  EXPECT_EQ(output_of("each one"),
            "[f\\A.TXT]\r\n[f\\C.TXT]\r\n[b]\r\n[one]\r\nSyntax error\r\nFOR cannot be nested\r\n");
  // A FOR outside batch files goes on after a CALLed batch file that hands over.
  write_host("A.BAT", "@b %1\r\n");
  write_host("B.BAT", "@echo b %1\r\n");
  EXPECT_EQ(output_of("for %c in (1 2) do @call a %c"), "b 1\r\nb 2\r\n");
  // Each item shows after the prompt while ECHO is on, as a batch line does.
  EXPECT_EQ(output_of("for %c in (1 2) do args %c"),
            "\r\nC:\\>args 1\r\n[ 1]\r\n\r\nC:\\>args 2\r\n[ 2]\r\n");
}

TEST_F(Batches, ABatchFileChangedWhileItRunsRunsItsNewLines) {
  // Rewritten by a command of its own, by a program it runs, and on the host while it waits for
  // a key: each time the next line comes from the file as it is now. The lines go to the screen,
  // so that no write to a file tells the kernel that something changed.
  const std::string head = "@echo off\r\ncopy NEW.TXT SELF.BAT >nul\r\n";
  write_host("SELF.BAT", head + "echo old line\r\n");
  write_host("NEW.TXT", head + "echo new line\r\n");
  run("self");
  EXPECT_EQ(screen().back(), "new line");

  add_program("rewrite", [&](const dos::ProgramStart&) {
    write_host("PROG.BAT", "@echo off\r\nrewrite\r\necho new line\r\n");
    return 0;
  });
  stub("REWRITE.COM", "rewrite");
  write_host("PROG.BAT", "@echo off\r\nrewrite\r\necho old line\r\n");
  run("prog");
  EXPECT_EQ(screen().back(), "new line");

  write_host("WAIT.BAT", "@echo off\r\npause >nul\r\necho old line\r\n");
  host.at_idle = [&] { write_host("WAIT.BAT", "@echo off\r\npause >nul\r\necho new line\r\n"); };
  host.type("x");
  run("wait");
  host.at_idle = nullptr;
  EXPECT_EQ(screen().back(), "new line");
}

TEST_F(Batches, ABatchFileThatDisappearsEndsWithItsMessage) {
  write_host("S.BAT", "@echo off\r\ndel s.bat\r\necho gone\r\n");
  EXPECT_EQ(output_of("s"), "Batch file missing\r\n");
}

TEST_F(Batches, ALoopThatRunsNothingCanStillBeStopped) {
  write_host("SPIN.BAT", "@echo off\r\n:again\r\ngoto again\r\n");
  // A loop that runs a program each time round, one that never looks at the keyboard.
  write_host("BUSY.BAT", "@echo off\r\n:again\r\nquick\r\ngoto again\r\n");
  int runs = 0;
  add_program("quick", [&](const dos::ProgramStart&) {
    if (++runs > 100000) machine.power_off();  // never stopped: end the test instead of hanging
    return 0;
  });
  stub("QUICK.COM", "quick");
  for (const char* key : {"Ctrl-C", "Ctrl-Break"}) {
    for (const char* batch : {"spin", "busy"}) {
      SCOPED_TRACE(std::string(key) + " " + batch);
      runs = 0;
      host.keys.push_back(*pc::key_by_name(key));
      host.type("y\r");
      EXPECT_EQ(output_of(batch), "^C\r\nTerminate batch job (Y/N)? ");
      EXPECT_LE(runs, 1000);
    }
  }
  // With nobody at the keyboard the machine can still be switched off.
  host.max_empty_idles = 3;
  EXPECT_EQ(run("spin"), -1);
  EXPECT_TRUE(machine.powered_off());
}

TEST_F(Batches, CallThatNeverEndsStopsAtTheNestingLimit) {
  write_host("R.BAT", "@call r\r\n");
  std::string out = output_of("r");
  EXPECT_EQ(out, "Insufficient memory\r\n");
}

// The launch cycle: a batch file that ends by naming itself, 100,000 times over, runs in the
// same memory as its first round.
TEST_F(Batches, AHundredThousandHandOversRunInConstantMemory) {
  constexpr int kRounds = 100000;
  host.keep_traces = false;
  host.max_empty_idles = kRounds;  // the loop looks at the keyboard now and then; nobody types
  int rounds = 0;
  std::vector<dos::MemoryBlock> early_blocks, late_blocks;
  size_t early_heap = 0, late_heap = 0;
  add_program("tick", [&](const dos::ProgramStart& s) {
    ++rounds;
    if (rounds == 100) {
      early_blocks = s.dos.memory_blocks();
      early_heap = mallinfo2().uordblks;
    }
    if (rounds == kRounds) {
      late_blocks = s.dos.memory_blocks();
      late_heap = mallinfo2().uordblks;
      // The last round cuts the batch file short: the next line read finds its end.
      int h = s.dos.create("LOOP.BAT");
      s.dos.write(h, "@tick\r\n");
      s.dos.close(h);
    }
    return 0;
  });
  stub("TICK.EXE", "tick");
  write_host("LOOP.BAT", "@tick\r\n@loop\r\n");
  EXPECT_EQ(output_of("loop"), "");
  EXPECT_EQ(rounds, kRounds);
  EXPECT_EQ(early_blocks, late_blocks);
  // Nesting instead of handing over would keep ~100 bytes or more per round: 10 MB.
  EXPECT_LT(late_heap, early_heap + 1024 * 1024);
}

TEST_F(Batches, TheLaunchCycleOfTheInstallation) {
  // The installation's own starting and leaving batch files, and a desktop that hands over
  // to TEMP.BAT as the real one does: twice an ordinary program, then the exit to DOS.
  for (const char* name : {"TOLVA.BAT", "DOSBAT.BAT"}) {
    std::ifstream in(fs::path(TOLVA_SOURCE_DIR) / "install" / "TOLVACGA" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << name;
    write_host(std::string("TOLVACGA/") + name, text.str());
  }
  fs::create_directories(root / "GAMES");
  stub("GAMES/PLAY.EXE", "args");
  std::vector<std::string> seen;
  int starts = 0;
  add_program("desktop", [&](const dos::ProgramStart& s) {
    seen.push_back(s.dos.current_directory());
    int h = s.dos.create("\\TOLVACGA\\TEMP.BAT");
    if (++starts <= 2)
      s.dos.write(h,
                  "echo off\r\nC:\r\ncd \\games\r\ncall play.exe round\r\nC:\r\necho "
                  "off\r\ncd\\tolvacga\r\ntolva\r\n");
    else
      s.dos.write(h, "echo off\r\n\\tolvacga\\dosbat\r\n");
    s.dos.close(h);
    return 0;
  });
  stub("TOLVACGA/DESKTOP.EXE", "desktop");
  host.type("exit\r");
  EXPECT_EQ(command(" /P"), -1);
  EXPECT_TRUE(machine.powered_off());
  EXPECT_EQ(seen, (std::vector<std::string>{"\\TOLVACGA", "\\TOLVACGA", "\\TOLVACGA"}));
  std::vector<std::string> rows = screen();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[rows.size() - 3], "Type TOLVA to return to it.");
  EXPECT_EQ(rows.back(), "C:\\>exit");
  EXPECT_EQ(dos.current_directory(), "\\");
}

TEST_F(Batches, OutputOfTheStartingBatchFileStaysOnScreenBeforeThePrompt) {
  write_host("TOLVACGA/TOLVA.BAT", "@echo off\r\ncd \\tolvacga\r\necho started\r\n");
  host.type("exit\r");
  EXPECT_EQ(command(" /p"), -1);
  EXPECT_EQ(screen(), (std::vector<std::string>{"started", "", "C:\\TOLVACGA>exit"}));
}

}  // namespace
