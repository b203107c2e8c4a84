#pragma once
#include <string_view>

// Texts from records, lists and typed replies that the system turns into DOS names or into
// commands, checked before they can mean something else there.
namespace base {

// True when DOS takes the name for a device (CON, PRN, AUX, NUL, COM1 to COM4, LPT1 to LPT3,
// CLOCK$), in any case and with any extension: a name the system makes into a file name must
// not be one, or reading the "file" reads the keyboard.
bool is_device_name(std::string_view name);

// <, > and |. No DOS name holds them, and in a command line built from a text they would
// redirect or pipe instead of naming something.
inline constexpr std::string_view kRedirectionCharacters = "<>|";
// True when the text holds one of kRedirectionCharacters.
bool holds_redirection(std::string_view text);

}  // namespace base
