/*
 * Makes menu items from a host folder that DOS sees as a drive, one for each subfolder with a
 * plain DOS name. dos_collection reads the names in a subfolder, gathers its disc images into
 * mount lines, and lets pick_main_program choose what to start; where that gives nothing, the item
 * opens a prompt in the folder instead. pick_setup_program may add a second item with the same
 * mounts and icon. The pickers compare upper-case names, which dos_name provides.
 */
#include "import/dos_folder.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <map>

#include "base/name_checks.h"
#include "import/apps_import.h"
#include "import/drawn_icons.h"
#include "import/icon_render.h"

namespace fs = std::filesystem;

namespace import {

namespace {

// Programs a user runs to choose sound and controls, in the order one is taken as the setup.
constexpr std::array<std::string_view, 12> kSetupNames = {"SETUP",    "SETSOUND", "SOUND",    "SNDSETUP",
                                                          "SETBLAST", "SETMUSIC", "INSTALL",  "INSTALLR",
                                                          "CONFIG",   "CONFIGUR", "SETUPSND", "SETCARD"};
// Helpers that come with programs and are never what a user starts.
constexpr std::array<std::string_view, 19> kHelperNames = {
    "DOS4GW", "DOS4G", "DOS32A", "CWSDPMI", "PMODEW", "UNINS000", "UNINSTAL", "PKUNZIP", "PKZIP",  "UNZIP",
    "ARJ",    "LHA",   "UNIVBE", "INTRO",   "README", "CATALOG",  "ORDER",    "MOUSE",   "LOADPAT"};

// Without a dot, find gives npos and the whole name is the stem.
std::string stem_of(const std::string& name) { return name.substr(0, name.find('.')); }
std::string extension_of(const std::string& name) {
  size_t dot = name.find('.');
  return dot == std::string::npos ? "" : name.substr(dot + 1);
}

template <size_t N>
bool one_of(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The extension is compared in upper case only, so names have to come through dos_name first.
bool is_program(const std::string& name) {
  std::string ext = extension_of(name);
  return ext == "EXE" || ext == "COM" || ext == "BAT";
}

// Counts the equal characters at the front: DOOM2 and DOOM share four.
size_t common_start(std::string_view a, std::string_view b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// The edit distance: the fewest characters to insert, delete or replace to turn one name into the
// other, so DOOM2 is one change from DOOM. One row of the table is enough, because diagonal keeps
// the value of the previous row that the step before has just overwritten.
size_t changes(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// DOS looks for COM, then EXE, then BAT when a name is typed without its extension; the lower
// number is the one it would run.
int dos_order(const std::string& name) {
  std::string ext = extension_of(name);
  return ext == "COM" ? 0 : ext == "EXE" ? 1 : 2;
}

// Changes ASCII letters only, whatever the locale; other bytes stay as they are, for dos_name to
// refuse.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

// An 8.3 name as DOS writes it, nullopt for a host name DOS would not see as it is.
std::optional<std::string> dos_name(const std::string& host_name) {
  std::string name = upper(host_name);
  size_t dot = name.find('.');
  std::string stem = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  // A second dot ends up in the extension, so "A.B.C" is refused here, as are names that start
  // with a dot.
  if (stem.empty() || stem.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos)
    return std::nullopt;
  for (char c : stem + ext)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          std::string_view("_-$#&@!%(){}'`~^").find(c) != std::string_view::npos))
      return std::nullopt;
  // DOS takes a name such as CON or NUL for the device, not for a file on the disk.
  if (base::is_device_name(name)) return std::nullopt;
  return name;
}

}  // namespace

// Gives a program only when its name decides clearly; a tie between different names gives nullopt,
// so that the user chooses. The names are expected in upper case.
std::optional<std::string> pick_main_program(const std::vector<std::string>& names, std::string_view folder) {
  // A program's stem has at most eight characters, so more of the folder's name could only add to
  // the changes.
  std::string want = upper(folder.substr(0, 8));
  std::vector<std::string> candidates;
  for (const std::string& n : names)
    if (is_program(n) && !one_of(kSetupNames, stem_of(n)) && !one_of(kHelperNames, stem_of(n)))
      candidates.push_back(n);
  if (candidates.empty()) return std::nullopt;
  auto closeness = [&](const std::string& n) {
    // Both parts grow with closeness, hence the minus sign. The common start counts first: for the
    // folder KEEN4, KEEN4E gives (5, -1) and beats KEEN with (4, -1), though both are one change
    // away.
    return std::pair<size_t, long>(common_start(stem_of(n), want), -long(changes(stem_of(n), want)));
  };
  std::sort(candidates.begin(), candidates.end(), [&](const std::string& a, const std::string& b) {
    if (closeness(a) != closeness(b)) return closeness(a) > closeness(b);
    // Equally close programs go by name, which keeps the order fixed; those with the same stem go
    // by what DOS would run, so GAME.COM comes before GAME.EXE.
    if (stem_of(a) != stem_of(b)) return a < b;
    return dos_order(a) < dos_order(b);
  });
  const std::string& best = candidates[0];
  // A name closer than every other one's wins; another program of the same name is the same
  // program to DOS.
  for (size_t k = 1; k < candidates.size(); ++k)
    if (stem_of(candidates[k]) != stem_of(best) && closeness(candidates[k]) == closeness(best))
      return std::nullopt;
  // A best name that does not even share its first letter with the folder says nothing while other
  // names are there. A single program is taken however it is called.
  if (candidates.size() > 1 && closeness(best).first == 0 &&
      std::any_of(candidates.begin(), candidates.end(),
                  [&](const std::string& n) { return stem_of(n) != stem_of(best); }))
    return std::nullopt;
  return best;
}

// The order of kSetupNames decides first and the extension second: SOUND.BAT is taken before
// INSTALL.EXE, but SETUP.COM before SETUP.EXE.
std::optional<std::string> pick_setup_program(const std::vector<std::string>& names) {
  for (std::string_view setup : kSetupNames) {
    std::optional<std::string> found;
    for (const std::string& n : names)
      if (is_program(n) && stem_of(n) == setup && (!found || dos_order(n) < dos_order(*found))) found = n;
    if (found) return found;
  }
  return std::nullopt;
}

Collection dos_collection(const fs::path& host_folder, char letter, const std::set<char>& taken,
                          DosFolderSkipped& skipped) {
  Collection c;
  std::string l(1, letter);
  c.made_list = "\\TOLVACGA\\DOS_" + l + ".LST";
  c.links_folder = "\\DOSLNK_" + l;
  c.menu_folder = "\\DOSMNU_" + l;
  c.top_id = "dos-" + l;
  c.top_title = "DOS programs (" + l + ":)";
  c.top_icon = drawn_icon(Drawing::folder, "DOS " + l);
  c.back_icon = drawn_icon(Drawing::back, "BACK");
  c.more_icon = drawn_icon(Drawing::more, "MORE");
  c.by_category = false;
  const base::IconBits fallback = drawn_icon(Drawing::window, "DOS");

  // The letters the links' images take: none of the machine's drives.
  std::set<char> used = taken;
  // The folder's own letter and C are kept free even when the caller did not list them as taken.
  used.insert(letter);
  used.insert('C');
  auto free_letter = [&](char from) {
    for (char x = from; x <= 'Y'; ++x)
      if (!used.contains(x)) {
        // Marked at once, so the floppies of a program cannot get the letter its discs have just
        // been given.
        used.insert(x);
        return x;
      }
    // Zero is false in the conditions of the callers, so images without a letter left get no mount
    // line.
    return char(0);
  };

  // The map puts the folders in the order of their DOS names, where a directory listing has no
  // fixed order.
  std::map<std::string, fs::path> folders;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(host_folder, ec)) {
    // is_directory follows a link to its target, so links need a test of their own to be left out.
    if (!e.is_directory(ec) || e.is_symlink(ec)) continue;
    std::optional<std::string> name = dos_name(e.path().filename().string());
    // dos_name would accept a folder with an extension, but here the folder name also serves as a
    // stem for the links, so a dot counts as unsuitable too.
    if (!name || name->find('.') != std::string::npos) {
      skipped.not_dos_names.push_back(e.path().filename().string());
      continue;
    }
    folders[*name] = e.path();
  }
  for (const auto& [folder, path] : folders) {
    std::map<std::string, fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(path, ec))
      if (e.is_regular_file(ec) && !e.is_symlink(ec))
        if (std::optional<std::string> name = dos_name(e.path().filename().string())) files[*name] = e.path();
    std::vector<std::string> names;
    for (const auto& [n, p] : files) names.push_back(n);
    std::string dos_folder = l + ":\\" + folder;

