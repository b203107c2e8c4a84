/*
 * Runs scripts against a machine whose program is a lambda, then checks what the program saw and
 * what the runner reported. The program's keyboard polls, mouse calls and sleeps are where the
 * runner gets its turn to deliver input, move the clock or test the screen. Many of these programs
 * loop for ever and rely on the runner to end them when the script is done. A failed expectation,
 * a halted machine or a stalled program gives status 1. The tests read the machine, the error text
 * and the files in out_ after run() returns.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "frontends/common/picture_files.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/timer.h"
#include "runner_fixture.h"

namespace {

TEST_F(RunnerTest, KeysArriveOnePerPollInScriptOrder) {
  std::string got;
  bool type_ahead = false;
  int status = run("type ab\nkey Enter\nkey x 2\nkey Up\n", [&] {
    for (;;) {
      pc::Regs k = bios_key(0x00);
      // Looked at just after a key was taken: if the runner had pushed several at once, the next
      // would already be waiting here.
      type_ahead = type_ahead || machine_->keyboard().key_pending();
      // AL is 0 for a key without a character, such as Up, which is recorded as ^ and then, by its
      // scan code, as U.
      got += k.al() ? char(k.al()) : '^';
      if (k.ah() == pc::scan::up) got += 'U';
    }
  });
  EXPECT_EQ(status, 0) << errors_.text();
  EXPECT_EQ(got, "ab\rxx^U");
  EXPECT_FALSE(type_ahead) << "a key was pushed before the program took the one before";
}

TEST_F(RunnerTest, WaitMovesTheClockByExactlyItsDurationAndTheTicksFollow) {
  int64_t clock_at_key = 0;
  uint64_t ticks_at_key = 0;
  int status = run("wait 10s\nkey a\n", [&] {
    // This read gets its key only once the wait is over, so the clock just after it shows the
    // wait's length.
    bios_key(0x00);
    clock_at_key = machine_->clock().now_us();
    ticks_at_key = machine_->timer().ticks_delivered();
    poll_forever();
  });
  EXPECT_EQ(status, 0) << errors_.text();
  EXPECT_EQ(clock_at_key, 10'000'000);
  // 10 s at 1193182/65536 Hz is 182.07 ticks; where the first one falls depends on the phase.
  EXPECT_NEAR(double(ticks_at_key), 182.0, 1.0);
  // Noon plus the 10 s of the wait, compared in whole seconds; the division drops the fraction.
  EXPECT_EQ(machine_->timer().time_of_day_us() / 1'000'000, kNoon_us / 1'000'000 + 10);
}

TEST_F(RunnerTest, WaitCountsTheTimeASleepingProgramMovesTheClock) {
  // The wait starts at the first poll; then the program sleeps 2 s three times before it polls
  // again: the 3 s wait is over within the second sleep, and the runner adds no time of its own.
  int64_t clock_at_key = -1;
  int status = run("wait 3s\nkey a\n", [&] {
    bios_key(0x01);
    for (int i = 0; i < 3; ++i) machine_->sleep_us(2'000'000);
    bios_key(0x00);
    clock_at_key = machine_->clock().now_us();
    poll_forever();
  });
  EXPECT_EQ(status, 0) << errors_.text();
  // Three sleeps of 2 s. A wait counted only from the second poll would end at 9,000,000.
  EXPECT_EQ(clock_at_key, 6'000'000);
}

TEST_F(RunnerTest, WaitTextWaitsForTheScreenWithinItsLimit) {
  // The program shows "ready" once 3 s of its clock have passed; the runner moves the clock
  // while it waits, as wait does, and goes on as soon as the text shows.
  int64_t clock_at_key = -1;
  auto program = [&] {
    set_mode(3);
    // The polls let the runner move the clock; without them this loop would never see 3 s pass.
    while (machine_->clock().now_us() < 3'000'000)
      if (!bios_key(0x01).zero()) bios_key(0x00);
    // put_text counts rows and columns from 0 and the script from 1, so (4, 10) is row 5, column
    // 11.
    put_text(4, 10, "ready");
    bios_key(0x00);
    clock_at_key = machine_->clock().now_us();
    poll_forever();
  };
  EXPECT_EQ(run("wait-text 5 11 ready 5s\nkey a\n", program), 0) << errors_.text();
  EXPECT_GE(clock_at_key, 3'000'000);
  EXPECT_LT(clock_at_key, 3'200'000);

  // The limit ends at 1 s, before the text appears at 3 s. This needs run() to start from an early
  // clock again: one already past 3 s would show the text at once. The message quotes five blanks,
  // as many cells as "ready" has letters.
  EXPECT_EQ(run("wait-text 5 11 ready 1s\nkey a\n", program), 1);
  EXPECT_EQ(errors_.text(),
            "script:1: waited 1000 ms for \"ready\" at row 5 column 11, the screen shows \"     \"\n");
}

TEST_F(RunnerTest, TimeSetsTheTimeOfDay) {
  // Half a second before midnight plus 1 s is 0.5 s into the next day; without the wrap the value
  // would be about 86,400,500,000.
  int status = run("time 23:59:59.50\nwait 1s\n", [&] { poll_forever(); });
  EXPECT_EQ(status, 0) << errors_.text();
  // Past midnight: the BIOS day wrapped.
  EXPECT_LT(machine_->timer().time_of_day_us(), 1'000'000);
}

TEST_F(RunnerTest, FailedExpectationsNameTheirLinesAndTheRunGoesOn) {
  int status =
      run("expect-text 1 1 HELLO\n"
          "expect-text 1 1 WORLD\n"
          "# comment\n"
          "expect-pixel 639 199 1\n"
          "expect-text 1 3 LLO\n",
          [&] {
            put_text(0, 0, "HELLO");
            poll_forever();
          });
  EXPECT_EQ(status, 1);
  std::string e = errors_.text();
  EXPECT_EQ(e.find("script:1:"), std::string::npos) << e;
  EXPECT_NE(e.find("script:2: expected \"WORLD\" at row 1 column 1, the screen shows \"HELLO\""),
            std::string::npos)
      << e;
  EXPECT_NE(e.find("script:4: expected pixel (639, 199) to be 1, it is 0"), std::string::npos) << e;
  EXPECT_EQ(e.find("script:5:"), std::string::npos) << e;
}

TEST_F(RunnerTest, AfterPowerOffTheRestOfTheScriptSeesTheLastScreen) {
  int status = run("key q\nexpect-text 1 1 BYE\nkey x\nwait 1s\n", [&] {
    bios_key(0x00);
    put_text(0, 0, "BYE");
    machine_->power_off();
  });
  EXPECT_EQ(status, 0) << errors_.text();
  EXPECT_NE(errors_.text().find("script:3: note: the machine is off; key ignored"), std::string::npos);
  EXPECT_TRUE(machine_->powered_off());
}

TEST_F(RunnerTest, AHaltedMachineFailsTheRunAndTheRestSeesItsLastScreen) {
  int status = run("key q\nexpect-text 1 1 HALT\n", [&] {
    bios_key(0x00);
    put_text(0, 0, "HALT");
    machine_->halt("a program gave up");
  });
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors_.text().find("script:1: the machine stopped: a program gave up"), std::string::npos)
      << errors_.text();
  EXPECT_EQ(errors_.text().find("script:2"), std::string::npos) << errors_.text();
  EXPECT_TRUE(machine_->powered_off());
}

TEST_F(RunnerTest, TheEndOfTheScriptPowersOffAfterTheLastKeyIsTaken) {
  int keys = 0;
  int status = run("key a\nkey b\n", [&] {
    for (;;) {
      // The third call finds the script at its end and does not return, so keys stays at 2.
      bios_key(0x00);
      ++keys;
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, 2);
  EXPECT_TRUE(machine_->powered_off());
}

TEST_F(RunnerTest, ClickIsSeenByTheButtonStateAndByThePressCounter) {
  bool seen_down = false;
  int presses = 0, right_presses = 0;
  int x = -1, y = -1;
  int status = run("click 100 50\nidle\nclick 10 10 right\nidle\n", [&] {
    mouse(0);
    for (;;) {
      bios_key(0x01);
      pc::Regs state = mouse(3);
      // Bit 0 of BX is the left button. The second click is a right one, so it cannot overwrite
      // the position kept from the first.
      if (state.bx & 1) {
        seen_down = true;
        x = state.cx;
        y = state.dx;
      }
      // Function 5 clears its counter as it reports it, so the presses are added up over the
      // rounds.
      presses += mouse(5, 0).bx;
      right_presses += mouse(5, 1).bx;
    }
  });
  EXPECT_EQ(status, 0) << errors_.text();
  EXPECT_TRUE(seen_down);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(right_presses, 1);
}

TEST_F(RunnerTest, ClickIsReleasedForAProgramThatWaitsOnTheMouseAlone) {
  bool released = false;
  int status = run("click 1 1\nkey a\n", [&] {
    mouse(0);
    bios_key(0x01);  // the click arrives here
    // No keyboard poll happens in here, so the release has to come through the mouse calls;
    // otherwise the loop would never end.
    while (mouse(3).bx & 1) {
    }
    released = true;
    poll_forever();
  });
  EXPECT_EQ(status, 0) << errors_.text();
  EXPECT_TRUE(released);
}

TEST_F(RunnerTest, AProgramThatStopsAskingForInputFailsTheScriptInsteadOfHanging) {
  struct Case {
    const char* name;
    std::function<void()> loop;
  };
  // Neither loop ever takes a key, so "key a" could not be completed and the run would go on for
  // ever.
  const Case cases[] = {
      {"sleeping no time",
       [&] {
         for (;;) machine_->sleep_us(0);
       }},
      {"polling the mouse only",
       [&] {
         for (;;) mouse(3);
       }},
  };
  for (const Case& c : cases) {
    // Text left from the first case could otherwise satisfy the check of the second.
    errors_.clear();
    int status = run(
        "key a\nexpect-text 1 1 X\n",
        [&] {
          bios_key(0x01);
          c.loop();
        },
        1000);
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_NE(errors_.text().find("script:1: the program made no progress"), std::string::npos)
        << c.name << ": " << errors_.text();
  }
}

TEST_F(RunnerTest, AMachineThatReachesNoIdlePointEndsTheProcessWithAClearMessage) {
  // In this style the child process starts the test program afresh instead of going on from a bare
  // fork, which is more dependable when threads are in use.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        headless::RunnerOptions options;
        options.stall_seconds = 1;
        headless::ScriptRunner runner(*machine_, headless::parse_script("key a\nkey b\n"), options);
        runner.run([&] {
          bios_key(0x01);
          // Reads of a volatile count as side effects, so the compiler may not assume that the
          // loop ends and remove it. The loop never calls the machine, so the runner gets no turn
          // in it.
          volatile bool forever = true;
          while (forever) {
          }
        });
      },
      ::testing::ExitedWithCode(1), "script:1: the machine reached no idle point");
}

TEST_F(RunnerTest, PicturesAndDumpsFollowTheMode) {
  struct Case {
    uint8_t mode;
    size_t video_bytes;
  };
  // Mode 3 is 80 x 25 cells of two bytes, 4000 in all; mode 6 dumps the full 16 KB of video
  // memory.
  for (Case c : {Case{3, 4000}, Case{6, 16384}}) {
#ifdef TOLVA_HAVE_PNG
    const char* script =
        "screenshot shot.pbm\nscreenshot shot.png\ndump-video video.bin\ndump-text text.txt\n";
#else
    const char* script = "screenshot shot.pbm\ndump-video video.bin\ndump-text text.txt\n";
#endif
    int status = run(script, [&] {
      set_mode(c.mode);
      if (c.mode == 3) put_text(0, 0, "HI");
      poll_forever();
    });
    EXPECT_EQ(status, 0) << errors_.text();
    EXPECT_EQ(frontends::read_file(out_ / "video.bin").size(), c.video_bytes);
    frontends::Bitmap shot = frontends::decode_pbm(frontends::read_file(out_ / "shot.pbm"));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 200);
#ifdef TOLVA_HAVE_PNG
    // A PNG file starts with a byte that is not text, followed by these three letters.
    EXPECT_EQ(frontends::read_file(out_ / "shot.png").substr(1, 3), "PNG");
#endif
    std::ifstream text(out_ / "text.txt");
    std::vector<std::string> lines;
    for (std::string l; std::getline(text, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 25u);
    // Rows keep their trailing blanks up to 80 columns, and the graphics mode still gives 25 rows,
    // all blank.
    EXPECT_EQ(lines[0], (c.mode == 3 ? "HI" : "  ") + std::string(78, ' '));
  }
}

// Only regular files are replaced through a temporary name; devices, FIFOs and links are written
// into as they stand, and a device that refuses the bytes fails the line.
TEST_F(RunnerTest, OutputsIntoDevicesFifosAndLinksAreWrittenInPlace) {
  namespace fs = std::filesystem;
  fs::create_directories(out_);
  fs::create_symlink("/dev/null", out_ / "null.txt");
  // Every write to /dev/full fails for lack of space, which gives a device that opens but refuses
  // the bytes.
  fs::create_symlink("/dev/full", out_ / "full.txt");
  fs::create_symlink("target.txt", out_ / "link.txt");
  frontends::write_file(out_ / "target.txt", "old");
  ASSERT_EQ(::mkfifo((out_ / "fifo.txt").c_str(), 0600), 0);
  // Nothing ever opens this FIFO for reading. A plain blocking open for writing would hang on it;
  // the line has to fail instead.
  ASSERT_EQ(::mkfifo((out_ / "unread.txt").c_str(), 0600), 0);
  // The reader is there before the run; it takes what comes until the writer closes.
  int reader = ::open((out_ / "fifo.txt").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string through_fifo;
  std::thread read_fifo([&] {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char buf[4096];
    // The deadline keeps a run that never writes from hanging the test at join().
    while (std::chrono::steady_clock::now() < until) {
      ssize_t n = ::read(reader, buf, sizeof buf);
      if (n > 0) through_fifo.append(buf, size_t(n));
      // A read gives 0 also before any writer has opened the FIFO, so 0 means the end only once
      // bytes have come.
      if (n == 0 && !through_fifo.empty()) break;
      if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(reader);
  });
  int status =
      run("dump-text null.txt\ndump-text full.txt\ndump-text fifo.txt\ndump-text link.txt\n"
          "dump-text unread.txt\n",
          [&] { poll_forever(); });
  // The thread fills through_fifo, so it must be finished before the string is read below.
  read_fifo.join();

  const std::string errors = errors_.text();
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.find("script:2: cannot write " + (out_ / "full.txt").string() + ": No space left"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("script:5: cannot write " + (out_ / "unread.txt").string() + ": nothing reads"),
            std::string::npos)
      << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
  // Renaming a temporary file over a link would leave a regular file in its place.
  for (const char* link : {"null.txt", "full.txt", "link.txt"})
    EXPECT_TRUE(fs::is_symlink(out_ / link)) << link;
  EXPECT_TRUE(fs::is_fifo(out_ / "fifo.txt"));
  EXPECT_TRUE(fs::is_fifo(out_ / "unread.txt"));
  // 25 rows of 80 blanks and a line end each, 2025 bytes.
  EXPECT_EQ(through_fifo.size(), 25u * 81u);
  EXPECT_EQ(frontends::read_file(out_ / "target.txt"), through_fifo);
}

TEST_F(RunnerTest, ExpectPictureComparesWithTheGoldenAndKeepsWhatItSaw) {
  auto draw = [&] {
    set_mode(6);
    machine_->memory().write8(pc::linear(pc::kCgaSegment, 0), 0x80);  // pixel (0, 0)
    poll_forever();
  };
  ASSERT_EQ(run("screenshot golden.pbm\n", draw), 0) << errors_.text();
  EXPECT_EQ(run("expect-picture golden.pbm\n", draw), 0) << errors_.text();

  std::filesystem::rename(out_ / "golden.pbm", out_ / "other.pbm");
  frontends::Bitmap changed = frontends::decode_pbm(frontends::read_file(out_ / "other.pbm"));
  // The pixels lie row after row, 640 to a row, so 641 is (1, 1). The program leaves that one
  // blank, which makes exactly one difference.
  changed.ink[641] = 1;
  frontends::write_file(out_ / "other.pbm", frontends::encode_pbm(changed));
  EXPECT_EQ(run("expect-picture other.pbm\n", draw), 1);
  EXPECT_NE(errors_.text().find("other.pbm in 1 pixels, the first at (1, 1)"), std::string::npos)
      << errors_.text();
  // The picture seen is kept beside the golden one, under its name with -ACTUAL added.
  EXPECT_TRUE(std::filesystem::exists(out_ / "other-ACTUAL.pbm"));
}

}  // namespace
