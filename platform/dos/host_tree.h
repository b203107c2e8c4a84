#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What DOS sees of a host folder. Only entries whose host name already is a valid upper- or
// lower-case 8.3 name exist for DOS (dot files, long names and names with blanks do not);
// when several host names differ only in case, the first in host byte order is the one seen.
// Only regular files and directories count; a symbolic link counts when what it leads to is
// inside the drive's folder, and is invisible otherwise.
namespace dos::host_tree {

struct Entry {
  std::string host_name;
  std::string dos_name;
  bool directory = false;
};

// `root` is the drive's folder in canonical form; `dir` a folder inside it.
std::vector<Entry> list(const std::filesystem::path& root, const std::filesystem::path& dir);
std::optional<Entry> find(const std::filesystem::path& root, const std::filesystem::path& dir,
                          std::string_view dos_name);
// The host folder of the directories `dirs` (from the root); Err::path_not_found when one of
// them is missing or no directory.
std::filesystem::path resolve_dir(const std::filesystem::path& root, const std::vector<std::string>& dirs);

bool inside(const std::filesystem::path& root, const std::filesystem::path& canonical);

}  // namespace dos::host_tree
