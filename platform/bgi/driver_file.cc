/*
 * Parses the text description of a graphics driver in one pass over its lines. Three flags keep
 * the order: the signature is the very first line, DRIVER comes once and before any MODE, and END
 * needs at least one mode before it. Blank lines and lines starting with a semicolon are skipped
 * up to END; after it only blank lines pass. Words are views into the caller's bytes, but the
 * display name is copied, so the result does not depend on them.
 */
#include "platform/bgi/driver_file.h"

#include <charconv>

namespace bgi {

namespace {

constexpr std::string_view kSignature = "TOLVA-BGI 1";

std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number that fits an int and is not negative: "12x", "+5" and "-5" all
// give nullopt.
std::optional<int> number(std::string_view word, int base = 10) {
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (ec != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

std::string_view trim_right(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.remove_suffix(1);
  return line;
}

}  // namespace

const DriverMode* DriverFile::mode(int number) const {
  for (const DriverMode& m : modes)
    if (m.number == number) return &m;
  return nullptr;
}

std::optional<DriverFile> parse_driver_file(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxDriverFileBytes) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A DOS end-of-file mark ends the text.
  if (size_t eof = text.find('\x1A'); eof != std::string_view::npos) {
    // Repeated marks are accepted as padding, but any other byte after the first mark rejects the
    // file.
    if (text.find_first_not_of('\x1A', eof) != std::string_view::npos) return std::nullopt;
    text = text.substr(0, eof);
  }
  if (text.find('\0') != std::string_view::npos) return std::nullopt;

  DriverFile file;
  bool signed_ok = false, have_driver = false, ended = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim_right(text.substr(pos, end - pos));
    // For a last line without a newline this lands past the end of the text, which stops the loop.
    pos = end + 1;

    if (ended) {
      if (!line.empty()) return std::nullopt;
      continue;
    }
    if (!signed_ok) {
      if (line != kSignature) return std::nullopt;
      signed_ok = true;
      continue;
    }
    if (line.empty() || line.front() == ';') continue;

    // The trimmed line is not empty and ends in neither space nor tab, so there is at least one
    // word and w[0] exists.
    std::vector<std::string_view> w = split_words(line);
    if (w[0] == "DRIVER" && w.size() == 3 && !have_driver) {
      auto n = number(w[1]);
      if (!n) return std::nullopt;
      file.driver = *n;
      file.display = std::string(w[2]);
      have_driver = true;
    } else if (w[0] == "MODE" && w.size() == 6 && have_driver) {
      auto n = number(w[1]), width = number(w[2]), height = number(w[3]), colours = number(w[4]);
      auto bios = number(w[5], 16);
      // The BIOS mode is written as exactly two hexadecimal digits: "06" gives 6, while "6" is
      // refused.
      if (!n || !width || !height || !colours || !bios || *bios > 0xFF || w[5].size() != 2)
        return std::nullopt;
      // Mode numbers are unique, so a lookup by number has a single answer.
      if (file.mode(*n)) return std::nullopt;
      file.modes.push_back({*n, *width, *height, *colours, uint8_t(*bios)});
    } else if (w[0] == "END" && w.size() == 1 && !file.modes.empty()) {
      ended = true;
    } else {
      return std::nullopt;
    }
  }
  if (!ended) return std::nullopt;
  return file;
}

}  // namespace bgi
