// Typed time entries to desktop::parse_time_entry: an accepted entry is a time that exists,
// begins with its hours and a separator, and its own plain form (H:MM:SS) reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "desktop/clock_text.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string entry(reinterpret_cast<const char*>(data), size);
  std::optional<dos::TimeOfDay> time = desktop::parse_time_entry(entry);
  if (!time) return 0;
  check(time->hours >= 0 && time->hours <= 23);
  check(time->minutes >= 0 && time->minutes <= 59);
  check(time->seconds >= 0 && time->seconds <= 59);
  check(time->hundredths == 0);
  check(digit(entry[0]));
  size_t separator = digit(entry[1]) ? 2 : 1;
  check(entry[separator] == ':' || entry[separator] == '.');

  std::string plain = std::to_string(time->hours) + ":" + char('0' + time->minutes / 10) +
                      char('0' + time->minutes % 10) + ":" + std::to_string(time->seconds);
  check(desktop::parse_time_entry(plain) == time);
  return 0;
}
