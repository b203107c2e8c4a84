/*
 * Converts times to and from text: hours and minutes become the twelve-hour clock text, and a
 * typed entry becomes a time. The parser moves one index through the entry, each field read
 * leaving it just past the digits taken, and checks ranges only after the last field.
 */
#include "desktop/clock_text.h"

namespace desktop {

std::string clock_text_of(int hours, int minutes) {
  std::string suffix = " am";
  if (hours > 12) {
    hours -= 12;
    suffix = " pm";
  }
  // Noon skips the branch above and gets its pm here; 13 to 23 are already 1 to 11. Hour 0 keeps
  // am and shows as 12.
  if (hours == 12) suffix = " pm";
  if (hours == 0) hours = 12;
#if !defined(__clang__)
#pragma GCC diagnostic push
// g++ 12 sees an overlapping copy in its own inlined string concatenation (a false positive).
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  std::string text = " " + std::to_string(hours) + ":";
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  text += char('0' + minutes / 10);
  text += char('0' + minutes % 10);
  return text + suffix;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_separator(char c) { return c == ':' || c == '.'; }

// One or two digits from `at`; the number of digits taken (0 when there is none).
int read_field(std::string_view text, size_t& at, int& value) {
  int digits = 0;
  value = 0;
  while (digits < 2 && at < text.size() && is_digit(text[at])) {
    value = value * 10 + (text[at] - '0');
    ++at;
    ++digits;
  }
  return digits;
}

}  // namespace

std::optional<dos::TimeOfDay> parse_time_entry(std::string_view entry) {
  dos::TimeOfDay time;
  size_t at = 0;
  if (read_field(entry, at, time.hours) == 0) return std::nullopt;
  // The size test must come first: "12" leaves `at` at the end, with no character to read.
  if (at >= entry.size() || !is_separator(entry[at++])) return std::nullopt;
  int minute_digits = read_field(entry, at, time.minutes);
  if (minute_digits == 0) return std::nullopt;
  if (at == entry.size()) {
    if (minute_digits != 2) return std::nullopt;
  } else {
    // A third minute digit fails here: "12:345" leaves "5" where a separator must stand.
    if (!is_separator(entry[at++])) return std::nullopt;
    if (read_field(entry, at, time.seconds) == 0) return std::nullopt;
  }
  if (time.hours > 23 || time.minutes > 59 || time.seconds > 59) return std::nullopt;
  return time;
}

}  // namespace desktop
