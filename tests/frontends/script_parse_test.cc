/*
 * Checks how parse_script turns a script's text into commands and how it reports the lines it
 * rejects. Good lines go singly through one(), which expects exactly one command, and the fields
 * that matter to that command are compared. Whole scripts check the line numbering, and a table of
 * bad lines checks the line and the message of the ScriptError. No machine runs here, so only the
 * reading of the text is covered.
 */
#include <gtest/gtest.h>

#include "frontends/headless/script.h"

namespace {

using headless::Command;
using headless::Op;
using headless::parse_script;
using headless::ScriptError;

// A function that returns a value cannot use ASSERT_EQ, so a wrong number of commands is recorded
// and the test goes on. An empty result then gives a default Command, since front() of an empty
// list is undefined.
Command one(std::string_view line) {
  headless::Script s = parse_script(line);
  EXPECT_EQ(s.commands.size(), 1u) << line;
  return s.commands.empty() ? Command{} : s.commands.front();
}

TEST(ScriptParse, ReadsEveryCommandWithItsArguments) {
  Command c = one("key Enter");
  EXPECT_EQ(c.op, Op::key);
  EXPECT_EQ(c.text, "Enter");
  EXPECT_EQ(c.count, 1);

  c = one("key pgdn 3");  // names without regard to case, reported as spelled in the table
  EXPECT_EQ(c.text, "PgDn");
  EXPECT_EQ(c.count, 3);

  c = one("key X");  // a single character keeps its case
  EXPECT_EQ(c.text, "X");

  c = one("type  DIR /W ");  // one blank separates; the rest is typed, blanks included
  EXPECT_EQ(c.op, Op::type);
  EXPECT_EQ(c.text, " DIR /W ");

  c = one("click 639 199 right");
  EXPECT_EQ(c.op, Op::click);
  EXPECT_EQ(c.x, 639);
  EXPECT_EQ(c.y, 199);
  EXPECT_TRUE(c.right);
  EXPECT_FALSE(one("click 0 0").right);

  EXPECT_EQ(one("move 10 20").op, Op::move);
  c = one("press 5 6");
  EXPECT_EQ(c.op, Op::press);
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.y, 6);
  EXPECT_FALSE(c.right);
  EXPECT_TRUE(one("press 0 0 right").right);
  EXPECT_EQ(one("release").op, Op::release);
  EXPECT_TRUE(one("release right").right);
  EXPECT_EQ(one("wait 500ms").duration_us, 500'000);
  EXPECT_EQ(one("wait 31s").duration_us, 31'000'000);
  EXPECT_EQ(one("wait 1.25s").duration_us, 1'250'000);
  // The fraction of a second is optional: 23:59:59.99 is 86,399.99 s, or 86,399,990,000 us.
  EXPECT_EQ(one("time 23:59:59.99").time_of_day_us, 86'399'990'000);
  EXPECT_EQ(one("time 08:00:00").time_of_day_us, 8LL * 3600 * 1'000'000);

  c = one("expect-text 23 68 Version 2.10");
  // The row is written first here, so 23 lands in y and 68 in x, the reverse of click's order.
  // Both stay counted from 1, as in the script.
  EXPECT_EQ(c.op, Op::expect_text);
  EXPECT_EQ(c.y, 23);
  EXPECT_EQ(c.x, 68);
  EXPECT_EQ(c.text, "Version 2.10");

  // wait-text: a last word that is a duration is the limit, else the limit is 10 s.
  c = one("wait-text 2 3 Hello, world 500ms");
  EXPECT_EQ(c.op, Op::wait_text);
  EXPECT_EQ(c.y, 2);
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(c.text, "Hello, world");
  EXPECT_EQ(c.duration_us, 500'000);
  c = one("wait-text 1 1 in 2 rooms");
  EXPECT_EQ(c.text, "in 2 rooms");
  EXPECT_EQ(c.duration_us, 10'000'000);
  EXPECT_EQ(one("wait-text 1 1 3s").text, "3s") << "a text alone is never its own limit";

  c = one("expect-pixel 5 2 1");
  EXPECT_EQ(c.value, 1);
  c = one("expect-pixel 719 349 0");  // the monochrome card's picture is larger
  EXPECT_EQ(c.x, 719);
  EXPECT_EQ(c.y, 349);
  c = one("display hercules");
  EXPECT_EQ(c.op, Op::display);
  EXPECT_EQ(c.text, "hercules");
  // A file name is the rest of the line, so it may hold blanks.
  EXPECT_EQ(one("screenshot out dir/shot.png").text, "out dir/shot.png");
  EXPECT_EQ(one("expect-picture title.pbm").op, Op::expect_picture);
  EXPECT_EQ(one("dump-video v.bin").op, Op::dump_video);
  EXPECT_EQ(one("dump-text t.txt").op, Op::dump_text);
  EXPECT_EQ(one("idle").op, Op::idle);
  EXPECT_EQ(one("quit").op, Op::quit);
}

TEST(ScriptParse, CommentsBlankLinesAndLineNumbers) {
  headless::Script s = parse_script("# heading\r\n\n   # indented\nkey #\r\ntype a#b\n\t\nquit");
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].text, "#");
  EXPECT_EQ(s.commands[0].line, 4);
  EXPECT_EQ(s.commands[1].text, "a#b");  // the CR of a CR LF line end is not typed
  EXPECT_EQ(s.commands[1].line, 5);
  EXPECT_EQ(s.commands[2].line, 7);
  EXPECT_EQ(s.line_count, 7);
  EXPECT_TRUE(parse_script("").commands.empty());
}

TEST(ScriptParse, BadLinesNameTheLineAndTheFault) {
  struct Case {
    const char* line;
    const char* says;
  };
  // "abcdefg" from column 75 would end at 75 + 7 - 1 = 81, one past the edge. 11000000s is 1.1e13
  // us, which 64 bits can hold, so it meets a limit on length, while the 20-digit number is
  // refused as a duration.
  const Case cases[] = {
      {"push Enter", "unknown command \"push\""},
      {"key F11", "unknown key"},
      {"key", "missing key name"},
      {"key a 0", "key count must be 1 to 10000"},
      {"key a many", "whole number"},
      {"key Enter 2 3", "unexpected \"3\""},
      {"type", "missing text"},
      {"type caf\xC3\xA9", "printable ASCII"},
      {"click 640 0", "X must be 0 to 639"},
      {"click 0 200", "Y must be 0 to 199"},
      {"click 1 2 middle", "\"right\""},
      {"press 1 2 middle", "\"right\""},
      {"release left", "\"right\""},
      {"move 1", "missing Y"},
      {"wait 5", "ms or s"},
      {"wait -1s", "bad duration"},
      {"wait 1.5ms", "bad duration"},
      {"wait 99999999999999999999s", "bad duration"},
      {"wait 11000000s", "too long"},
      {"time 24:00:00", "bad time"},
      {"time 12:60:00", "bad time"},
      {"time 1:00:00", "bad time"},
      {"screenshot shot.gif", ".png or .pbm"},
      {"expect-picture shot.png", ".pbm"},
      {"dump-text", "missing file name"},
      {"expect-text 0 1 x", "ROW must be 1 to 25"},
      {"expect-text 1 81 x", "COL must be 1 to 80"},
      {"expect-text 1 75 abcdefg", "past column 80"},
      {"expect-text 1 1", "missing expected text"},
      {"expect-pixel 1 1 2", "pixel value must be 0 to 1"},
      {"idle now", "unexpected"},
      {"display ega", "\"cga\" or \"hercules\""},
      {"display cga now", "unexpected"},
      {"expect-pixel 720 0 1", "X must be 0 to 719"},
  };
  for (const Case& c : cases) {
    std::string script = "# first\n" + std::string(c.line) + "\n";
    try {
      parse_script(script);
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), 2) << c.line;
      std::string what = e.what();
      // rfind with position 0 can match only at the very start, so this checks the prefix.
      EXPECT_EQ(what.rfind("script:2: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << c.line << " -> " << what;
    }
  }
}

TEST(ScriptParse, ExpectTextCountsCharactersNotBytes) {
  // Ten box-drawing characters are 30 bytes of UTF-8 but fill only columns 71..80.
  std::string line = "expect-text 1 71 ";
  // Each is three bytes. Counted as characters the text ends at 71 + 10 - 1 = 80 and fits; counted
  // as bytes it would end at column 100 and be refused.
  for (int i = 0; i < 10; ++i) line += "\xE2\x94\x80";
  EXPECT_EQ(one(line).text.size(), 30u);
}

}  // namespace
