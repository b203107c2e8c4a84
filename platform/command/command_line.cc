/*
 * Takes command text apart by scanning it from left to right, with no state kept between calls.
 * split_command reads the first word two ways, as a run of letters and as a program name, and
 * names_internal judges whether the first reading can stand as a command. take_redirections and
 * split_pipes leave signs inside double quotes alone, but expand_batch_line replaces percent signs
 * there too. The functions that return a string_view point into the caller's text, which must
 * outlive the result.
 */
#include "platform/command/command_line.h"

namespace command {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Where the first word ends when it is read as a program name. Backslash, dot and colon
// belong to the name; switches and delimiters end it.
bool ends_program_word(char c) {
  return is_delimiter(c) || c == '/' || c == '"' || c == '+' || c == '[' || c == ']';
}

}  // namespace

bool is_delimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

bool is_name_char(char c) {
  // Bytes from 0x80 up count as name characters; the cast is needed because plain char may be
  // signed.
  return is_letter(c) || is_digit(c) ||
         std::string_view("$&#@!%'()-{}~_^`").find(c) != std::string_view::npos ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::string upper(std::string_view text) {
  std::string out(text);
  // Only a to z change; bytes from 0x80 up pass through as they are.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view skip_delimiters(std::string_view text) {
  while (!text.empty() && is_delimiter(text.front())) text.remove_prefix(1);
  return text;
}

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_delimiter(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !is_delimiter(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

RedirectedLine take_redirections(std::string_view line) {
  RedirectedLine out;
  size_t i = 0;
  bool quoted = false;
  while (i < line.size()) {
    char c = line[i];
    if (c == '"') quoted = !quoted;
    // The quotes themselves stay in the text, and after an unclosed one the rest of the line is
    // plain text.
    if (quoted || (c != '<' && c != '>')) {
      out.text += c;
      ++i;
      continue;
    }
    bool append = false;
    ++i;
    if (c == '>' && i < line.size() && line[i] == '>') {
      append = true;
      ++i;
    }
    while (i < line.size() && is_blank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !is_blank(line[i]) && line[i] != '<' && line[i] != '>' && line[i] != '|') ++i;
    // For "sort <a >>b" the input is "a", the output is "b" with append set, and the text keeps
    // both blanks after "sort". A sign with nothing after it stores an empty name, even over an
    // earlier one, and marks the line invalid.
    std::string name(line.substr(start, i - start));
    if (name.empty()) out.valid = false;
    if (c == '<') {
      out.redirection.input = name;
    } else {
      out.redirection.output = name;
      out.redirection.append = append;
    }
  }
  return out;
}

std::vector<std::string> split_pipes(std::string_view line) {
  std::vector<std::string> parts;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '|' && !quoted) {
      parts.emplace_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last part is added even when empty, so the result has at least one part: "a||b" gives "a",
  // "" and "b".
  parts.emplace_back(line.substr(start));
  return parts;
}

CommandWord split_command(std::string_view text) {
  text = skip_delimiters(text);
  CommandWord word;
  size_t letters = 0;
  while (letters < text.size() && is_letter(text[letters])) ++letters;
  word.name = upper(text.substr(0, letters));
  word.after_name = std::string(text.substr(letters));

  // Starts again from the same place as the letters. "dir2 /w" gives name "DIR" with "2 /w" after
  // it, but program "dir2" with tail " /w".
  size_t end = 0;
  while (end < text.size() && !ends_program_word(text[end])) ++end;
  word.program = std::string(text.substr(0, end));
  word.tail = std::string(text.substr(end));

  // "c:" followed only by delimiters sets drive 'C'; "c: x" leaves it unset.
  if (word.program.size() == 2 && is_letter(word.program[0]) && word.program[1] == ':' &&
      skip_delimiters(word.tail).empty())
    word.drive = upper(word.program.substr(0, 1))[0];
  return word;
}

bool names_internal(const CommandWord& word, NameEnd end) {
  if (word.name.empty() || word.drive) return false;
  std::string_view rest = word.after_name;
  if (rest.empty()) return true;
  char next = rest[0];
  if (next == '.') {
    // "echo." writes an empty line; "cd.." and "cd." name directories; "dir.exe" is a file.
    if (end == NameEnd::text) return true;
    return rest.size() == 1 || !is_name_char(rest[1]);
  }
  if (next == ':') return end == NameEnd::text;  // "echo:" writes an empty line; "cd:" is no command
  // "dir/w" passes because a slash is in no file name, while "dir2" fails and is left to be a
  // program.
  return !is_name_char(next);
}

std::string expand_batch_line(std::string_view line, const std::function<std::string(int)>& parameter,
                              const std::function<std::optional<std::string>(std::string_view)>& variable) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone percent sign at the end
    char next = line[i + 1];
    if (next == '%') {
      out += '%';
      i += 2;
    } else if (is_digit(next)) {
      // The value goes straight to the output and is not scanned again, so a percent sign inside
      // it stays as it is.
      out += parameter(next - '0');
      i += 2;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string_view::npos) {
        // "50% off" becomes "50 off".
        ++i;  // no closing sign: the percent sign goes, the text stays
        continue;
      }
      // The name is never empty here, since "%%" was taken above. An unset name vanishes together
      // with both its signs.
      if (std::optional<std::string> value = variable(line.substr(i + 1, close - i - 1))) out += *value;
      i = close + 1;
    }
  }
  return out;
}

}  // namespace command
