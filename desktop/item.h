#pragma once
#include <string>

#include "base/plf.h"

namespace desktop {

// One item of the current menu level: its name in the item list and its record as read.
struct Item {
  std::string name;
  base::PlfRecord record;
};

}  // namespace desktop
