#include "platform/dos/host_tree.h"

#include <dirent.h>
#include <fcntl.h>
#if __has_include(<linux/magic.h>)
#include <linux/magic.h>
#define TOLVA_HAVE_FS_MAGIC 1
#endif
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/dos/leftovers.h"
#include "platform/dos/names.h"

namespace fs = std::filesystem;

namespace dos::host_tree {

std::string join(std::string_view dir, std::string_view name) {
  std::string out;
  out.reserve(dir.size() + 1 + name.size());
  out += dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

namespace {

// More folders than a DOS program walks through; past it the listings are read afresh.
constexpr size_t kMaxListings = 256;
// As many links as the host itself follows in one name.
constexpr int kMaxLinks = 40;

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Folders with fewer entries are read again while their times are recent rather than watched:
// a watch makes the process pay for the host's clean-up of it when it ends (some 20 ms), and
// reading a small folder costs microseconds.
constexpr size_t kWatchFrom = 16;
constexpr off_t kOneBlock = 4096;

// The host's limits on watches and descriptors, not a fault of the folder.
bool out_of_room(int error) {
  return error == EMFILE || error == ENFILE || error == ENOSPC || error == ENOMEM;
}

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// True when a change made from `now` on is sure to get a later time than `stamp`. File systems
// stamp with a clock that may lag by a tick (a few milliseconds); ones that keep whole seconds
// (or two) are given the more.
bool settled_at(const timespec& stamp, const timespec& now) {
  const int64_t margin_ns = stamp.tv_nsec == 0 ? 3'000'000'000 : 100'000'000;
  int64_t age_ns =
      (int64_t(now.tv_sec) - int64_t(stamp.tv_sec)) * 1'000'000'000 + (now.tv_nsec - stamp.tv_nsec);
  return age_ns > margin_ns;
}

std::optional<Folder> enter(const Trail& t, const std::string& name) {
  int fd = ::openat(t.fd(), name.c_str(), kFolderFlags);
  if (fd < 0) return std::nullopt;
  return Folder{os::UniqueFd(fd), join(t.path(), name)};
}

std::optional<std::string> read_link(int folder, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (n < 0) return std::nullopt;
    if (size_t(n) < target.size()) {
      target.resize(size_t(n));
      return target;
    }
    if (target.size() >= 65536) return std::nullopt;
    target.resize(target.size() * 2);
  }
}

// Follows `name` in t.back() without leaving the root: on success `t` ends at the folder that
// holds what the name leads to, `out` is its name there ("" for that folder itself) and `st`
// describes it. Links are read and walked here, never by the host.
bool follow(Trail& t, const std::string& name, std::string& out, struct stat& st, int& links_left) {
  if (::fstatat(t.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISLNK(st.st_mode)) {
    out = name;
    return true;
  }
  if (--links_left < 0) return false;
  std::optional<std::string> target = read_link(t.fd(), name);
  if (!target || target->empty()) return false;
  std::string_view rest = *target;
  if (rest.front() == '/') {
    // Only a host path into the drive's own folder; the root cannot be left by climbing either.
    const std::string& root = t.root().path;
    if (rest.compare(0, root.size(), root) != 0) return false;
    rest.remove_prefix(root.size());
    if (!rest.empty() && rest.front() != '/' && root.back() != '/') return false;
    t.to_root();
  }
  std::vector<std::string> parts;
  for (size_t at = 0; at <= rest.size();) {
    size_t slash = std::min(rest.find('/', at), rest.size());
    if (slash > at) parts.emplace_back(rest.substr(at, slash - at));
    at = slash + 1;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    bool last = i + 1 == parts.size();
    if (p == "." || p == "..") {
      if (p == "..") {
        if (t.depth() == 0) return false;
        t.pop();
      }
      continue;
    }
    std::string inner;
    if (!follow(t, p, inner, st, links_left)) return false;
    if (last) {
      out = inner;
      return true;
    }
    if (!S_ISDIR(st.st_mode)) return false;
    if (!inner.empty()) {
      std::optional<Folder> f = enter(t, inner);
      if (!f) return false;
      t.push(std::move(*f));
    }
  }
  // The link ends in a folder of the trail itself ("..", ".", the root).
  out.clear();
  return ::fstat(t.fd(), &st) == 0;
}

// Steps from t.back() into the folder `name`, following links inside the drive.
bool descend(Trail& t, const std::string& name) {
  int links_left = kMaxLinks;
  std::string inner;
  struct stat st {};
  if (!follow(t, name, inner, st, links_left) || !S_ISDIR(st.st_mode)) return false;
  if (inner.empty()) return true;
  std::optional<Folder> f = enter(t, inner);
  if (!f) return false;
  t.push(std::move(*f));
  return true;
}

}  // namespace

Trail Trail::clone() const {
  Trail t(*root_);
  for (const Folder& f : below_)
    t.push(Folder{os::UniqueFd(::fcntl(f.fd.get(), F_DUPFD_CLOEXEC, 0)), f.path});
  return t;
}

std::optional<Folder> open_root(const fs::path& canonical) {
  int fd = ::open(canonical.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return Folder{os::UniqueFd(fd), canonical.native()};
}

namespace {

// Closing a watch descriptor that still has watches waits for the host to retire them, tens
// of milliseconds; nothing here needs that to be over, so one thread of the process closes
// them beside their owners. A thread a descriptor cost as much as the rest of a large
// folder's listing, and a process that makes many systems (tests) had dozens at once.
class Closer {
 public:
  static void close_beside(int fd) {
    static Closer* const closer = new Closer;  // never destroyed: its thread runs until the end
    if (!closer->take(fd)) ::close(fd);
  }

 private:
  bool take(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) {
      try {
        std::thread([this] { run(); }).detach();
      } catch (const std::system_error&) {
        return false;  // closed here, waiting as it must
      }
      started_ = true;
    }
    fds_.push_back(fd);
    wake_.notify_one();
    return true;
  }
  [[noreturn]] void run() {
    for (;;) {
      std::vector<int> fds;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !fds_.empty(); });
        fds.swap(fds_);
      }
      for (int fd : fds) ::close(fd);
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<int> fds_;
  bool started_ = false;
};

}  // namespace

Listings::~Listings() {
  if (inotify_ >= 0) Closer::close_beside(inotify_);
}

namespace {

// The d_type a listing would have given an entry of this status.
unsigned char entry_type(mode_t mode) {
  return S_ISREG(mode) ? DT_REG : S_ISDIR(mode) ? DT_DIR : S_ISLNK(mode) ? DT_LNK : DT_UNKNOWN;
}

}  // namespace

std::optional<Listings::Kind> Listings::kind_of(unsigned char d_type) {
  switch (d_type) {
    case DT_REG:
      return Kind::file;
    case DT_DIR:
      return Kind::directory;
    case DT_LNK:
      return Kind::link;
    default:
      return std::nullopt;
  }
}

std::string Listings::Name::host_name() const {
  std::string out(dos_name());
  for (size_t i = 0; i < out.size(); ++i)
    if (lower & (1u << (11 - i))) out[i] = char(out[i] - 'A' + 'a');
  return out;
}

bool Listings::Name::has_host_name(std::string_view host) const {
  if (host.size() != size) return false;
  for (size_t i = 0; i < size; ++i)
    if (host[i] != ((lower & (1u << (11 - i))) ? char(dos[i] - 'A' + 'a') : dos[i])) return false;
  return true;
}

// A large folder comes from the host in no useful order, and a comparison sort of it loses
// most of its time to mispredicted branches: it is sorted by the first eight characters one
// at a time instead, the last first, skipping those that are the same in every name; names
// alike in all eight (rare: extensions and case) are then put in order among themselves.
void Listings::sort_names(std::vector<Name>& names) {
  auto in_order = [](const Name& a, const Name& b) { return by_name(a, b); };
  if (names.size() < 256) {
    std::sort(names.begin(), names.end(), in_order);
    return;
  }
  constexpr size_t kDigits = 8;
  std::array<std::array<uint32_t, 256>, kDigits> counts{};
  for (const Name& n : names)
    for (size_t d = 0; d < kDigits; ++d) ++counts[d][static_cast<uint8_t>(n.dos[d])];
  std::vector<Name> scratch(names.size(), names.front());
  for (size_t d = kDigits; d-- > 0;) {
    std::array<uint32_t, 256>& at = counts[d];
    if (std::find(at.begin(), at.end(), uint32_t(names.size())) != at.end()) continue;
    uint32_t sum = 0;
    for (uint32_t& c : at) sum += std::exchange(c, sum);
    for (const Name& n : names) scratch[at[static_cast<uint8_t>(n.dos[d])]++] = n;
    names.swap(scratch);
  }
  auto head = [](const Name& n) { return big_endian<uint64_t>(n.dos.data()); };
  for (auto run = names.begin(); run != names.end();) {
    auto end = std::find_if(run + 1, names.end(), [&](const Name& n) { return head(n) != head(*run); });
    if (end - run > 1) std::sort(run, end, in_order);
    run = end;
  }
}

// One entry as the host listed it; `type` is its d_type.
void Listings::add_name(int folder, std::string_view host, unsigned char type, std::vector<Name>& out) {
  // What a writer that was killed left; its name is its own, so no one else is using it.
  if (host.front() == leftovers::kPrefix.front() && leftovers::left_by_ended_writer(host)) {
    ::unlinkat(folder, std::string(host).c_str(), 0);
    return;
  }
  std::array<char, 12> dos;
  uint16_t lower = 0;
  const size_t size = names::dos_name_of_host(host, dos, lower);
  if (size == 0) return;
  if (type == DT_UNKNOWN) {
    struct stat est {};
    if (::fstatat(folder, std::string(host).c_str(), &est, AT_SYMLINK_NOFOLLOW) != 0) return;
    type = entry_type(est.st_mode);
  }
  if (std::optional<Kind> kind = kind_of(type)) out.emplace_back(dos, size, lower, *kind);
}

bool Listings::read_names(int folder, [[maybe_unused]] off_t folder_size, std::vector<Name>& out) {
  ++folder_reads_;
  out.clear();
  os::UniqueFd fd{::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (!fd) return false;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // The host's records straight into one buffer sized to hold the whole folder (on ext4 and
  // tmpfs a record is at most twice what the folder's size counts for it; elsewhere the loop
  // reads on): a large folder is one call and no copy a name, where the C library reads
  // 32 KiB at a time and hands the names out one by one.
  const size_t wanted = std::clamp<size_t>(2 * size_t(std::max<off_t>(folder_size, 0)), 32 * 1024, 4 << 20);
  if (dirents_size_ < wanted) {
    dirents_ = std::make_unique_for_overwrite<char[]>(wanted);
    dirents_size_ = wanted;
  }
  for (;;) {
    const ssize_t n = ::getdents64(fd.get(), dirents_.get(), dirents_size_);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Once: reserved again at every further batch (a folder whose size tells too little, as
    // on a network file system), the names gathered so far would be copied whole each time.
    if (out.empty()) out.reserve(size_t(n) / 32);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(dirents_.get() + at);
      if (e->d_reclen == 0) return false;  // no record: nothing more can be trusted
      at += e->d_reclen;
      // No 8.3 name is longer than twelve; only the writers' leftovers need their whole length.
      size_t size = 0;
      while (size < 13 && e->d_name[size] != '\0') ++size;
      if (size == 13) {
        if (e->d_name[0] != leftovers::kPrefix.front()) continue;
        size = std::strlen(e->d_name);
      }
      add_name(fd.get(), std::string_view(e->d_name, size), e->d_type, out);
    }
  }
#else
  DIR* d = ::fdopendir(fd.get());
  if (!d) return false;
  fd.release();
  while (dirent* e = ::readdir(d)) add_name(::dirfd(d), e->d_name, e->d_type, out);
  ::closedir(d);
#endif
  sort_names(out);
  return true;
}

const Listings::Listing* Listings::listing(int folder, bool keep_watched) {
  struct stat st {};
  if (::fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  Key key{st.st_dev, st.st_ino};
  auto it = listings_.find(key);
  if (it != listings_.end()) {
    const Listing& l = it->second;
    bool same =
        frozen_times_ || (same_time(st.st_mtim, l.modified) && same_time(st.st_ctim, l.status_changed));
    if (same && l.settled) return &l;
    if (same && l.watch >= 0) {
      read_events();  // may drop this listing
      it = listings_.find(key);
      if (it != listings_.end()) {
        Listing& kept = it->second;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        if (!keep_watched && !frozen_times_ &&
            settled_at(kept.status_changed, now)) {  // watched all along: the times will move now
          release_watch(kept.watch);
          kept.watch = -1;
          kept.settled = true;
        }
        return &kept;
      }
    } else {
      drop(it);
    }
  }

  // Read afresh. The clock is read first: whatever changes after it moves the folder's times.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  Listing l;
  l.modified = st.st_mtim;
  l.status_changed = st.st_ctim;
  l.settled = !frozen_times_ && settled_at(st.st_ctim, now);  // a change sets the change time from the clock
  // A folder that takes more than a block on the host holds more names than kWatchFrom on
  // every file system watched: watched before it is read, it is read once.
  const bool watch_first = keep_watched || (!l.settled && st.st_size > kOneBlock);
  if (watch_first) {
    l.watch = add_watch(folder);
    if (l.watch >= 0) {
      if (::fstat(folder, &st) != 0) {
        release_watch(l.watch);
        return nullptr;
      }
      l.modified = st.st_mtim;
      l.status_changed = st.st_ctim;
      l.settled = false;
    }
  }
  if (!read_names(folder, st.st_size, l.names)) {
    release_watch(l.watch);
    return nullptr;
  }
  if (!watch_first && !l.settled && l.names.size() >= kWatchFrom) {
    // What was read may be older than the watch: read again under it, with the times it had.
    l.watch = add_watch(folder);
    if (l.watch >= 0 && (::fstat(folder, &st) != 0 || !read_names(folder, st.st_size, l.names))) {
      release_watch(l.watch);
      return nullptr;
    }
    l.modified = st.st_mtim;
    l.status_changed = st.st_ctim;
    if (l.watch >= 0) l.settled = false;
  }
  if (listings_.size() >= kMaxListings) drop_all();
  return &listings_.emplace(key, std::move(l)).first->second;
}

void Listings::before_change(int folder) {
  read_events();
  const Listing* l = listing(folder);
  if (!l || l->watch >= 0 || l->names.size() < kWatchFrom) return;
  // Kept without a watch so far: watched from now on, and still right if the times did not move
  // before the watch was set.
  struct stat st {};
  if (::fstat(folder, &st) != 0) return;
  auto it = listings_.find(Key{st.st_dev, st.st_ino});
  if (it == listings_.end()) return;
  Listing& kept = it->second;
  kept.watch = add_watch(folder);
  if (kept.watch < 0) return;
  kept.settled = false;
  if (::fstat(folder, &st) != 0 || (!frozen_times_ && (!same_time(st.st_mtim, kept.modified) ||
                                                       !same_time(st.st_ctim, kept.status_changed)))) {
    drop(it);
    listing(folder, true);
  }
}

void Listings::after_change(int folder, std::initializer_list<std::string_view> touched) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return;
  Key key{st.st_dev, st.st_ino};
  auto it = listings_.find(key);
  if (it == listings_.end()) return;
  if (it->second.watch < 0) {
    drop(it);  // read again when next needed: small, or not watched
    return;
  }
  read_events(it->second.watch, touched);  // what anyone else did drops it
  it = listings_.find(key);
  if (it == listings_.end()) return;
  Listing& l = it->second;
  // The names touched are as the host has them now.
  for (std::string_view host : touched) {
    std::array<char, 12> dos;
    uint16_t lower = 0;
    const size_t size = names::dos_name_of_host(host, dos, lower);
    if (size == 0) continue;
    std::erase_if(l.names, [&](const Name& n) { return n.has_host_name(host); });
    struct stat est {};
    if (::fstatat(folder, std::string(host).c_str(), &est, AT_SYMLINK_NOFOLLOW) != 0) continue;
    std::optional<Kind> kind = kind_of(entry_type(est.st_mode));
    if (!kind) continue;
    Name n(dos, size, lower, *kind);
    l.names.insert(std::upper_bound(l.names.begin(), l.names.end(), n, by_name), std::move(n));
  }
  if (::fstat(folder, &st) != 0) {
    drop(it);
    return;
  }
  l.modified = st.st_mtim;
  l.status_changed = st.st_ctim;
  l.settled = false;  // kept under the watch until the times are old enough
}

Listings::Map::iterator Listings::drop(Map::iterator it) {
  release_watch(it->second.watch);
  return listings_.erase(it);
}

void Listings::drop_all() {
  for (auto it = listings_.begin(); it != listings_.end();) it = drop(it);
}

bool can_watch([[maybe_unused]] int folder) {
#ifndef TOLVA_HAVE_FS_MAGIC
  // No way to tell the file system (the web build's): its listings are read afresh instead.
  return false;
#else
  struct statfs fs {};
  if (::fstatfs(folder, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
#endif
}

int Listings::add_watch(int dir_fd) {
  if (!watch_ || inotify_failed_ || !can_watch(dir_fd)) return -1;
  if (inotify_ < 0) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) {
      inotify_failed_ = true;
      watch_refused_ = out_of_room(errno);
      return -1;
    }
  }
  // The watch goes on the folder that was opened, whatever its path leads to by now.
  std::string self = "/proc/self/fd/" + std::to_string(dir_fd);
  int wd = ::inotify_add_watch(
      inotify_, self.c_str(),
      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
  if (wd < 0 && out_of_room(errno)) watch_refused_ = true;
  return wd;
}

void Listings::release_watch(int wd) {
  if (wd >= 0) ::inotify_rm_watch(inotify_, wd);
}

void Listings::read_events(int editing, std::initializer_list<std::string_view> touched) {
  if (inotify_ < 0) return;
  alignas(inotify_event) char buf[4096];
  for (;;) {
    ssize_t n = ::read(inotify_, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) {
        // The watches can no longer be trusted: keep nothing that relies on them.
        for (auto it = listings_.begin(); it != listings_.end();)
          it = it->second.watch >= 0 ? drop(it) : ++it;
      }
      return;
    }
    for (ssize_t at = 0; at < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
      at += ssize_t(sizeof(inotify_event) + ev->len);
      bool all = (ev->mask & IN_Q_OVERFLOW) != 0;
      if (!all && ev->len > 0) {
        std::string_view name(ev->name);
        // A name DOS cannot see is in no listing; the kernel's own changes are accounted for.
        if (!names::dos_name_of_host(name)) continue;
        if (ev->wd == editing && std::find(touched.begin(), touched.end(), name) != touched.end()) continue;
      }
      for (auto it = listings_.begin(); it != listings_.end();)
        it = (it->second.watch >= 0 && (all || it->second.watch == ev->wd)) ? drop(it) : ++it;
    }
  }
}

std::optional<Entry> Listings::entry_of(const Trail& at, const Name& n) {
  Entry e{n.host_name(), std::string(n.dos_name())};
  if (::fstatat(at.fd(), e.host_name.c_str(), &e.status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (S_ISLNK(e.status.st_mode)) {
    Trail t = at.clone();
    std::string inner;
    int links_left = kMaxLinks;
    if (!follow(t, e.host_name, inner, e.status, links_left)) return std::nullopt;
    e.link = true;
  }
  if (S_ISDIR(e.status.st_mode))
    e.directory = true;
  else if (!S_ISREG(e.status.st_mode))
    return std::nullopt;
  return e;
}

std::optional<Entry> Listings::find(const Trail& at, std::string_view dos_name) {
  const Listing* l = listing(at.fd());
  if (!l) return std::nullopt;
  auto it = std::lower_bound(l->names.begin(), l->names.end(), dos_name,
                             [](const Name& n, std::string_view name) { return n.dos_name() < name; });
  // Case variants are rare; the first in host order that DOS may see wins.
  for (; it != l->names.end() && it->dos_name() == dos_name; ++it)
    if (std::optional<Entry> e = entry_of(at, *it)) return e;
  return std::nullopt;
}

std::vector<FoundName> Listings::list_names(const Trail& at, std::string_view pattern) {
  std::vector<FoundName> out;
  const Listing* l = listing(at.fd());
  if (!l) return out;
  out.reserve(l->names.size());
  const names::Pattern wanted(pattern);
  // The name last handed out, compared as the listing has it: read back from `out`, just
  // written, it waited on the store each time.
  const Name* taken = nullptr;
  for (const Name& n : l->names) {
    if (taken && taken->size == n.size && same_chars(taken->dos, n.dos)) continue;  // case variants
    if (!pattern.empty() && !wanted.matches_listed(n.dos, n.size)) continue;
    bool directory = n.kind == Kind::directory;
    if (n.kind == Kind::link) {
      std::optional<Entry> e = entry_of(at, n);
      if (!e) continue;
      directory = e->directory;
    }
    // Filled in place: a whole one made first was copied by words that spanned its last
    // stores, and waited on them.
    FoundName& f = out.emplace_back();
    f.chars = n.dos;
    f.size = n.size;
    f.directory = directory;
    taken = &n;
  }
  return out;
}

std::vector<Entry> Listings::list(const Trail& at, std::string_view pattern) {
  std::vector<Entry> out;
  const Listing* l = listing(at.fd());
  if (!l) return out;
  const names::Pattern wanted(pattern);
  for (const Name& n : l->names) {
    if (!out.empty() && out.back().dos_name == n.dos_name()) continue;
    if (!pattern.empty() && !wanted.matches(n.dos_name())) continue;
    if (std::optional<Entry> e = entry_of(at, n)) out.push_back(std::move(*e));
  }
  return out;
}

Place Listings::place_of(const Trail& at, const Entry& e) {
  if (!e.link) return Place{at.fd(), e.host_name, at.path(), std::nullopt};
  Place p;
  p.trail.emplace(at.clone());
  int links_left = kMaxLinks;
  struct stat st {};
  if (!follow(*p.trail, e.host_name, p.name, st, links_left) ||
      (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)))
    throw Error(Err::file_not_found, "File not found");
  p.folder = p.trail->fd();
  p.folder_path = p.trail->path();
  return p;
}

bool Listings::enter_directory(Trail& t, std::string_view dos_name) {
  const Listing* l = listing(t.fd());
  if (!l) return false;
  auto it = std::lower_bound(l->names.begin(), l->names.end(), dos_name,
                             [](const Name& n, std::string_view name) { return n.dos_name() < name; });
  for (; it != l->names.end() && it->dos_name() == dos_name; ++it) {
    // A folder as listed is entered at once: opening it refuses a link swapped in since.
    if (it->kind == Kind::directory) {
      if (std::optional<Folder> f = enter(t, it->host_name())) {
        t.push(std::move(*f));
        return true;
      }
    }
    if (it->kind == Kind::file) continue;
    if (descend(t, it->host_name())) return true;
  }
  return false;
}

Trail Listings::resolve_dir(const Folder& root, const std::vector<std::string>& dirs) {
  Trail t(root);
  for (const std::string& d : dirs)
    if (!enter_directory(t, d)) throw Error(Err::path_not_found, "Path not found");
  return t;
}

void Listings::changed(int folder) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return;
  auto it = listings_.find(Key{st.st_dev, st.st_ino});
  if (it != listings_.end()) drop(it);
}

}  // namespace dos::host_tree
