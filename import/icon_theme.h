#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace import {

// Finds icon files by the Icon Theme rules: the user's theme (GTK's setting) and the themes it
// inherits, then hicolor (also a folder of it without an index.theme), each under ~/.icons
// and every XDG data folder's icons/, then the pixmaps folders. Of a theme's files the bitmap
// nearest in size wins; a scalable one only where the theme has no bitmap. Each folder is read
// once, so a lookup costs no file system calls.
class IconThemes {
 public:
  IconThemes();  // reads HOME, XDG_DATA_HOME, XDG_DATA_DIRS and XDG_CONFIG_HOME
  // A desktop entry's Icon value: an absolute path is taken as it is (when it exists).
  std::optional<std::filesystem::path> find(std::string_view icon, int size = 48);

 private:
  struct Candidate {
    std::filesystem::path file;
    int size = 0;  // 0: scalable
  };
  struct Theme {
    std::map<std::string, std::vector<Candidate>, std::less<>> icons;  // by name without extension
    std::vector<std::string> inherits;
    bool read = false;
  };
  Theme& theme(const std::string& name);
  void read_theme_folder(Theme& t, const std::filesystem::path& folder);

  std::vector<std::filesystem::path> bases_;    // icon folders, in order
  std::vector<std::filesystem::path> pixmaps_;  // pixmaps folders
  std::vector<std::string> chain_;              // theme names to look in, in order
  std::map<std::string, Theme, std::less<>> themes_;
  std::map<std::string, std::filesystem::path, std::less<>> pixmap_files_;
  bool pixmaps_read_ = false;
};

// The XDG data folders in order: XDG_DATA_HOME (or ~/.local/share), then XDG_DATA_DIRS (or
// /usr/local/share and /usr/share).
std::vector<std::filesystem::path> xdg_data_folders();

}  // namespace import
