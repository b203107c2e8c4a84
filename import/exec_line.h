#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace import {

// What the field codes of a desktop entry's Exec line stand for.
struct ExecFields {
  std::string icon;      // %i: "--icon" and this, when there is an icon
  std::string name;      // %c: the name in the user's language
  std::string location;  // %k: the desktop file
};

// The words of an Exec line by the Desktop Entry rules (applied to the value after the key
// file's own escapes): blanks separate words; in double quotes a backslash keeps the next ",
// `, $ or \ as itself; outside quotes a backslash keeps the next character (Wine's lines), and
// single quotes keep what they hold. %f %F %u %U and the deprecated codes are dropped (a word
// that is only a code goes), %i %c %k are filled, %% is a percent. No value for a line that
// cannot be read (an unclosed quote, a backslash at its end) or holds no program.
std::optional<std::vector<std::string>> exec_words(std::string_view exec, const ExecFields& fields);

// The words as a host link's command: each word as it is when it needs no quotes, else in
// single quotes (a single quote inside one as '"'"'), so the link gives the program exactly
// these words, blanks and quotes included.
std::string link_command(const std::vector<std::string>& words);

}  // namespace import
