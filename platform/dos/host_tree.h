#pragma once
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

bool inside(const std::filesystem::path& root, const std::filesystem::path& canonical);
// `dir` + "/" + `name`, and the folder a host path lies in.
std::string join(std::string_view dir, std::string_view name);
std::string parent_of(std::string_view host_path);

// The folders' listings, kept between lookups so that a name is not searched for by reading
// its whole folder each time. Every lookup still looks at each folder on its way (one stat):
// a listing is used again only while the path leads to the same folder (device and inode)
// with the same modification and change times. A change in the same timestamp tick as the
// listing would not move the times, so a listing read within a tenth of a second of its
// folder's last change (three seconds on file systems with whole-second times) is kept only
// while an inotify watch, set before it was read, reports nothing for the folder (local file
// systems only); otherwise it is read again at every lookup until its times are old enough.
// Links are checked again at every use, since where they lead can change without their
// folder changing. The kernel reports its own changes with changed().
class Listings {
 public:
  // `watch`: false keeps recent listings only by reading them again. `frozen_times` behaves as
  // on a file system whose times never move (for tests): every listing counts as recent and
  // only the folder's identity is compared.
  explicit Listings(bool watch = true, bool frozen_times = false)
      : watch_(watch), frozen_times_(frozen_times) {}
  ~Listings();
  Listings(const Listings&) = delete;
  Listings& operator=(const Listings&) = delete;

  // `root` is the drive's folder in canonical form; `dir` a folder inside it, as resolve_dir
  // gives it.
  std::vector<Entry> list(const std::filesystem::path& root, const std::string& dir);
  std::optional<Entry> find(const std::filesystem::path& root, const std::string& dir,
                            std::string_view dos_name);
  // The host folder of the directories `dirs` (from the root); Err::path_not_found when one of
  // them is missing or no directory.
  std::string resolve_dir(const std::filesystem::path& root, const std::vector<std::string>& dirs);

  // The kernel added, removed or renamed something in `dir`.
  void changed(const std::string& dir);

 private:
  enum class Kind : uint8_t { file, directory, link };
  struct Name {
    std::string dos_name;
    std::string host_name;
    Kind kind;
  };
  struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec status_changed{};
    bool settled = false;     // the times will move with the next change
    int watch = -1;           // while not settled: the inotify watch on the folder, if any
    std::vector<Name> names;  // by DOS name, then host name
  };
  using Map = std::unordered_map<std::string, Listing>;

  // The listing of `dir` as it is now; nullptr when it cannot be read.
  const Listing* listing(const std::string& dir);
  Map::iterator drop(Map::iterator it);
  void drop_all();
  int add_watch(int dir_fd);  // -1 when the folder cannot be watched
  void release_watch(int wd);
  void read_events();  // drops the listings of folders that changed

  bool watch_;
  bool frozen_times_;
  int inotify_ = -1;
  bool inotify_failed_ = false;
  std::unordered_map<int, int> watch_users_;  // listings by watch (one folder can have two paths)
  Map listings_;                              // by host folder
};

}  // namespace dos::host_tree
