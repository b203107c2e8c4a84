#pragma once
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/icon_file.h"

namespace import {

// One program to bring in: what its record, link and icon are made of.
struct Item {
  std::string id;           // the same for the same program at every import: its name is kept by it
  std::string name_hint;    // what its 8.3 name is made from (name_stem)
  std::string description;  // code page 437, at most 33 characters
  std::string category;     // the key of the Category whose level holds it
  std::string link;         // the bytes of its link file: a host link or a DOS link
  std::string link_extension = ".EXE";
  // A line the text screen shows before the program starts (a graphical program's "... runs in
  // its own window."), or empty. The record then runs a batch file that prints it.
  std::string note;
  base::IconBits icon;
  // What the icon was made from (a path and its time, say): while it stays the same, the icon
  // file already on the drive is kept and `make_icon` is not asked.
  std::string icon_source;
  std::function<base::IconBits()> make_icon;  // when set, asked for the icon only when needed
};

// A level of the collection's level of categories.
struct Category {
  std::string key;     // Item::category
  std::string title;   // the description of its MENU item
  std::string folder;  // its folder's name in the collection's menu folder, at most 8 characters
  base::IconBits icon;
};

// One kind of import and where it keeps what it makes on the drive.
struct Collection {
  std::string made_list;     // the list of what it made: "\\TOLVACGA\\APPS.LST"
  std::string links_folder;  // the folder of its links: "\\HOSTAPPS"
  std::string menu_folder;   // its level on the drive: "\\APPMENU"
  std::string top_id;        // the id of its MENU item on the top level
  std::string top_title;     // that item's description: "Applications"
  base::IconBits top_icon;
  // With categories, the menu folder is a level of them, each a folder of its items; without,
  // every item is on the collection's own level.
  bool by_category = true;
  std::vector<Category> categories;  // in the order the level shows them
  std::vector<Item> items;           // in the order their levels show them
  base::IconBits back_icon;
  base::IconBits more_icon;
};

struct LevelReport {
  std::string folder;  // "C:\\APPMENU\\GAME"
  std::string title;
  int items = 0;  // programs and levels it leads to, not counting Back, More and the reserved cells
};

struct Report {
  std::vector<LevelReport> levels;
  int written = 0;                   // files made or changed
  int removed = 0;                   // files and folders taken away
  int unchanged = 0;                 // files that already held what the import would write
  int screens = 0;                   // menu screens assembled
  double icon_seconds = 0;           // drawing icons (make_icon)
  double machine_seconds = 0;        // the system's programs on the machine
  std::vector<std::string> actions;  // what was (or, dry, would be) done, one line each
};

struct WriteOptions {
  bool dry_run = false;
  // The tolva executable that runs the screen updater and the icon catalogue builder.
  std::filesystem::path tolva;
  std::function<void(const std::string&)> progress;  // lines while it runs long
};

// The drive is not an installation of the desktop, or the import cannot go on; nothing of the
// drive was changed unless `partly` says so (and then the old levels are still in force).
class ImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The drive is no installation of the desktop: nothing was written.
class NotAnInstallation : public ImportError {
 public:
  using ImportError::ImportError;
};

// Brings the collection onto drive C: at `root`: a link, a record and an icon per item, the
// levels with their item lists and menu screens, the MENU item on the top level, then the icon
// catalogue. Whatever an earlier import of the same collection made and this one does not is
// removed; nothing else on the drive is changed. New files are written first and the levels
// switched last, so a failure leaves the old levels in force.
Report write_collection(const std::filesystem::path& root, const Collection& collection,
                        const WriteOptions& options);

}  // namespace import
