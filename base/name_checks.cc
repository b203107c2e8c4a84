#include "base/name_checks.h"

#include "platform/dos/names.h"

namespace base {

// The kernel's own list, so the two never disagree about what a device is.
bool is_device_name(std::string_view name) { return dos::names::device_of(name).has_value(); }

bool holds_redirection(std::string_view text) {
  return text.find_first_of(kRedirectionCharacters) != std::string_view::npos;
}

}  // namespace base
