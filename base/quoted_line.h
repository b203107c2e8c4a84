#pragma once
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/numbers.h"

namespace base {

// One field of a quoted-field line: a text (written in double quotes) or a number (written in
// its shortest form).
using Field = std::variant<std::string, Number>;

// Quoted-field line: fields separated by one comma, texts in double quotes, numbers in their
// shortest form, then CR LF. A text holding a double quote, a line break or an end-of-file mark
// (Ctrl-Z) cannot be read back and is refused (error 5).
std::string quoted_field_line(std::span<const Field> fields);
// Whether a text can be stored in a quoted field and read back the same.
bool quotable(std::string_view text);
// Throws error 5 when a text could not be stored in a quoted field.
void check_quotable(std::string_view text);

}  // namespace base
