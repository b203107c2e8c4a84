#pragma once
#include <array>
#include <string_view>
#include <vector>

namespace desktop {

// One help page: its subject after "Help Subject: ", its text lines at column 3 of their rows,
// and the line that says how to return.
struct HelpLine {
  int row;
  std::string_view text;
};
struct HelpPage {
  std::string_view subject;
  std::vector<HelpLine> lines;
  HelpLine return_line;
};

// The pages of the help menu's choices 1 to 6 (index 0 is choice 1).
const std::array<HelpPage, 6>& help_pages();

}  // namespace desktop
