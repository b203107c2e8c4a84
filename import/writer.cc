/*
 * Brings a collection of menu items onto drive C: as one planned change. The plan is made in
 * memory first: names are given, and records, icons, links and item lists are gathered as paths
 * with their bytes. It is then compared with the drive and with the list the previous import left,
 * which yields what to write, what to remove and which menu screens to assemble. A dry run ends
 * there with its report. Otherwise the files are written, the screens are assembled in a staging
 * folder, the levels are switched over, and stale files go before the final list is written.
 */
#include "import/writer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "base/icon_file.h"
#include "base/item_list.h"
#include "base/name_checks.h"
#include "base/numbers.h"
#include "base/plf.h"
#include "base/whole_file.h"
#include "import/machine_run.h"
#include "import/names.h"
#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/pc/machine.h"

namespace fs = std::filesystem;

namespace import {

namespace {

constexpr std::string_view kTopLevel = "\\TOLVACGA";
constexpr std::string_view kPlfFolder = "\\TOLVACGA\\PLF\\";
constexpr std::string_view kStaging = "\\TOLVACGA\\IMPSTAGE";
constexpr std::string_view kListFile = "TOLVAFLS.DAT";
constexpr std::string_view kScreenFile = "TLVSCR.TLV";
// A staged picture must have exactly this size before apply() switches a level to it.
constexpr size_t kScreenImageBytes = 16391;

struct Cell {
  int x = 0, y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
  friend auto operator<=>(const Cell&, const Cell&) = default;
};

// The desktop leaves to DOS from (1, 5) and runs its own programs from (8, 5) and (9, 5)
// whatever their records say, so every level keeps the top level's items there.
constexpr std::array<Cell, 3> kReservedCells = {{{1, 5}, {8, 5}, {9, 5}}};
// Back and More sit in row 5, outside the 36 item cells and apart from the reserved cells, so the
// parts of a page cannot collide.
constexpr Cell kBackCell{2, 5};
constexpr Cell kMoreCell{7, 5};
constexpr int kCellsPerPage = 36;  // rows 1 to 4, in reading order

// Turns an index from 0 into a cell from (1, 1), nine to a row: 0 gives (1, 1), 8 gives (9, 1), 9
// gives (1, 2) and 35 gives (9, 4).
Cell page_cell(int k) { return {k % 9 + 1, k / 9 + 1}; }

std::string join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.ends_with('\\')) out += '\\';
  return out + std::string(name);
}

std::string drive_name(std::string_view path) { return "C:" + std::string(path); }

// Drive C: as the system's programs see it: DOS names, found whatever their case, never
// outside the drive's folder, every file replaced whole.
class Drive {
 public:
  explicit Drive(const fs::path& root) : machine_(config()), dos_(machine_, programs_) {
    dos_.map_drive('C', root);
  }

  dos::Kernel& dos() { return dos_; }

  // Nothing comes back when the file cannot be opened, whatever the cause, so callers treat that
  // as an absent file. An error while reading does go on to the caller, after the handle is
  // closed.
  std::optional<std::string> read(std::string_view path) {
    int handle;
    try {
      handle = dos_.open(path, dos::Access::read);
    } catch (const dos::Error&) {
      return std::nullopt;
    }
    std::string bytes;
    std::array<uint8_t, 16384> buffer;
    try {
      for (;;) {
        size_t n = dos_.read(handle, buffer);
        if (n == 0) break;
        bytes.append(reinterpret_cast<const char*>(buffer.data()), n);
      }
    } catch (...) {
      dos_.close(handle);
      throw;
    }
    dos_.close(handle);
    return bytes;
  }
  bool is_folder(std::string_view path) {
    return dos_.exists(path) && (dos_.attributes(path) & kDirectory) != 0;
  }
  // The names in a folder matching a pattern, without folders.
  std::vector<std::string> files(std::string_view pattern) {
    // Hidden and system files are included, so that a name they use counts as taken and
    // remove_tree() can empty a folder. The names are gathered before the caller acts on them, so
    // removing files does not disturb the search.
    std::vector<std::string> names;
    dos::Search search;
    for (auto e = dos_.find_first(pattern, kHidden | kSystem, search); e; e = dos_.find_next(search))
      names.push_back(e->name);
    return names;
  }
  // A DOS search with the directory attribute returns plain files as well, hence the test of each
  // entry. "." and ".." are left out because remove_tree() calls itself for what this returns and
  // would otherwise go round in circles.
  std::vector<std::string> folders(std::string_view folder) {
    std::vector<std::string> names;
    dos::Search search;
    for (auto e = dos_.find_first(join(folder, "*.*"), kHidden | kSystem | kDirectory, search); e;
         e = dos_.find_next(search))
      if ((e->attributes & kDirectory) && e->name != "." && e->name != "..") names.push_back(e->name);
    return names;
  }
  // Makes the missing parents too, from the top down. Starting at 1 skips the leading backslash:
  // for \A\B the loop stops at the second backslash with \A, then at the end with \A\B.
  void make_folders(std::string_view path) {
    std::string so_far;
    for (size_t at = 1; at <= path.size(); ++at)
      if (at == path.size() || path[at] == '\\') {
        so_far = std::string(path.substr(0, at));
        if (!dos_.exists(so_far)) dos_.make_directory(so_far);
      }
  }
  // Works from the inside out, because DOS removes a directory only when it is empty. A path that
  // is no folder is left alone, so callers need not check first.
  void remove_tree(std::string_view path) {
    if (!is_folder(path)) return;
    for (const std::string& f : folders(path)) remove_tree(join(path, f));
    for (const std::string& f : files(join(path, "*.*"))) dos_.remove(join(path, f));
    dos_.remove_directory(path);
  }

