// How a script is read: line ends of every kind, the byte order mark, the end-of-file mark, the
// line-length limit, and a source that is read only as far as the run needs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/headless/script.h"
#include "runner_fixture.h"

using namespace std::string_literals;

namespace {

using headless::ScriptError;

// An endless source: `next()` gives the text of each chunk in turn, handed out as the reader
// asks for it; `produced` counts the chunks' bytes.
class Endless {
 public:
  explicit Endless(std::function<std::string()> next) : next_(std::move(next)) {}
  size_t produced = 0;

  headless::ScriptReader::Read source() {
    return [this](char* buffer, size_t size) -> long {
      if (at_ == chunk_.size()) {
        chunk_ = next_();
        produced += chunk_.size();
        at_ = 0;
      }
      size_t n = std::min(size, chunk_.size() - at_);
      chunk_.copy(buffer, n, at_);
      at_ += n;
      return long(n);
    };
  }

 private:
  std::function<std::string()> next_;
  std::string chunk_;
  size_t at_ = 0;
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

  // A source whose device fails, as a folder does.
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  headless::ScriptReader reader(headless::read_descriptor(fd));
  try {
    reader.next();
    ADD_FAILURE() << "an unreadable source gave a command";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "script:1: the script cannot be read");
  }
  ::close(fd);
}

TEST(ScriptReading, AnEndlessStreamIsReadOnlyAsFarAsItIsUsed) {
  Endless idles([] { return std::string(1000, '\n') + "idle\n"; });
  headless::ScriptReader reader(idles.source());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(reader.next());
  EXPECT_EQ(idles.produced, 3u * 1005u);

  // Without a line end, the limit ends the line long before memory does.
  Endless letters([] { return std::string(1000, 'x'); });
  headless::ScriptReader long_line(letters.source());
  EXPECT_THROW(long_line.next(), ScriptError);
  EXPECT_LE(letters.produced, 5000u);
}

// The runner takes its commands as it needs them: a script whose line 4 cannot be read runs its
// first three lines, ends at the fourth with status 2, and never reads the endless rest.
TEST_F(RunnerTest, AStreamedScriptRunsUntilALineCannotBeRead) {
  int chunk = 0;
  Endless script([&] { return ++chunk == 1 ? std::string("key a\nkey b\nkey c\nbogus\n") : "key z\n"; });
  std::string taken;
  int status = run(script.source(), [&] {
    for (;;)
      if (!bios_key(0x01).zero()) taken += char(bios_key(0x00).al());
  });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(taken, "abc");
  EXPECT_EQ(errors_.text(), "script:4: unknown command \"bogus\"\n");
}

}  // namespace
