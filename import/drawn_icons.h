#pragma once
#include <string_view>

#include "base/icon_file.h"

namespace import {

// The icons the import draws itself, each with a short label in the screen's own letters (at
// most six characters).
enum class Drawing { folder, window, back, more };
base::IconBits drawn_icon(Drawing drawing, std::string_view label);

}  // namespace import
