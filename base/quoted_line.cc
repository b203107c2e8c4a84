/*
 * Builds one line of text from a list of fields; a text that would break the quoting throws, so no
 * partial line is returned.
 */
#include "base/quoted_line.h"

#include "platform/dos/error.h"

namespace base {

bool quotable(std::string_view text) { return text.find_first_of("\"\r\n\x1A") == std::string_view::npos; }

void check_quotable(std::string_view text) {
  if (!quotable(text))
    throw dos::Error(dos::Err::illegal_function_call,
                     "A double quote or line break cannot be stored in a field");
}

std::string quoted_field_line(std::span<const Field> fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    if (auto* text = std::get_if<std::string>(&fields[i])) {
      check_quotable(*text);
      // An empty text still gets its quotes: the texts A and nothing give "A","" before the CR LF.
      line += '"';
      line += *text;
      line += '"';
    } else {
      line += shortest_number(std::get<Number>(fields[i]));
    }
  }
  line += "\r\n";
  return line;
}

}  // namespace base