 private:
  static constexpr uint8_t kHidden = 0x02, kSystem = 0x04, kDirectory = 0x10;
  static pc::MachineConfig config() {
    pc::MachineConfig c;
    c.virtual_clock = true;
    c.printer.file = "/dev/null";
    return c;
  }
  // The kernel is constructed from the machine and the program table, so it has to be declared
  // after both.
  pc::Machine machine_;
  dos::ProgramTable programs_;
  dos::Kernel dos_;
};

// What an import made: the names it gave, the files and folders, and what each icon came from.
struct MadeList {
  std::map<std::string, std::string> names;    // id -> name
  std::map<std::string, std::string> sources;  // name -> icon source
  std::set<std::string> files, folders;        // DOS paths from the root, upper case
  std::map<std::string, std::string> digests;  // path -> digest of the bytes the import left there

  // Reads back what text() writes, one entry a line. Lines without a blank and unknown kinds are
  // passed over, and the last line needs no line end. "name CALCULAT org.gnome.Calculator" sets
  // names["org.gnome.Calculator"] to CALCULAT. An empty text gives an empty list.
  static MadeList parse(std::string_view text) {
    MadeList m;
    while (!text.empty()) {
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      size_t blank = line.find(' ');
      if (blank == std::string_view::npos) continue;
      std::string_view kind = line.substr(0, blank), rest = line.substr(blank + 1);
      if (kind == "file") m.files.insert(std::string(rest));
      if (kind == "folder") m.folders.insert(std::string(rest));
      if (kind == "digest") {
        size_t second = rest.find(' ');
        if (second != std::string_view::npos)
          m.digests[std::string(rest.substr(second + 1))] = std::string(rest.substr(0, second));
      }
      if (kind == "name" || kind == "icon") {
        size_t second = rest.find(' ');
        if (second == std::string_view::npos) continue;
        std::string name(rest.substr(0, second)), value(rest.substr(second + 1));
        if (kind == "name")
          m.names[value] = name;
        else
          m.sources[name] = value;
      }
    }
    return m;
  }
  // The maps and sets are sorted, so equal contents give equal bytes; apply() relies on that when
  // it compares this text with the file on the drive. In lines with two values the one that may
  // hold blanks comes last, since parse() splits at the first blank.
  std::string text() const {
    std::string out;
    for (const auto& [id, name] : names) out += "name " + name + " " + id + "\r\n";
    for (const auto& [name, source] : sources) out += "icon " + name + " " + source + "\r\n";
    for (const std::string& f : folders) out += "folder " + f + "\r\n";
    for (const std::string& f : files) out += "file " + f + "\r\n";
    for (const auto& [path, digest] : digests) out += "digest " + digest + " " + path + "\r\n";
    return out;
  }
};

// One menu folder to be put in force. For a page of the import, items counts its entries without
// Back, More and the reserved ones; for the top level it is the length of the whole list.
struct LevelPlan {
  std::string folder;  // DOS path from the root
  std::string title;
  base::ItemList list;
  int items = 0;
  bool top = false;
};

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Positions are rounded half to even, so 2.5 gives 2 and 3.5 gives 4. A position outside columns 0
// to 10 or rows 0 to 5 gives no cell, and so keeps none occupied.
std::optional<Cell> cell_of(const base::PlfRecord& r) {
  int x = base::round_half_even(base::numeric_value(r.position_x));
  int y = base::round_half_even(base::numeric_value(r.position_y));
  if (x < 0 || x > 10 || y < 0 || y > 5) return std::nullopt;
  return Cell{x, y};
}

