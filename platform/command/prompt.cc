/*
 * Builds the prompt in one pass over the PROMPT text: plain characters are copied, and a $ takes
 * the next character as its code. Date and time codes go through date_text and time_text.
 * Everything shown comes from the PromptFacts passed in, so no clock or drive is asked here.
 */
#include "platform/command/prompt.h"

#include <chrono>
#include <cstdio>

namespace command {

std::string date_text(int year, int month, int day) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                  std::chrono::day(unsigned(day))};
  // Sunday is 0, so 1991-03-05 gives 2, "Tue". An impossible date such as 02-30 takes 0, because
  // its weekday would be unspecified and could index past kDays.
  unsigned weekday = ymd.ok() ? std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding() : 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s %02d-%02d-%04d", kDays[weekday], month % 100, day % 100, year % 10000);
  return buf;
}

std::string time_text(int hours, int minutes, int seconds, int hundredths) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d:%02d:%02d.%02d", hours % 100, minutes % 100, seconds % 100,
                hundredths % 100);
  return buf;
}

std::string expand_prompt(std::string_view spec, const PromptFacts& facts) {
  std::string out;
  for (size_t i = 0; i < spec.size(); ++i) {
    if (spec[i] != '$') {
      out += spec[i];
      continue;
    }
    // A lone $ at the end shows nothing: "A$" gives "A".
    if (++i >= spec.size()) break;
    switch (spec[i]) {
      case 'P':
      case 'p':
        out += std::string(1, facts.drive) + ":" + facts.directory;
        break;
      case 'N':
      case 'n':
        out += facts.drive;
        break;
      case 'G':
      case 'g':
        out += '>';
        break;
      case 'L':
      case 'l':
        out += '<';
        break;
      case 'B':
      case 'b':
        out += '|';
        break;
      case 'Q':
      case 'q':
        out += '=';
        break;
      case '$':
        out += '$';
        break;
      case 'T':
      case 't':
        out += time_text(facts.hours, facts.minutes, facts.seconds, facts.hundredths);
        break;
      case 'D':
      case 'd':
        out += date_text(facts.year, facts.month, facts.day);
        break;
      case 'V':
      case 'v':
        out += facts.version;
        break;
      case 'H':
      case 'h':
        // Erases on the screen only; the string still grows. "$T$H$H$H" shows 12:05:09.31 as
        // 12:05:09.
        out += "\b \b";
        break;
      case 'E':
      case 'e':
        out += '\x1b';
        break;
      case '_':
        out += "\r\n";
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace command
