#pragma once
// File names as the file commands take them: the part before the last component, wildcards,
// name templates and the files a pattern finds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/kernel.h"

namespace command {

// "c:\x\*.txt" is "c:\x\" and "*.txt"; "c:*.txt" is "c:" and "*.txt"; "x" is "" and "x".
struct NameParts {
  std::string directory;  // as typed, ending in "\" or ":" when not empty
  std::string last;
};
NameParts split_last(std::string_view name);

bool has_wildcards(std::string_view name);

// The name a template gives an 8.3 name, as REN and COPY rename: a "?" (or what a "*" stands
// for) keeps the name's character there. "REPORT.TXT" with "*.BAK" is "REPORT.BAK".
// Err::bad_file_name when the template is no 8.3 pattern.
std::string apply_template(std::string_view name83, std::string_view template_name);

// The directory entries a pattern finds, in DOS's order (directories and hidden files only
// when the mask asks for them).
std::vector<dos::DirEntry> find_all(dos::Kernel& dos, std::string_view pattern, uint8_t mask = 0);

// Whether the name starts with a drive that is not there ("Q:X.TXT"): whatever the command,
// DOS answers it with "Invalid drive specification".
bool names_unknown_drive(const dos::Kernel& dos, std::string_view name);

// Whether the name stands for an existing directory ("c:\", "..", "\tolvacga").
bool is_directory(dos::Kernel& dos, std::string_view name);

}  // namespace command
