#pragma once
// The prompt: the PROMPT setting's $ codes expanded.
#include <string>
#include <string_view>

namespace command {

// What the $ codes show.
struct PromptFacts {
  char drive = 'C';
  std::string directory = "\\";  // of the current drive, as DOS gives it
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  int year = 1980, month = 1, day = 1;
  std::string version;  // the VER text
};

// Used when PROMPT is not set.
inline constexpr std::string_view kDefaultPrompt = "$P$G";

// $P drive and directory, $N drive, $G > $L < $B | $Q = $$ $, $T time, $D date, $V version,
// $H backspace, $E escape, $_ line end; any other $ code shows nothing.
std::string expand_prompt(std::string_view spec, const PromptFacts& facts);

// "Tue 03-05-1991", as $D and DATE show it.
std::string date_text(int year, int month, int day);
// "12:05:09.31", the hours blank-padded.
std::string time_text(int hours, int minutes, int seconds, int hundredths);

}  // namespace command
