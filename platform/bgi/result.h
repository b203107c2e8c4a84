#pragma once

namespace bgi {

// Driver and mode numbers the kernel knows.
constexpr int kDriverCga = 1;
constexpr int kModeCgaHigh = 4;  // 640x200, two colours

// Result codes, as the driver variable and graph_result() report them. Initialising returns
// the driver number on success instead of `ok`.
enum Result : int {
  ok = 0,
  not_initialised = -1,    // drawing asked of a kernel that is not in graphics mode
  no_display = -2,         // no CGA-compatible display answers
  driver_not_found = -3,   // the driver file cannot be opened
  invalid_driver = -4,     // the driver file is damaged or does not fit the display
  invalid_mode = -10,      // the driver file offers no such mode
  invalid_argument = -11,  // an unknown driver, style, colour or font
};

}  // namespace bgi
