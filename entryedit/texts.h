/*
 * Changes case and trims blanks on copies, leaving the caller's string as it was.
 */
#pragma once
#include <cctype>
#include <string>

namespace entryedit {

inline std::string upper_case(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

inline std::string without_surrounding_blanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // Empty text or blanks alone give an empty string.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace entryedit
