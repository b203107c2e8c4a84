#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace dos {
class Kernel;
}

namespace host {

// What HOSTLINK and DOSLINK share: the name a link is written under and the writing itself.

std::string_view trim_blanks(std::string_view s);  // blanks, tabs and a CR at both ends
std::string upper_case(std::string_view s);

// The DOS name of a link in the current directory as DOS keeps it: NAME.EXE unless `typed`
// ends in .COM. nullopt, with `why` set, for a drive, a path, wildcards, another extension or a
// device.
std::optional<std::string> link_name(dos::Kernel& dos, std::string_view typed, std::string& why);

// Writes the link, asking `NAME exists. Replace it (Y/N)? ` before it replaces a file; the
// program's exit code (1 when it was left as it was). `what` ends the report, e.g. "runs the
// host command top".
int write_link(dos::Kernel& dos, const std::string& name, const std::string& content,
               const std::string& what);

}  // namespace host
