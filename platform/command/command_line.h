#pragma once
// How the interpreter takes a command line apart. Pure text work: nothing here touches DOS.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace command {

// The longest line DOS reads from the keyboard or a batch file.
inline constexpr size_t kLineLimit = 127;

// Blank, tab, comma, semicolon and equals sign separate words, as DOS has it.
bool is_delimiter(char c);
// The characters a DOS file name may hold besides letters and digits.
bool is_name_char(char c);

std::string upper(std::string_view text);
std::string_view trim(std::string_view text);             // blanks and tabs at both ends
std::string_view skip_delimiters(std::string_view text);  // leading delimiters

// Words split at delimiters ("copy a,b" gives "copy", "a", "b").
std::vector<std::string> split_words(std::string_view text);

struct Redirection {
  std::string input;   // "<" names this file, or empty
  std::string output;  // ">" or ">>" names this file, or empty
  bool append = false;
};

struct RedirectedLine {
  std::string text;  // the line with its redirections taken out
  Redirection redirection;
  bool valid = true;  // false when a "<" or ">" names no file
};

// Takes "<", ">" and ">>" and the file names after them out of a line; the last of each kind
// wins, as in DOS. A file name runs to a blank, a tab or the next redirection sign. Signs
// between double quotes are text, as DOS's scan of the line skips quoted parts.
RedirectedLine take_redirections(std::string_view line);

// The line's parts between "|" signs that stand outside double quotes.
std::vector<std::string> split_pipes(std::string_view line);

// The first word of a command line, seen both ways DOS sees it.
struct CommandWord {
  std::string name;           // its leading letters in capitals: a possible internal command
  std::string after_name;     // the line after those letters, untouched ("\tolvacga" in "cd\tolvacga")
  std::string program;        // the first word as a program name ("\tolvacga\iconscan")
  std::string tail;           // the line after the program name, leading blank kept
  std::optional<char> drive;  // "C:" alone: a change of the current drive (upper case)
};

// Leading delimiters are skipped first.
CommandWord split_command(std::string_view text);

// What may follow an internal command's name in the first word: a character that no file name
// holds (`word`: "cd\x", "cd..", "dir/w" yes; "dir2", "dir.exe", "cd:" no), or for a command
// that takes text, a dot or colon too (`text`: "echo.", "echo:").
enum class NameEnd { word, text };

// Whether `word` may be the internal command `word.name` by that rule.
bool names_internal(const CommandWord& word, NameEnd end = NameEnd::word);

// Replaces %0 to %9 by the batch parameters, %NAME% by the environment setting (nothing when
// it is not set) and %% by one percent sign; a lone percent sign with no closing one is dropped.
std::string expand_batch_line(std::string_view line, const std::function<std::string(int)>& parameter,
                              const std::function<std::optional<std::string>(std::string_view)>& variable);

}  // namespace command
