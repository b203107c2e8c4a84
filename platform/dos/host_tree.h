#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/os/unique_fd.h"

// What DOS sees of a host folder. Only entries whose host name already is a valid upper- or
// lower-case 8.3 name exist for DOS (dot files, long names and names with blanks do not);
// when several host names differ only in case, the first in host byte order is the one seen.
// Only regular files and directories count; a symbolic link counts when what it leads to is
// inside the drive's folder, and is invisible otherwise.
//
// Every name is resolved from a descriptor of the drive's root, one component at a time,
// never following a link by the host's own path walk: a link is read and its target walked
// the same way, and one that climbs above the root or names a host path outside it leads
// nowhere. Whatever is done to a name is done through the descriptor of its folder with the
// last component alone, so a link swapped in by another host process between the lookup and
// the use cannot lead outside the drive.
namespace dos {
struct FoundName;
}

namespace dos::host_tree {

// `dir` + "/" + `name`.
std::string join(std::string_view dir, std::string_view name);

// A folder reached from a drive's root without leaving it.
struct Folder {
  os::UniqueFd fd;   // O_PATH
  std::string path;  // the host path it was reached by: for messages, never used for access
};

// The folders from a drive's root to the one a name lies in.
class Trail {
 public:
  explicit Trail(const Folder& root) : root_(&root) {}
  const Folder& root() const { return *root_; }
  const Folder& back() const { return below_.empty() ? *root_ : below_.back(); }
  int fd() const { return back().fd.get(); }
  const std::string& path() const { return back().path; }
  size_t depth() const { return below_.size(); }
  void push(Folder f) { below_.push_back(std::move(f)); }
  void pop() { below_.pop_back(); }
  void to_root() { below_.clear(); }
  Trail clone() const;  // the same folders through descriptors of its own

 private:
  const Folder* root_;
  std::vector<Folder> below_;
};

// Whether changes to the folder are all seen by a watch: local file systems only, where every
// change passes through this machine's kernel.
bool can_watch(int folder);

// Opens a drive's root; nullopt when `canonical` is no folder that can be opened.
std::optional<Folder> open_root(const std::filesystem::path& canonical);

struct Entry {
  std::string host_name;
  std::string dos_name;
  bool directory = false;
  bool link = false;      // host_name is a link; `status` is of what it leads to
  struct stat status {};  // of what the entry names
};

// Where an entry's content lies once links are followed: a folder and a name in it that is
// no link ("" when the content is the folder itself).
struct Place {
  int folder = -1;  // the descriptor of that folder (owned by `trail`, or by the caller's trail)
  std::string name;
  std::string folder_path;     // for messages
  std::optional<Trail> trail;  // only when a link was followed
  std::string path() const { return name.empty() ? folder_path : join(folder_path, name); }
};

// The folders' listings, kept between lookups so that a name is not searched for by reading
// its whole folder each time. Every lookup still looks at each folder on its way (one fstat):
// a listing is used again only for the same folder (device and inode) with the same
// modification and change times. A change in the same timestamp tick as the listing would not
// move the times, so a listing read within a tenth of a second of its folder's last change
// (three seconds on file systems with whole-second times) is kept only while an inotify watch,
// set before it was read, reports nothing for the folder (local file systems only); otherwise
// it is read again at every lookup until its times are old enough. Links are followed afresh
// at every use, since where they lead can change without their folder changing. The kernel
// reports its own changes with changed().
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

  // The folders of the directories `dirs` (from the root); Err::path_not_found when one of
  // them is missing or no directory.
  Trail resolve_dir(const Folder& root, const std::vector<std::string>& dirs);
  // The entries of `at` whose DOS names match `pattern` (a DOS wildcard name; empty: all).
  std::vector<Entry> list(const Trail& at, std::string_view pattern = {});
  // The same names, each with whether it is a directory, and nothing more read of the host
  // than where links lead (one leading nowhere is left out).
  std::vector<FoundName> list_names(const Trail& at, std::string_view pattern);
  std::optional<Entry> find(const Trail& at, std::string_view dos_name);
  // Where the content of `e` (found in `at`) lies; Err::file_not_found when a link no longer
  // leads to it inside the drive.
  Place place_of(const Trail& at, const Entry& e);

  // The kernel is about to add, remove or rename entries of `folder`, and has done so:
  // `touched` are the host names the change may have added or removed there. A large folder's
  // listing is then kept, updated in place, under a watch that still shows what anyone else
  // changes; a small one is read again when next needed.
  void before_change(int folder);
  void after_change(int folder, std::initializer_list<std::string_view> touched);
  // `folder` is going away, or changed in a way not told: its listing is dropped.
  void changed(int folder);

