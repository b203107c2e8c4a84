#pragma once
#include <string_view>

namespace desktop {

// The characters that no DOS name can hold and that would make a command line redirect or
// pipe. Text from the user or from a stored setting that holds one is not put into a command.
inline constexpr std::string_view kRedirectionCharacters = "<>|";

inline bool holds_redirection(std::string_view text) {
  return text.find_first_of(kRedirectionCharacters) != std::string_view::npos;
}

}  // namespace desktop