    // Several discs of one program in one imgmount, so that DOSBox swaps them.
    std::vector<std::string> discs, floppies;
    // The names come sorted from the map, so CD1.ISO is listed before CD2.ISO. For the folder
    // QUEST on G:, with D free, the line reads "imgmount=D G:\QUEST\CD1.ISO G:\QUEST\CD2.ISO".
    for (const std::string& n : names) {
      std::string ext = extension_of(n);
      if (ext == "ISO" || ext == "CUE") discs.push_back(dos_folder + "\\" + n);
      if (ext == "IMG" || ext == "IMA") floppies.push_back(dos_folder + "\\" + n);
    }
    std::string mounts;
    // Remembers the letters in use before this program's mounts. Without the return to this set, a
    // long list of programs would run out of letters.
    std::set<char> before = used;
    if (!discs.empty())
      if (char d = free_letter('D')) {
        mounts += "imgmount=" + std::string(1, d);
        for (const std::string& disc : discs) mounts += " " + disc;
        mounts += "\r\n";
      }
    if (!floppies.empty())
      if (char f = free_letter('A')) {
        mounts += "imgmount=" + std::string(1, f);
        for (const std::string& floppy : floppies) mounts += " " + floppy;
        mounts += " -t floppy\r\n";
      }
    used = before;  // each program's links stand alone

