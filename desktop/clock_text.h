#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/kernel.h"

namespace desktop {

// The clock as the desktop shows it: a blank, the hour in twelve-hour form without a leading
// zero, ":", the two-digit minutes and " am" or " pm" (" 12:07 am" at 00:07, " 12:00 pm" at
// noon).
std::string clock_text_of(int hours, int minutes);

// A typed 24-hour time: hours, ":" or ".", minutes, and optionally another separator and the
// seconds, each field one or two digits. The minutes need two digits unless seconds follow;
// whatever follows the seconds field is ignored. Nothing for any other entry.
std::optional<dos::TimeOfDay> parse_time_entry(std::string_view entry);

}  // namespace desktop