class Writer {
 public:
  Writer(const fs::path& root, const Collection& c, const WriteOptions& o)
      : root_(root), c_(c), o_(o), drive_(root) {}

  // The order matters: the old list has to be known before the top level is read and names are
  // taken, since both tell the import's own entries from the user's by it. Without a list, old_
  // stays empty and this counts as a first import. Nothing before apply() writes to the drive, so
  // a dry run can return the finished report.
  Report run() {
    check_installation();
    if (std::optional<std::string> text = drive_.read(c_.made_list)) old_ = MadeList::parse(*text);
    read_top_level();
    take_users_names();
    plan();
    compare();
    if (o_.dry_run) return report_;
    apply();
    return report_;
  }

 private:
  void check_installation() {
    for (std::string_view need :
         {"\\TOLVACGA\\TOLVAFLS.DAT", "\\TOLVACGA\\SCRNBLD.EXE", "\\TOLVACGA\\ICONSCAN.EXE"})
      if (!drive_.dos().exists(need))
        throw NotAnInstallation(root_.string() + " is not an installation of the Tolva Desktop: it has no " +
                                drive_name(need));
    if (!drive_.is_folder("\\TOLVACGA\\PLF"))
      throw NotAnInstallation(root_.string() +
                              " is not an installation of the Tolva Desktop: it has no C:\\TOLVACGA\\PLF");
  }

  void read_top_level() {
    try {
      top_list_ = base::read_item_list(drive_.dos(), join(kTopLevel, kListFile));
    } catch (const dos::Error& e) {
      throw ImportError("the top level's item list C:\\TOLVACGA\\TOLVAFLS.DAT cannot be read: " +
                        std::string(e.what()));
    }
    // Item lists count from 1. The import's own item from last time is skipped, so that its cell
    // counts as free when plan_top_level() wants to use it again.
    for (int k = 1; k <= top_list_.loaded(); ++k) {
      const std::string& name = top_list_.entry(k);
      if (upper(name) == old_top_name()) continue;
      try {
        base::PlfRecord r = base::read_plf_any(drive_.dos(), base::plf_path(name)).record;
        if (std::optional<Cell> cell = cell_of(r)) {
          top_taken_.insert(*cell);
          for (Cell reserved : kReservedCells)
            if (*cell == reserved) reserved_[reserved] = name;
        }
      } catch (const dos::Error&) {
        // A record the desktop cannot read either holds no cell we could keep.
      }
    }
  }

  // Empty when no earlier import named a top item, which matches no real entry.
  std::string old_top_name() const {
    auto it = old_.names.find(c_.top_id);
    return it == old_.names.end() ? std::string() : it->second;
  }

  bool ours(const std::string& path) const { return old_.files.contains(upper(path)); }

  // Every name the user's own files use is taken; names we gave before stay ours.
  void take_users_names() {
    // Takes the part before the extension, because an item uses one name for its record, its icon
    // and its link. A user's file in one of the three folders therefore blocks the name in all of
    // them.
    auto take_stems = [&](std::string_view folder, std::string_view pattern) {
      if (!drive_.is_folder(folder)) return;
      for (const std::string& f : drive_.files(join(folder, pattern)))
        if (!ours(join(folder, f))) names_.take(f.substr(0, f.find('.')));
    };
    take_stems("\\TOLVACGA\\PLF", "*.*");
    take_stems("\\TOLVACGA\\ICONS", "*.*");
    take_stems(c_.links_folder, "*.*");
    if (drive_.is_folder(c_.menu_folder))
      for (const std::string& f : drive_.folders(c_.menu_folder))
        if (!old_.folders.contains(join(c_.menu_folder, f))) names_.take(f);
    // Earlier names are just candidates here. They are not entered in names_ until name_for()
    // finds them still free.
    for (const auto& [id, name] : old_.names) kept_.emplace(id, name);
  }

  // Gives one name to an id for the whole run. A repeated id gets the name it already has; an id
  // known from the last import gets its old name back, unless a user's file or an id handled
  // earlier in this run holds it; otherwise a new one is made from the hint. Keeping names stable
  // keeps the files of unchanged items unchanged.
  std::string name_for(const std::string& id, std::string_view hint) {
    if (auto it = new_.names.find(id); it != new_.names.end()) return it->second;
    std::string name;
    auto kept = kept_.find(id);
    if (kept != kept_.end() && !names_.taken(kept->second)) {
      name = kept->second;
      names_.take(name);
    } else {
      name = names_.assign(name_stem(hint));
    }
    new_.names[id] = name;
    return name;
  }

  // Records the wanted contents without writing them. Paths are put in upper case so that they
  // match the old list, and a second call for the same path replaces the first.
  void want(const std::string& path, std::string bytes) { files_[upper(path)] = std::move(bytes); }

