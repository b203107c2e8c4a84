/*
 * Finds the picture file for an icon name by the freedesktop theme layout. The constructor gathers
 * the base folders first, then the chain of themes to search, since reading a theme's parents
 * already needs the bases. theme() reads a theme from disk on first use and keeps it. find() walks
 * the chain and turns to the pixmaps folders when no theme has the name. Both caches last as long
 * as the object, so files added after a theme or the pixmaps were read are not seen.
 */
#include "import/icon_theme.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace fs = std::filesystem;

namespace import {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool is_icon_extension(std::string_view ext) {
  return ext == ".png" || ext == ".svg" || ext == ".xpm" || ext == ".svgz";
}

bool is_bitmap(const fs::path& p) {
  std::string ext = p.extension().string();
  return ext == ".png" || ext == ".xpm";
}

// A key file's list value, or nothing.
std::vector<std::string> key_list(GKeyFile* kf, const char* group, const char* key) {
  // The call gives null for a missing group or key, which the loop guards against and g_strfreev
  // accepts, so the result is then empty. Empty entries are dropped.
  std::vector<std::string> out;
  gsize n = 0;
  gchar** values = g_key_file_get_string_list(kf, group, key, &n, nullptr);
  for (gsize k = 0; values && k < n; ++k)
    if (values[k][0]) out.emplace_back(values[k]);
  g_strfreev(values);
  return out;
}

// The user's icon theme as GTK's own settings file names it.
std::string user_theme_name() {
  // A missing file, group or key all end in an empty name, which the constructor takes as no user
  // theme.
  std::string config = env("XDG_CONFIG_HOME");
  if (config.empty() && !env("HOME").empty()) config = env("HOME") + "/.config";
  if (config.empty()) return "";
  GKeyFile* kf = g_key_file_new();
  std::string name;
  if (g_key_file_load_from_file(kf, (config + "/gtk-3.0/settings.ini").c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* v = g_key_file_get_string(kf, "Settings", "gtk-icon-theme-name", nullptr);
    if (v) name = v;
    g_free(v);
  }
  g_key_file_free(kf);
  return name;
}

// The size a folder of a theme without an index.theme stands for: "48x48" or "scalable".
std::optional<int> size_of_folder_name(const std::string& name) {
  // 0 is the mark for scalable throughout. "48x48" gives 48, while "index" has an x too but atoi
  // reads "inde" as 0, so it is turned down.
  if (name == "scalable") return 0;
  size_t x = name.find('x');
  if (x == std::string::npos || x == 0) return std::nullopt;
  int size = std::atoi(name.substr(0, x).c_str());
  return size > 0 ? std::optional<int>(size) : std::nullopt;
}

}  // namespace

std::vector<fs::path> xdg_data_folders() {
  std::vector<fs::path> out;
  std::string home_data = env("XDG_DATA_HOME");
  if (home_data.empty() && !env("HOME").empty()) home_data = env("HOME") + "/.local/share";
  if (!home_data.empty()) out.emplace_back(home_data);
  std::string dirs = env("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  // The order of the entries is kept because earlier folders take precedence. Empty and relative
  // entries are skipped; `<=` lets a trailing colon end in one empty piece.
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    std::string d = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!d.empty() && d[0] == '/') out.emplace_back(d);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

IconThemes::IconThemes() {
  if (!env("HOME").empty()) bases_.push_back(fs::path(env("HOME")) / ".icons");
  for (const fs::path& d : xdg_data_folders()) {
    bases_.push_back(d / "icons");
    pixmaps_.push_back(d / "pixmaps");
  }
  // Searched even when XDG_DATA_DIRS leaves out /usr/share, but not listed twice.
  if (std::find(pixmaps_.begin(), pixmaps_.end(), fs::path("/usr/share/pixmaps")) == pixmaps_.end())
    pixmaps_.emplace_back("/usr/share/pixmaps");
  // The user's theme and what it inherits, breadth first as the rules say, then hicolor.
  std::set<std::string> seen;
  // The queue grows while it is walked, hence the index. If A inherits B and C, and B inherits D,
  // the chain is A, B, C, D, hicolor. `seen` stops themes that inherit each other from looping,
  // and hicolor is passed over here so that it comes last and once.
  std::vector<std::string> queue;
  if (std::string user = user_theme_name(); !user.empty()) queue.push_back(user);
  for (size_t k = 0; k < queue.size(); ++k) {
    if (queue[k] == "hicolor" || !seen.insert(queue[k]).second) continue;
    chain_.push_back(queue[k]);
    for (const std::string& parent : theme(queue[k]).inherits) queue.push_back(parent);
  }
  chain_.push_back("hicolor");
}

// Adds what one base folder holds to the theme, so calls for several bases build up a single list
// of parents and candidates.
void IconThemes::read_theme_folder(Theme& t, const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  // The sub-folders and the size each stands for: from index.theme, or from their names.
  std::vector<std::pair<fs::path, int>> subs;
  GKeyFile* kf = g_key_file_new();
  // Theme indexes separate their lists with commas.
  g_key_file_set_list_separator(kf, ',');
  if (g_key_file_load_from_file(kf, (folder / "index.theme").c_str(), G_KEY_FILE_NONE, nullptr)) {
    for (const std::string& parent : key_list(kf, "Icon Theme", "Inherits"))
      if (std::find(t.inherits.begin(), t.inherits.end(), parent) == t.inherits.end())
        t.inherits.push_back(parent);
    for (const std::string& dir : key_list(kf, "Icon Theme", "Directories")) {
      // A missing Scale reads as 0 and passes; folders drawn for screens of double density or more
      // are left out.
      int scale = g_key_file_get_integer(kf, dir.c_str(), "Scale", nullptr);
      if (scale > 1) continue;
      gchar* type = g_key_file_get_string(kf, dir.c_str(), "Type", nullptr);
      int size = g_key_file_get_integer(kf, dir.c_str(), "Size", nullptr);
      bool scalable = type && std::string_view(type) == "Scalable";
      g_free(type);
      subs.emplace_back(folder / dir, scalable ? 0 : size);
    }
  } else {
    // Without an index the layout is taken to be size, then context, then files, as in
    // 48x48/apps/name.png.
    for (const auto& size_dir : fs::directory_iterator(folder, ec)) {
      std::optional<int> size = size_of_folder_name(size_dir.path().filename().string());
      if (!size) continue;
      for (const auto& context : fs::directory_iterator(size_dir.path(), ec))
        if (context.is_directory(ec)) subs.emplace_back(context.path(), *size);
    }
  }
  g_key_file_free(kf);
  // A bitmap whose folder gives no size, or is Scalable, counts as 48, because 0 would put it
  // among the pictures that can be drawn at any size.
  for (const auto& [sub, size] : subs)
    for (const auto& f : fs::directory_iterator(sub, ec)) {
      const fs::path& p = f.path();
      if (!is_icon_extension(p.extension().string())) continue;
      // An SVG in a folder of fixed size is still drawn to any size.
      t.icons[p.stem().string()].push_back({p, is_bitmap(p) ? (size > 0 ? size : 48) : 0});
    }
}

IconThemes::Theme& IconThemes::theme(const std::string& name) {
  Theme& t = themes_[name];
  if (!t.read) {
    // Set even if no base has the theme, so an absent one is looked for on disk only once. Bases
    // are read in order, and find() keeps the earlier of two bitmaps of equal size, so the user's
    // own folders win.
    t.read = true;
    for (const fs::path& base : bases_) read_theme_folder(t, base / name);
  }
  return t;
}

std::optional<fs::path> IconThemes::find(std::string_view icon, int size) {
  if (icon.empty()) return std::nullopt;
  std::error_code ec;
  if (icon[0] == '/') {
    if (fs::is_regular_file(fs::path(icon), ec)) return fs::path(icon);
    return std::nullopt;
  }
  std::string name(icon);
  std::string stem = name;
  // Only a known icon extension is cut off: "edit.png" is looked up as "edit", but
  // "org.gnome.Files" stays whole.
  if (size_t dot = name.rfind('.'); dot != std::string::npos && is_icon_extension(name.substr(dot)))
    stem = name.substr(0, dot);
  // The first theme that has the name settles it, even if a later one holds a closer size.
  for (const std::string& theme_name : chain_) {
    const Theme& t = theme(theme_name);
    auto it = t.icons.find(stem);
    if (it == t.icons.end()) continue;
    // Bitmaps come before scalable pictures however far off their size is. For size 48, candidates
    // of 32 and 64 are both 16 away, and 64 is taken.
    const Candidate* best = nullptr;
    for (const Candidate& c : it->second) {
      if (c.size == 0) continue;
      auto distance = [&](const Candidate& x) { return std::abs(x.size - size); };
      // Nearest first; of two as near, the larger, which loses less when scaled.
      if (!best || distance(c) < distance(*best) || (distance(c) == distance(*best) && c.size > best->size))
        best = &c;
    }
    // With no bitmap at all, the scalable file with the smallest path is taken, so the choice does
    // not hang on the order in which the folder lists its files.
    if (!best)
      for (const Candidate& c : it->second)
        if (c.size == 0 && (!best || c.file < best->file)) best = &c;
    if (best) return best->file;
  }
  if (!pixmaps_read_) {
    pixmaps_read_ = true;
    // Walked backwards so that entries from earlier folders overwrite those from later ones. Each
    // picture is stored under its full file name and under its stem with a newline added, which
    // keeps the two kinds of key apart in one map.
    for (auto folder = pixmaps_.rbegin(); folder != pixmaps_.rend(); ++folder)
      for (const auto& f : fs::directory_iterator(*folder, ec)) {
        std::string file = f.path().filename().string();
        pixmap_files_[file] = f.path();
        if (is_icon_extension(f.path().extension().string()))
          pixmap_files_[f.path().stem().string() + "\n"] = f.path();
      }
  }
  // The exact file is tried only when the caller gave an icon extension. If "edit.png" is not
  // there, the stem may still find edit.svg.
  if (auto it = pixmap_files_.find(name); it != pixmap_files_.end() && name != stem) return it->second;
  if (auto it = pixmap_files_.find(stem + "\n"); it != pixmap_files_.end()) return it->second;
  return std::nullopt;
}

}  // namespace import
