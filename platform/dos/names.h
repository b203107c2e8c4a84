#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// DOS name syntax, independent of any drive or host folder.
namespace dos::names {

// A name taken apart: the drive, the directories from the root (already freed of "." and
// ".."), and the last component. `last` is empty when the name stands for a directory itself
// ("C:\", "..", "C:\TOLVACGA\").
struct Path {
  char drive = 'C';
  std::vector<std::string> dirs;
  std::string last;
  std::string device;  // the device the name stands for ("PRN"), or empty
};

// Takes `name` apart against the current drive and that drive's current directory (as
// components from the root). Upper-cases it and cuts long components as DOS does. Throws
// Err::bad_file_name for characters DOS does not allow (control characters, NUL, bytes above
// 127, misplaced colons) or a component that is no name (two dots, a leading dot), Err::path_not_found for
// empty components ("\\host\share", "A\\B") and wildcards in a directory. Wildcards are allowed in the last
// component only when asked for. `current_dir(drive)` gives the current directory of any drive.
Path parse(std::string_view name, char current_drive,
           const std::function<std::vector<std::string>(char)>& current_dir, bool wildcards = false);

// The upper-case 8.3 form of one component, or nullopt when it is not a valid DOS name.
// "x." becomes "X"; "." and ".." are not names.
std::optional<std::string> canonical_component(std::string_view component, bool wildcards = false);
// A component as DOS takes it from a program: the name cut to 8 characters and the extension
// to 3 ("TOLVACGAX" is "TOLVACGA", "X.TEXT" is "X.TEX"), then as canonical_component.
std::optional<std::string> dos_component(std::string_view component, bool wildcards = false);

// The DOS name a host entry is visible under: its name in upper case when that is already a
// valid 8.3 name, else nullopt (such entries do not exist for DOS).
std::optional<std::string> dos_name_of_host(std::string_view host_name);
// The same into `out`, NUL after it, for the names of a whole folder: its length, or 0 when
// not seen (`out` may be written all the same). Bit 11 - i of `lower_case` is set where character i is
// lower case in the host name (the rest are 0).
size_t dos_name_of_host(std::string_view host_name, std::array<char, 12>& out, uint16_t& lower_case);

// "PRN", "LPT1:", "nul.txt" -> the device name; nullopt for file names.
std::optional<std::string> device_of(std::string_view component);

// The eleven-character form of a name or pattern (blank padded, "*" filled with "?"), and
// DOS's match of a name against a pattern in that form.
std::array<char, 11> fcb_form(std::string_view name83);
bool matches(std::string_view name83, std::string_view pattern83);

// A pattern taken apart once, for matching every name of a folder against it.
class Pattern {
 public:
  explicit Pattern(std::string_view pattern83);
  bool matches(std::string_view name83) const;  // a name, no pattern
  // A name as a folder listing keeps it (upper case, 8.3, no "." or "..", NUL after its
  // `size` characters): taken a word at a time, for folders of thousands.
  bool matches_listed(const std::array<char, 12>& name, size_t size) const;

 private:
  std::array<char, 11> fcb_;
  bool any_base_, any_extension_;  // the part is all "?": every name matches it
  // fcb_ as words, each byte of `*_care_` 0xFF where the pattern names a character.
  uint64_t base_want_ = 0, base_care_ = 0;
  uint32_t extension_want_ = 0, extension_care_ = 0;
};

// "C:\TOLVACGA\X.PLF" from a parsed path.
std::string format(const Path& path);

}  // namespace dos::names
