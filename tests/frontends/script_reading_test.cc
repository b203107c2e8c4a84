// How a script is read: line ends of every kind, the byte order mark, the end-of-file mark, the
// line-length limit, and a stream that is read only as far as the run needs it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "frontends/headless/script.h"
#include "runner_fixture.h"

using namespace std::string_literals;

namespace {

using headless::ScriptError;

// An endless stream: `next()` gives the text of each chunk in turn; `produced` counts the bytes
// handed out.
class Endless : public std::streambuf {
 public:
  explicit Endless(std::function<std::string()> next) : next_(std::move(next)) {}
  size_t produced = 0;

 protected:
  int_type underflow() override {
    chunk_ = next_();
    produced += chunk_.size();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    return traits_type::to_int_type(chunk_[0]);
  }

 private:
  std::function<std::string()> next_;
  std::string chunk_;
};

// A stream whose device fails, as a folder or /proc/self/mem does.
class Failing : public std::streambuf {
 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }
};

TEST(ScriptReading, EveryLineEndTheByteOrderMarkAndTheEndOfFileMark) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<int, std::string>> typed;  // line and text of each command
  };
  const std::vector<Case> cases = {
      {"LF, CR LF and CR alone",
       "type a\ntype b\r\ntype c\rtype d",
       {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}},
      {"blank lines of each kind", "\r\r\n\ntype a\r", {{4, "a"}}},
      {"byte order mark", "\xEF\xBB\xBFtype a\n", {{1, "a"}}},
      {"Ctrl-Z ends the script", "type a\ntype b\x1Aunknown words\nmore", {{1, "a"}, {2, "b"}}},
      {"Ctrl-Z on a line of its own", "type a\r\n\x1A\r\n", {{1, "a"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, std::string>> typed;
    try {
      for (const headless::Command& command : headless::parse_script(c.text).commands)
        typed.emplace_back(command.line, command.text);
    } catch (const ScriptError& e) {
      ADD_FAILURE() << c.what << ": " << e.what();
    }
    EXPECT_EQ(typed, c.typed) << c.what;
  }
}

TEST(ScriptReading, FaultsNameTheirLine) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a byte order mark later on", "idle\n\xEF\xBB\xBFidle\n", 2, "unknown command"},
      {"half a byte order mark", "\xEF\xBBidle\n", 1, "unknown command"},
      {"a line too long", "idle\ntype " + std::string(4092, 'x') + "\n", 2, "longer than 4096 characters"},
      {"a NUL", "idle\nidle\nty\0pe\n"s, 3, "NUL character"},
  };
  for (const Case& c : cases) {
    try {
      headless::parse_script(c.text);
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), c.line) << c.what;
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // The longest line there may be is read.
  EXPECT_EQ(headless::parse_script("type " + std::string(4091, 'x')).commands.at(0).text.size(), 4091u);

  Failing failing;
  std::istream unreadable(&failing);
  headless::ScriptReader reader(unreadable);
  try {
    reader.next();
    ADD_FAILURE() << "an unreadable stream gave a command";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "script:1: the script cannot be read");
  }
}

TEST(ScriptReading, AnEndlessStreamIsReadOnlyAsFarAsItIsUsed) {
  Endless idles([] { return std::string(1000, '\n') + "idle\n"; });
  std::istream in(&idles);
  headless::ScriptReader reader(in);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(reader.next());
  EXPECT_EQ(idles.produced, 3u * 1005u);

  // Without a line end, the limit ends the line long before memory does.
  Endless letters([] { return std::string(1000, 'x'); });
  std::istream one_line(&letters);
  headless::ScriptReader long_line(one_line);
  EXPECT_THROW(long_line.next(), ScriptError);
  EXPECT_LE(letters.produced, 5000u);
}

// The runner takes its commands as it needs them: a script whose line 4 cannot be read runs its
// first three lines, ends at the fourth with status 2, and never reads the endless rest.
TEST_F(RunnerTest, AStreamedScriptRunsUntilALineCannotBeRead) {
  int chunk = 0;
  Endless script([&] { return ++chunk == 1 ? std::string("key a\nkey b\nkey c\nbogus\n") : "key z\n"; });
  std::istream in(&script);
  std::string taken;
  int status = run(in, [&] {
    for (;;)
      if (!bios_key(0x01).zero()) taken += char(bios_key(0x00).al());
  });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(taken, "abc");
  EXPECT_EQ(errors_.str(), "script:4: unknown command \"bogus\"\n");
}

}  // namespace