  std::string plf(std::string_view description, std::string_view type, std::string_view icon,
                  std::string_view directory, std::string_view file_name, Cell cell) {
    base::PlfRecord r;
    r.description = std::string(description);
    r.program_type = std::string(type);
    r.icon_name = std::string(icon);
    r.drive = "C:";
    r.directory = std::string(directory);
    r.file_name = std::string(file_name);
    r.position_x = std::to_string(cell.x);
    r.position_y = std::to_string(cell.y);
    return base::plf_line(r);
  }

  // A MENU item leading to `folder`, with its own icon.
  std::string menu_item(const std::string& id, std::string_view hint, std::string_view title,
                        const std::string& folder, const base::IconBits& icon, Cell cell) {
    // The cell is part of the id because the record holds the position, so one target shown in two
    // cells needs two records. Back to \TOLVACGA in (2, 5) has the id "back:\TOLVACGA@2,5", and
    // the pages that share it share one record and icon.
    std::string name = name_for(id + "@" + std::to_string(cell.x) + "," + std::to_string(cell.y), hint);
    want(join(kPlfFolder, name + ".PLF"), plf(title, "MENU", name + ".CGA", folder, "", cell));
    want(join(base::kIconFolder, name + ".CGA"), base::icon_file_text(icon));
    return name;
  }