    Item item;
    item.id = "dos:" + folder;
    item.name_hint = folder;
    item.description = description_of(path.filename().string());
    std::optional<std::string> program = pick_main_program(names, folder);
    if (program) {
      // The first line names the program and the mount lines follow it; mounts is empty for a
      // folder without images.
      item.link = std::string("TOLVA-DOSBOX ") + dos_folder + "\\" + *program + "\r\n" + mounts;
    } else {
      // Nothing to pick: the folder at the prompt, where the user runs what they choose.
      skipped.undecided.push_back(folder);
      item.link_extension = ".BAT";
      item.link = "@echo off\r\n" + l + ":\r\ncd \\" + folder +
                  "\r\ndir /w\r\necho Type a program's name to run it, EXIT to go back.\r\ncommand\r\n";
    }
    auto ico = std::find_if(names.begin(), names.end(),
                            [](const std::string& n) { return extension_of(n) == "ICO"; });
    if (ico != names.end()) {
      // The first ICO by name is taken. The host path is looked up again in files, because names
      // holds only the DOS form.
      fs::path icon_file = files[*ico];
      item.icon_source = icon_source_of(icon_file);
      item.make_icon = [icon_file, fallback] {
        std::string why;
        std::optional<base::IconBits> icon = render_icon(icon_file, &why);
        if (!icon)
          std::cerr << "tolva import: the icon " << icon_file.string() << " cannot be read (" << why
                    << "); the item gets one of ours\n";
        return icon ? *icon : fallback;
      };
    } else {
      item.icon = fallback;
    }
    // Copied and not moved, because the setup item below starts from this one.
    c.items.push_back(item);

    // A setup item is made only beside a chosen main program; otherwise the prompt in the folder
    // already lets the user run the setup.
    if (std::optional<std::string> setup = program ? pick_setup_program(names) : std::nullopt) {
      Item s = item;
      s.id = "dos-setup:" + folder;
      // Six characters and "SU" stay within the eight of a DOS name: WARCRAFT gives WARCRASU.
      s.name_hint = stem_of(folder).substr(0, 6) + "SU";
      s.description = description_of("Setup " + path.filename().string());
      // The mounts are the same as for the main program, so a setup that reads from the disc finds
      // it under the same letter.
      s.link = std::string("TOLVA-DOSBOX ") + dos_folder + "\\" + *setup + "\r\n" + mounts;
      s.link_extension = ".EXE";
      c.items.push_back(s);
    }
  }
  return c;
}

}  // namespace import
