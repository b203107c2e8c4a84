#pragma once
#include <string>

namespace desktop {

// The text in capitals; only the letters a to z change, as the desktop compares and shows
// program types, drives and disk names.
inline std::string capitals(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

}  // namespace desktop
