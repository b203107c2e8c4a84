#pragma once
#include <string>
#include <vector>

namespace import {

// An application's desktop entry as GIO read it (names in UTF-8).
struct DesktopEntry {
  std::string id;          // the desktop-file ID: "org.gnome.Calculator.desktop", "sub-name.desktop"
  std::string name;        // in the user's language
  std::string exec;        // the Exec value after the key file's escapes, field codes still in it
  std::string path;        // Path=: the working folder, or empty
  std::string icon;        // the Icon value
  std::string categories;  // "GTK;Utility;"
  std::string file;        // the desktop file
  bool terminal = false;
};

struct EntryScan {
  std::vector<DesktopEntry> entries;  // sorted by ID
  int hidden = 0;                     // Hidden=true (a user's copy so masks the system's entry)
  int not_shown = 0;                  // NoDisplay, or OnlyShowIn/NotShowIn for this desktop
  int program_missing = 0;            // TryExec or the Exec program not found, or no Exec
};

// The host's applications: GIO's list of desktop entries (the XDG data folders in their
// order, a user's copy replacing the system's), those it would show; the rest counted by why.
EntryScan read_desktop_entries();

}  // namespace import
