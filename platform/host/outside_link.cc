/*
 * Walks a folder tree and resolves each symbolic link it meets, stopping at the first whose target
 * is not below the folder.
 */
#include "platform/host/outside_link.h"

#include <system_error>

namespace fs = std::filesystem;

namespace host {

namespace {

// Compares whole path components, so /a/bc is not inside /a/b, as a text prefix would have it. The
// root counts as inside itself.
bool inside(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), q = p.begin();
  for (; r != root.end(); ++r, ++q)
    if (q == p.end() || *r != *q) return false;
  return true;
}

}  // namespace

std::optional<fs::path> find_link_leading_outside(const fs::path& folder) {
  std::error_code ec;
  fs::path root = fs::canonical(folder, ec);
  if (ec) return std::nullopt;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code link_ec;
    if (!entry.is_symlink(link_ec)) continue;
    fs::path target = fs::read_symlink(entry.path(), link_ec);
    if (link_ec) return entry.path();
    // A relative target counts from the folder that holds the link.
    if (target.is_relative()) target = entry.path().parent_path() / target;
    fs::path resolved = fs::weakly_canonical(target, link_ec);
    if (link_ec || !inside(root, resolved)) return entry.path();
  }
  return std::nullopt;
}

}  // namespace host
