/*
 * Checks how os::split_words cuts a command line, in a table that compares whole results.
 */
#include <gtest/gtest.h>

#include "platform/os/command_words.h"

namespace headless {
namespace {

TEST(Words, QuotesKeepBlanksAndAnUnclosedQuoteIsRefused) {
  struct Case {
    const char* line;
    std::optional<std::vector<std::string>> words;
  };
  // An empty list is a line without words, while nullopt is a line refused; quotes inside a word
  // only join, so x"y z"w stays one word.
  const Case cases[] = {
      {"", std::vector<std::string>{}},
      {"  lp  -d\tdesk \r", std::vector<std::string>{"lp", "-d", "desk"}},
      {"tee \"a b.txt\" 'c d'", std::vector<std::string>{"tee", "a b.txt", "c d"}},
      {"x\"y z\"w", std::vector<std::string>{"xy zw"}},
      {"\"\"", std::vector<std::string>{""}},
      {"--root \"fix", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(os::split_words(c.line), c.words) << c.line;
}

}  // namespace
}  // namespace headless
