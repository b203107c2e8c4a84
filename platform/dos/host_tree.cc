#include "platform/dos/host_tree.h"

#include <algorithm>

#include "platform/dos/error.h"
#include "platform/dos/names.h"

namespace fs = std::filesystem;

namespace dos::host_tree {

bool inside(const fs::path& root, const fs::path& canonical) {
  const std::string& r = root.native();
  const std::string& c = canonical.native();
  if (c.compare(0, r.size(), r) != 0) return false;
  return c.size() == r.size() || c[r.size()] == '/' || r.back() == '/';
}

namespace {

// The kind of a host entry as DOS may see it, or nullopt when DOS may not see it.
std::optional<bool> visible_as_directory(const fs::path& root, const fs::path& p) {
  std::error_code ec;
  fs::file_status link = fs::symlink_status(p, ec);
  if (ec) return std::nullopt;
  if (fs::is_symlink(link)) {
    fs::path target = fs::canonical(p, ec);
    if (ec || !inside(root, target)) return std::nullopt;
  }
  fs::file_status st = fs::status(p, ec);
  if (ec) return std::nullopt;
  if (fs::is_directory(st)) return true;
  if (fs::is_regular_file(st)) return false;
  return std::nullopt;
}

}  // namespace

std::vector<Entry> list(const fs::path& root, const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> names;  // host name, DOS name
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string host = it->path().filename().native();
    if (std::optional<std::string> dos = names::dos_name_of_host(host)) names.emplace_back(host, *dos);
  }
  std::sort(names.begin(), names.end());
  std::vector<Entry> out;
  for (auto& [host, dos] : names) {
    if (std::any_of(out.begin(), out.end(), [&](const Entry& e) { return e.dos_name == dos; })) continue;
    if (std::optional<bool> is_dir = visible_as_directory(root, dir / host))
      out.push_back({host, dos, *is_dir});
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.dos_name < b.dos_name; });
  return out;
}

std::optional<Entry> find(const fs::path& root, const fs::path& dir, std::string_view dos_name) {
  // Case variants are rare; the first in host order wins, as in list().
  std::vector<std::string> candidates;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string host = it->path().filename().native();
    std::optional<std::string> dos = names::dos_name_of_host(host);
    if (dos && *dos == dos_name) candidates.push_back(host);
  }
  std::sort(candidates.begin(), candidates.end());
  for (const std::string& host : candidates)
    if (std::optional<bool> is_dir = visible_as_directory(root, dir / host))
      return Entry{host, std::string(dos_name), *is_dir};
  return std::nullopt;
}

fs::path resolve_dir(const fs::path& root, const std::vector<std::string>& dirs) {
  fs::path at = root;
  for (const std::string& d : dirs) {
    std::optional<Entry> e = host_tree::find(root, at, d);
    if (!e || !e->directory) throw Error(Err::path_not_found, "Path not found");
    at /= e->host_name;
  }
  return at;
}

}  // namespace dos::host_tree