  // How many times a folder was read, for tests and benchmarks.
  uint64_t folder_reads() const { return folder_reads_; }
  // Whether the host refused a watch for want of room (its limits are per user, so other
  // programs can use them up); recent large folders are then read again instead.
  bool watch_refused() const { return watch_refused_; }

 private:
  enum class Kind : uint8_t { file, directory, link };
  // One visible entry of a folder, in sixteen bytes: a listing of thousands of names is sorted
  // and copied without a call a name. The host name is the DOS name with some letters in
  // lower case, so it is kept as which ones.
  struct Name {
    // `dos_name` (NUL-padded) and `lower_case` as dos_name_of_host made them of the host name.
    Name(const std::array<char, 12>& dos_name, size_t dos_size, uint16_t lower_case, Kind k)
        : dos(dos_name), lower(lower_case), size(uint8_t(dos_size)), kind(k) {}
    std::string_view dos_name() const { return {dos.data(), size}; }
    std::string host_name() const;
    bool has_host_name(std::string_view host_name) const;
    std::array<char, 12> dos;
    uint16_t lower = 0;  // bit 11 - i: character i is lower case on the host
    uint8_t size;
    Kind kind;
  };
  static std::optional<Kind> kind_of(unsigned char d_type);  // what counts of a directory entry
  // By DOS name, then host name (in byte order, where upper case comes first). The name is
  // compared as two big-endian numbers: a byte loop made the sort of a large folder five times
  // slower.
  static bool by_name(const Name& a, const Name& b) {
    const uint64_t ah = big_endian<uint64_t>(a.dos.data()), bh = big_endian<uint64_t>(b.dos.data());
    if (ah != bh) return ah < bh;
    const uint32_t al = big_endian<uint32_t>(a.dos.data() + 8), bl = big_endian<uint32_t>(b.dos.data() + 8);
    return al != bl ? al < bl : a.lower < b.lower;
  }
  // The same twelve characters, compared as words: a call to compare them cost more than the
  // rest of a name's listing.
  static bool same_chars(const std::array<char, 12>& a, const std::array<char, 12>& b) {
    uint64_t ah, bh;
    uint32_t al, bl;
    std::memcpy(&ah, a.data(), 8);
    std::memcpy(&bh, b.data(), 8);
    std::memcpy(&al, a.data() + 8, 4);
    std::memcpy(&bl, b.data() + 8, 4);
    return ah == bh && al == bl;
  }
  template <class Word>
  static Word big_endian(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::little) {
      if constexpr (sizeof w == 8)
        w = __builtin_bswap64(w);
      else
        w = __builtin_bswap32(w);
    }
    return w;
  }
  struct Key {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<ino_t>()(k.inode) ^ (size_t(k.device) << 1); }
  };
  struct Listing {
    timespec modified{};
    timespec status_changed{};
    bool settled = false;     // the times will move with the next change
    int watch = -1;           // while not settled: the inotify watch on the folder, if any
    std::vector<Name> names;  // by DOS name, then host name
  };
  using Map = std::unordered_map<Key, Listing, KeyHash>;

  // The listing of `folder` as it is now; nullptr when it cannot be read. `keep_watched`: kept
  // under a watch whatever its size and times.
  const Listing* listing(int folder, bool keep_watched = false);
  // `folder_size`: what the host says the folder takes, for the size of the read.
  bool read_names(int folder, off_t folder_size, std::vector<Name>& out);
  static void add_name(int folder, std::string_view host, unsigned char type, std::vector<Name>& out);
  static void sort_names(std::vector<Name>& names);
  std::optional<Entry> entry_of(const Trail& at, const Name& n);
  bool enter_directory(Trail& t, std::string_view dos_name);  // steps into it, links followed
  Map::iterator drop(Map::iterator it);
  void drop_all();
  int add_watch(int dir_fd);  // -1 when the folder cannot be watched
  void release_watch(int wd);
  // Drops the listings of folders that changed, except for changes of `touched` names in the
  // folder watched as `editing`.
  void read_events(int editing = -1, std::initializer_list<std::string_view> touched = {});

  bool watch_;
  bool frozen_times_;
  int inotify_ = -1;
  bool inotify_failed_ = false;
  bool watch_refused_ = false;
  Map listings_;                     // by folder
  std::unique_ptr<char[]> dirents_;  // what the host lists of a folder, kept for the next read
  size_t dirents_size_ = 0;
  uint64_t folder_reads_ = 0;
};

}  // namespace dos::host_tree
