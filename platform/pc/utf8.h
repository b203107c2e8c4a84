#pragma once
#include <string>
#include <string_view>

namespace pc {

// UTF-8 for the host's side of the screen: the terminal of a host program and the runner's text.
void append_utf8(std::string& out, char32_t c);
std::string to_utf8(std::u32string_view text);
std::u32string from_utf8(std::string_view text);  // a malformed byte becomes U+FFFD

}  // namespace pc
