/*
 * Collects the host's applications in two passes. The first walks GIO's list and copies what can
 * be shown into DesktopEntry records, counting the rest. The second walks the data folders itself,
 * because GIO leaves some entries out of its list without saying why, and sorts those into hidden
 * and program missing. The set of listed IDs joins the passes and keeps an entry from being
 * counted twice.
 */
#include "import/desktop_entries.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "import/icon_theme.h"

namespace fs = std::filesystem;

namespace import {

namespace {

// Takes over a string GLib allocated: copies it, frees it and turns null into an empty string.
// Strings that GLib only lends must not come here.
std::string owned(gchar* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

// Every desktop-file ID under the data folders with the file that wins it (the first folder
// in order), so the entries GIO leaves out can be counted by why.
std::vector<std::pair<std::string, fs::path>> all_ids() {
  std::set<std::string> seen;
  std::vector<std::pair<std::string, fs::path>> out;
  for (const fs::path& data : xdg_data_folders()) {
    fs::path apps = data / "applications";
    std::error_code ec;
    if (!fs::is_directory(apps, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(apps, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // A folder that fails midway ends its own walk only; what was found so far stays, and the
      // next data folder is still read.
      if (ec) break;
      if (it->path().extension() != ".desktop" || !it->is_regular_file(ec)) continue;
      std::string id = fs::relative(it->path(), apps, ec).string();
      // The ID is the path below applications with dashes for slashes: sub/name.desktop becomes
      // sub-name.desktop. It has to match GIO's own IDs, or the second pass would count listed
      // entries again.
      std::replace(id.begin(), id.end(), '/', '-');
      if (seen.insert(id).second) out.emplace_back(id, it->path());
    }
  }
  return out;
}

}  // namespace

EntryScan read_desktop_entries() {
  EntryScan scan;
  std::set<std::string> listed;
  GList* all = g_app_info_get_all();
  for (GList* l = all; l; l = l->next) {
    GAppInfo* info = G_APP_INFO(l->data);
    if (!G_IS_DESKTOP_APP_INFO(info)) continue;
    GDesktopAppInfo* d = G_DESKTOP_APP_INFO(info);
    const char* id = g_app_info_get_id(info);
    if (!id) continue;
    // Noted before the tests below, so an entry they turn away is not met again in the second
    // pass.
    listed.insert(id);
    if (!g_app_info_should_show(info)) {
      ++scan.not_shown;
      continue;
    }
    DesktopEntry e;
    e.id = id;
    e.exec = owned(g_desktop_app_info_get_string(d, "Exec"));
    if (e.exec.empty()) {
      ++scan.program_missing;
      continue;
    }
    e.name = g_app_info_get_name(info) ? g_app_info_get_name(info) : "";
    e.path = owned(g_desktop_app_info_get_string(d, "Path"));
    e.icon = owned(g_desktop_app_info_get_string(d, "Icon"));
    e.categories = g_desktop_app_info_get_categories(d) ? g_desktop_app_info_get_categories(d) : "";
    e.file = g_desktop_app_info_get_filename(d) ? g_desktop_app_info_get_filename(d) : "";
    e.terminal = g_desktop_app_info_get_boolean(d, "Terminal");
    scan.entries.push_back(std::move(e));
  }
  // The records hold copies of their strings by now, so the list can go together with its
  // references.
  g_list_free_full(all, g_object_unref);

  // What GIO did not list: hidden, or not an application GIO could start.
  for (const auto& [id, file] : all_ids()) {
    if (listed.contains(id)) continue;
    GKeyFile* kf = g_key_file_new();
    // A file that cannot be parsed, or whose type is not Application, is counted nowhere.
    if (g_key_file_load_from_file(kf, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
      std::string type =
          owned(g_key_file_get_string(kf, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr));
      if (type == G_KEY_FILE_DESKTOP_TYPE_APPLICATION) {
        // A missing Hidden key reads as false, so such an entry counts as program missing.
        if (g_key_file_get_boolean(kf, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr))
          ++scan.hidden;
        else
          ++scan.program_missing;
      }
    }
    g_key_file_free(kf);
  }
  std::sort(scan.entries.begin(), scan.entries.end(),
            [](const auto& a, const auto& b) { return a.id < b.id; });
  return scan;
}

}  // namespace import
