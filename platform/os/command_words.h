#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Splits a command line into words at blanks; single or double quotes keep blanks inside a
// word and are dropped. No value for an unclosed quote. Header-only so the scenario driver,
// which links nothing of the machine, reads its header lines exactly as tolva reads its options
// and host commands.
inline std::optional<std::vector<std::string>> split_words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (char c : line) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (quote) return std::nullopt;
  if (in_word) words.push_back(std::move(word));
  return words;
}

}  // namespace os