  std::string item_files(const Item& item, Cell cell) {
    std::string name = name_for(item.id, item.name_hint);
    std::string link = join(c_.links_folder, name + item.link_extension);
    want(link, item.link);
    std::string run = name;
    // An item with a note starts through a batch file that shows the note and then names the link.
    // The record then points to the batch file instead of the link.
    if (!item.note.empty()) {
      run = name + ".BAT";
      std::string echoed;
      for (char ch : item.note) {
        // In a batch file an echoed redirection character would act as one, so it becomes a blank.
        // A percent sign has to be doubled to be shown once: "50% off" is written as "50%% off".
        if (base::kRedirectionCharacters.find(ch) != std::string_view::npos) ch = ' ';
        if (ch == '%') echoed += '%';
        echoed += ch;
      }
      want(join(c_.links_folder, run),
           "@echo off\r\necho " + echoed + "\r\n" + name + item.link_extension + "\r\n");
    }
    want(join(kPlfFolder, name + ".PLF"),
         plf(item.description, "DOS", name + ".CGA", c_.links_folder, run, cell));
    std::string icon_path = join(base::kIconFolder, name + ".CGA");
    // When the icon's source is the same as last time, the bytes on the drive are taken over
    // instead of drawing the icon again. compare() then finds the file unchanged. If the file is
    // gone, current stays empty and the icon is made anew.
    std::optional<std::string> current;
    auto source = old_.sources.find(name);
    if (item.make_icon && !item.icon_source.empty() && source != old_.sources.end() &&
        source->second == item.icon_source)
      current = drive_.read(icon_path);
    if (current) {
      want(icon_path, *current);
    } else {
      auto start = std::chrono::steady_clock::now();
      want(icon_path, base::icon_file_text(item.make_icon ? item.make_icon() : item.icon));
      report_.icon_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Remembers the source for the next import, which can reuse the icon only with this entry.
    if (!item.icon_source.empty()) new_.sources[name] = item.icon_source;
    return name;
  }

  // The pages of one level: the items in reading order, More at (7, 5) while more follow, Back
  // at (2, 5), the top level's reserved items in their cells.
  template <typename Fill>
  void paged_level(const std::string& id, const std::string& folder, std::string_view parent_folder,
                   const std::string& back_to, std::string_view title, int count, Fill fill) {
    // Rounds up, with at least one page: 36 items give 1 page, 37 give 2, and a level without
    // items still gets a page that holds Back.
    int pages = std::max(1, (count + kCellsPerPage - 1) / kCellsPerPage);
    std::string leaf = folder.substr(folder.rfind('\\') + 1);
    for (int p = 1; p <= pages; ++p) {
      LevelPlan level;
      // Further pages are folders beside the first one, not inside it, so they share its parent.
      level.folder = join(parent_folder, page_folder(leaf, p));
      level.title = std::string(title) +
                    (pages > 1 ? " (" + std::to_string(p) + "/" + std::to_string(pages) + ")" : "");
      std::map<Cell, std::string> cells;
      // The range is half open. With 40 items, page 2 runs from 36 up to 40 and shows 4 items,
      // placed again from (1, 1).
      int first = (p - 1) * kCellsPerPage, last = std::min(count, p * kCellsPerPage);
      for (int k = first; k < last; ++k) cells[page_cell(k - first)] = fill(k, page_cell(k - first));
      level.items = last - first;
      if (p < pages)
        cells[kMoreCell] =
            menu_item(id + "/more" + std::to_string(p + 1), "MORE", "More of " + std::string(title),
                      join(parent_folder, page_folder(leaf, p + 1)), c_.more_icon, kMoreCell);
      // Back leads to the level above from whichever page it is on, not to the page before.
      cells[kBackCell] = menu_item("back:" + back_to, "BACK", "Back", back_to, c_.back_icon, kBackCell);
      for (const auto& [cell, name] : reserved_) cells[cell] = name;
      // The map sorts by column first, because x comes first in Cell. The item list needs reading
      // order, so the cells are sorted again by row and then column.
      std::vector<std::pair<Cell, std::string>> ordered(cells.begin(), cells.end());
      std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.y, a.first.x) < std::pair(b.first.y, b.first.x);
      });
      int k = 1;
      // Entries count from 1. A full page has at most 36 items, More, Back and three reserved
      // ones, 41 in all.
      for (const auto& [cell, name] : ordered) level.list.entry(k++) = name;
      level.list.count = int(ordered.size());
      want(join(level.folder, kListFile), base::item_list_text(level.list));
      new_.folders.insert(upper(level.folder));
      levels_.push_back(std::move(level));
    }
  }

  void plan() {
    new_.folders.insert(upper(c_.links_folder));
    new_.folders.insert(upper(c_.menu_folder));
    // The part before the last backslash. For a menu folder directly under the root, such as
    // \MENU, that is empty and becomes the root itself.
    std::string parent = c_.menu_folder.substr(0, c_.menu_folder.rfind('\\'));
    if (parent.empty()) parent = "\\";
    if (c_.by_category) {
      std::vector<const Category*> shown;
      // Groups the items by category, keeping their order within each. The pointers refer to the
      // caller's collection, which outlives the plan. A category without items gets neither a menu
      // item nor a folder, and the shown ones keep the collection's order.
      std::map<std::string, std::vector<const Item*>> by_key;
      for (const Item& item : c_.items) by_key[item.category].push_back(&item);
      for (const Category& cat : c_.categories)
        if (!by_key[cat.key].empty()) shown.push_back(&cat);
      paged_level(c_.top_id, c_.menu_folder, parent, std::string(kTopLevel), c_.top_title, int(shown.size()),
                  [&](int k, Cell cell) {
                    const Category& cat = *shown[size_t(k)];
                    return menu_item("level:" + cat.key, cat.folder, cat.title,
                                     join(c_.menu_folder, cat.folder), cat.icon, cell);
                  });
      for (const Category* cat : shown) {
        const std::vector<const Item*>& items = by_key[cat->key];
        paged_level("level:" + cat->key, join(c_.menu_folder, cat->folder), c_.menu_folder, c_.menu_folder,
                    cat->title, int(items.size()),
                    [&](int k, Cell cell) { return item_files(*items[size_t(k)], cell); });
      }
    } else {
      paged_level(c_.top_id, c_.menu_folder, parent, std::string(kTopLevel), c_.top_title,
                  int(c_.items.size()),
                  [&](int k, Cell cell) { return item_files(c_.items[size_t(k)], cell); });
    }
    plan_top_level();
  }

  // Places one item on the top level that leads to the menu folder. It goes back to its former
  // cell if that is still free, else to the first free cell of rows 1 to 4, then to (7, 5) and
  // last to (2, 5). With none free the import stops, before anything is written.
  void plan_top_level() {
    std::string old_name = old_top_name();
    std::optional<Cell> cell;
    if (!old_name.empty())
      if (std::optional<std::string> bytes = drive_.read(base::plf_path(old_name))) try {
          // The former record is parsed just for its position. One that cannot be parsed is no
          // error: the search for a free cell below takes over.
          base::FieldReader in = base::FieldReader::from_text(*bytes);
          if (std::optional<Cell> c = cell_of(base::parse_plf_any(in).record); c && !top_taken_.contains(*c))
            cell = c;
        } catch (const dos::Error&) {
        }
    for (int k = 0; !cell && k < kCellsPerPage; ++k)
      if (!top_taken_.contains(page_cell(k))) cell = page_cell(k);
    for (Cell c : {kMoreCell, kBackCell})
      if (!cell && !top_taken_.contains(c)) cell = c;
    if (!cell) throw ImportError("the top level has no free cell for the " + c_.top_title + " item");
    std::string name = name_for(c_.top_id, c_.top_title);
    want(join(kPlfFolder, name + ".PLF"),
         plf(c_.top_title, "MENU", name + ".CGA", c_.menu_folder, "", *cell));
    want(join(base::kIconFolder, name + ".CGA"), base::icon_file_text(c_.top_icon));
    LevelPlan top;
    top.folder = std::string(kTopLevel);
    top.title = "the top level";
    top.top = true;
    // Starts from the user's own list. The top level's list is not passed to want(); it reaches
    // the drive through the staging folder when the top level is assembled.
    top.list = top_list_;
    bool listed = false;
    int n = top_list_.loaded();
    for (int k = 1; k <= n; ++k)
      if (upper(top.list.entry(k)) == name) listed = true;
    // A name of ours the top level no longer wants (renamed) goes; the user's stay as they are.
    if (!listed) {
      // Drops the former name if there was one and puts the new one at the end, with the other
      // entries in their old order. The room is tested after the drop and before the addition, so
      // a renamed item fits into a full list.
      std::vector<std::string> kept;
      for (int k = 1; k <= n; ++k)
        if (old_name.empty() || upper(top.list.entry(k)) != old_name) kept.push_back(top.list.entry(k));
      if (kept.size() >= size_t(base::ItemList::kMaxSaved))
        throw ImportError("the top level's item list is full (45 items): there is no room for " +
                          c_.top_title);
      kept.push_back(name);
      top.list = base::ItemList{};
      for (size_t k = 0; k < kept.size(); ++k) top.list.entry(int(k) + 1) = kept[k];
      top.list.count = int(kept.size());
      // Makes compare() assemble the top level again, since its list is not among the compared
      // files.
      top_changed_ = true;
    }
    top.items = top.list.loaded();
    levels_.push_back(std::move(top));
  }

  // A record or link that no longer holds what an import left there is the user's now.
  bool changed_by_user(const std::string& path, const std::string& now) const {
    bool record_or_link = path.starts_with(upper(std::string(kPlfFolder))) ||
                          path.starts_with(upper(std::string(c_.links_folder) + "\\"));
    auto it = old_.digests.find(path);
    return record_or_link && it != old_.digests.end() && it->second != digest(now);
  }

  // The results are stored in the made list and compared at the next import. With another
  // algorithm or format the old digests would no longer match, and records and links would be
  // taken for files the user changed. The buffer holds 16 hex digits and the final zero.
  static std::string digest(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
  }

  // Which files differ from the drive, and which of the old ones go.
  void compare() {
    std::set<std::string> changed_plfs_icons;
    // The order of the tests counts: a foreign item list stops the import, a record or link the
    // user changed is kept, equal bytes are merely counted, and what remains is due for writing.
    for (const auto& [path, bytes] : files_) {
      std::optional<std::string> now = drive_.read(path);
      // A level of the user's own where the import's would go is never written over.
      if (now && *now != bytes && is_level_file(path) && !old_.files.contains(path))
        throw ImportError(drive_name(path) +
                          " is an item list of your own, not the import's: move it away and import again");
      if (now && changed_by_user(path, *now)) {
        // Keeps the old digest, not one of the user's bytes, so that the next import sees the
        // difference again and keeps the file again. The path stays out of changed_ and so causes
        // no writing and no new screen.
        new_.digests[path] = old_.digests.at(path);
        report_.actions.push_back("keep " + drive_name(path) + " as the user changed it");
        continue;
      }
      new_.digests[path] = digest(bytes);
      if (now && *now == bytes) {
        ++report_.unchanged;
        continue;
      }
      changed_.insert(path);
      report_.actions.push_back((now ? "update " : "make ") + drive_name(path));
    }
    // The menu screens are made by the machine and are not in files_, so without this set those of
    // the current levels would look stale. The screen of a level that is gone is not in it and is
    // removed.
    std::set<std::string> screens;
    for (const LevelPlan& level : levels_)
      if (!level.top) screens.insert(upper(join(level.folder, kScreenFile)));
    for (const std::string& f : old_.files)
      if (!files_.contains(f) && !screens.contains(f) && drive_.dos().exists(f) &&
          !changed_by_user(f, drive_.read(f).value_or(""))) {
        stale_files_.push_back(f);
        report_.actions.push_back("remove " + drive_name(f));
      }
    for (const std::string& f : old_.folders)
      if (!new_.folders.contains(f) && drive_.is_folder(f)) stale_folders_.push_back(f);
    // A path sorts after its own parent, so the reverse order puts \A\B before \A.
    std::sort(stale_folders_.rbegin(), stale_folders_.rend());  // deepest first
    for (const std::string& f : stale_folders_) report_.actions.push_back("remove " + drive_name(f));

    // A level is assembled again when its picture is missing, its item list changed, or the record
    // or icon of one of its entries is to be written, because the old picture would then be out of
    // date.
    for (LevelPlan& level : levels_) {
      bool rebuild = !drive_.dos().exists(join(level.folder, kScreenFile));
      if (level.top) {
        rebuild = rebuild || top_changed_;
        // The user's own items on the top level are theirs: only our item counts.
        std::string name = new_.names[c_.top_id];
        rebuild = rebuild || changed_.contains(upper(join(kPlfFolder, name + ".PLF"))) ||
                  changed_.contains(upper(join(base::kIconFolder, name + ".CGA")));
      } else {
        rebuild = rebuild || changed_.contains(upper(join(level.folder, kListFile)));
        for (int k = 1; k <= level.list.loaded() && !rebuild; ++k) {
          const std::string& name = level.list.entry(k);
          rebuild = changed_.contains(upper(join(kPlfFolder, name + ".PLF"))) ||
                    changed_.contains(upper(join(base::kIconFolder, name + ".CGA")));
        }
      }
      if (rebuild) {
        // Points into levels_, which must not grow or be reordered from here on.
        rebuilds_.push_back(&level);
        report_.actions.push_back("assemble the menu screen of " + drive_name(level.folder));
      }
      if (!(level.top && c_.top_title.empty()))
        report_.levels.push_back({drive_name(level.folder), level.title, level.items});
    }
    // A written or a removed icon file makes the catalogue outdated.
    for (const std::string& path : changed_)
      if (path.starts_with(upper(std::string(base::kIconFolder)))) icons_changed_ = true;
    for (const std::string& path : stale_files_)
      if (path.starts_with(upper(std::string(base::kIconFolder)))) icons_changed_ = true;
    if (icons_changed_) report_.actions.push_back("renew the icon catalogue C:\\TOLVACGA\\ICONS\\ICONS.DAT");
  }

  void progress(const std::string& line) {
    if (o_.progress) o_.progress(line);
  }

  void write_made_list(const MadeList& list) {
    base::write_whole_file(drive_.dos(), c_.made_list, list.text());
  }

  // Writes in an order that leaves the levels in force alone for as long as possible: merged list,
  // records and icons, staged screens, switch, removals, final list. An exception before the
  // switch leaves the old item lists and pictures in place.
  void apply() {
    bool nothing = changed_.empty() && stale_files_.empty() && stale_folders_.empty() && rebuilds_.empty() &&
                   !icons_changed_;
    // Adds the planned files and the screens to the new list, kept user files among them, so that
    // the next import still knows them as its own.
    for (const auto& [path, bytes] : files_) new_.files.insert(path);
    for (const LevelPlan& level : levels_)
      if (!level.top) new_.files.insert(upper(join(level.folder, kScreenFile)));
    // Even with no file to change, the list may differ from the one on the drive, for instance
    // when it is missing; then the run goes on to write it.
    if (nothing && drive_.read(c_.made_list) == new_.text()) return;

    // Until the levels are switched, the list names the old files and the new ones, so that a
    // failure part way leaves nothing behind that the next import would not clear.
    MadeList both = new_;
    both.files.insert(old_.files.begin(), old_.files.end());
    both.folders.insert(old_.folders.begin(), old_.folders.end());
    // emplace leaves an id that is already there alone, so a new name wins over the old one for
    // the same id.
    for (const auto& [id, name] : old_.names) both.names.emplace(id, name);
    // Clears what an interrupted run may have left, since a stale picture in staging could pass
    // for a new one.
    drive_.remove_tree(kStaging);
    try {
      write_made_list(both);
      for (const std::string& folder : new_.folders) drive_.make_folders(folder);
      drive_.make_folders(std::string(kIconFolderPath()));
      int done = 0;
      // Records and icons must be on the drive before the screens are assembled from them. Item
      // lists wait, because writing them now would change levels that still have their old
      // pictures.
      for (const std::string& path : changed_) {
        if (is_level_file(path)) continue;
        base::write_whole_file(drive_.dos(), path, files_.at(path));
        ++report_.written;
        if (++done % 500 == 0) progress("written " + std::to_string(done) + " files");
      }
      // Each level to assemble gets a folder of its own under the staging folder, so the
      // screen updater makes its picture without touching the level in force.
      std::vector<std::string> staged;
      // Staging folders are numbered from 1: rebuilds_[0] gets L1. staged[k] belongs to
      // rebuilds_[k], which the switch below relies on.
      for (size_t k = 0; k < rebuilds_.size(); ++k) {
        std::string folder = join(kStaging, "L" + std::to_string(k + 1));
        drive_.make_folders(folder);
        base::save_item_list(drive_.dos(), rebuilds_[k]->list, join(folder, kListFile));
        staged.push_back(folder);
      }
      if (!staged.empty()) progress("assembling " + std::to_string(staged.size()) + " menu screens");
      auto start = std::chrono::steady_clock::now();
      // The catalogue joins this run if no files are to be removed. Otherwise it waits for a
      // second run, so that it is built from the icons that remain. With no levels and no
      // catalogue to do, the call returns at once.
      run_on_machine(o_.tolva, root_, staged, icons_changed_ && stale_files_.empty());
      report_.machine_seconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      report_.screens = int(staged.size());
      // All the pictures are checked before the first level is switched, so one missing or wrong
      // in size stops the import with the old levels in force.
      for (const std::string& folder : staged) {
        std::optional<std::string> screen = drive_.read(join(folder, kScreenFile));
        if (!screen || screen->size() != kScreenImageBytes)
          throw ImportError("the screen updater made no menu screen in " + drive_name(folder));
      }
      // The switch: every level's list and picture from its staging folder, the top level last.
      std::vector<size_t> order(rebuilds_.size());
      for (size_t k = 0; k < order.size(); ++k) order[k] = k;
      std::stable_partition(order.begin(), order.end(), [&](size_t k) { return !rebuilds_[k]->top; });
      for (size_t k : order) {
        const LevelPlan& level = *rebuilds_[k];
        base::write_whole_file(drive_.dos(), join(level.folder, kScreenFile),
                               *drive_.read(join(staged[k], kScreenFile)));
        base::write_whole_file(drive_.dos(), join(level.folder, kListFile),
                               *drive_.read(join(staged[k], kListFile)));
        report_.written += 2;
      }
      // A level whose list changed without a new picture cannot happen: any change of its list
      // assembles it. What is left are lists written as they are.
      for (const std::string& path : changed_)
        if (is_level_file(path) && !staged_level(path)) {
          base::write_whole_file(drive_.dos(), path, files_.at(path));
          ++report_.written;
        }
    } catch (...) {
      // A failure to clear the staging folder is swallowed here, so that the caller gets the first
      // error and not one from the cleaning up.
      try {
        drive_.remove_tree(kStaging);
      } catch (const dos::Error&) {
      }
      throw;
    }
    drive_.remove_tree(kStaging);
    // Old files go after the switch, because until then the levels in force may still list them.
    for (const std::string& f : stale_files_) {
      drive_.dos().remove(f);
      ++report_.removed;
    }
    for (const std::string& f : stale_folders_) {
      drive_.remove_tree(f);
      ++report_.removed;
    }
    if (icons_changed_ && !stale_files_.empty()) {
      auto start = std::chrono::steady_clock::now();
      run_on_machine(o_.tolva, root_, {}, true);
      report_.machine_seconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Replaces the merged list with the exact one. This comes last: if a removal fails, the merged
    // list still names the old files for the next import to clear.
    write_made_list(new_);
  }

  static std::string_view kIconFolderPath() { return "\\TOLVACGA\\ICONS"; }

  // Compares with the item list paths of the planned levels, in upper case as in files_.
  bool is_level_file(const std::string& path) const {
    for (const LevelPlan& level : levels_)
      if (path == upper(join(level.folder, kListFile))) return true;
    return false;
  }
  bool staged_level(const std::string& path) const {
    for (const LevelPlan* level : rebuilds_)
      if (path == upper(join(level->folder, kListFile))) return true;
    return false;
  }

  fs::path root_;
  const Collection& c_;
  const WriteOptions& o_;
  Drive drive_;
  MadeList old_, new_;
  base::ItemList top_list_;
  // Cells held by the user's items on the top level, without the import's own item.
  std::set<Cell> top_taken_;
  // The top level's items in the reserved cells, which are repeated on each page.
  std::map<Cell, std::string> reserved_;
  NameTable names_;
  // Names from the last import by id, offered again by name_for().
  std::map<std::string, std::string> kept_;
  std::map<std::string, std::string> files_;  // upper-case DOS path -> bytes
  std::set<std::string> changed_;
  std::vector<std::string> stale_files_, stale_folders_;
  std::vector<LevelPlan> levels_;
  std::vector<LevelPlan*> rebuilds_;
  bool top_changed_ = false;
  bool icons_changed_ = false;
  Report report_;
};

}  // namespace

// Turns errors of the emulated DOS into ImportError, so callers need not know about the kernel;
// other exceptions pass through as they are. The Writer keeps references to the collection and the
// options, which is sound because it lives no longer than this call.
Report write_collection(const fs::path& root, const Collection& collection, const WriteOptions& options) {
  try {
    return Writer(root, collection, options).run();
  } catch (const dos::Error& e) {
    throw ImportError(std::string("the drive could not be written: ") + e.what());
  }
}

}  // namespace import
