#pragma once
#include <string>

#include "base/numbers.h"

namespace desktop {

// The desktop configuration from \tolvacga\Tolva.cfg, taken as read.
struct DesktopConfig {
  base::Number saver_interval = 0;
  std::string clock_mode;
  std::string desktop_drive;
  std::string saver_program;
};

}  // namespace desktop
