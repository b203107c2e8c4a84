#include "platform/dos/host_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/error.h"
#include "platform/dos/names.h"

namespace fs = std::filesystem;

namespace dos::host_tree {

bool inside(const fs::path& root, const fs::path& canonical) {
  const std::string& r = root.native();
  const std::string& c = canonical.native();
  if (c.compare(0, r.size(), r) != 0) return false;
  return c.size() == r.size() || c[r.size()] == '/' || r.back() == '/';
}

std::string join(std::string_view dir, std::string_view name) {
  std::string out;
  out.reserve(dir.size() + 1 + name.size());
  out += dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string parent_of(std::string_view host_path) {
  size_t slash = host_path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(host_path.substr(0, slash == 0 ? 1 : slash));
}

namespace {

// More folders than a DOS program walks through; past it the listings are read afresh.
constexpr size_t kMaxListings = 256;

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

// A link is followed only when it leads inside the drive's folder, to a file or a directory.
std::optional<bool> link_leads_to_directory(const fs::path& root, const fs::path& p) {
  std::error_code ec;
  fs::path target = fs::canonical(p, ec);
  if (ec || !inside(root, target)) return std::nullopt;
  fs::file_status st = fs::status(target, ec);
  if (ec) return std::nullopt;
  if (fs::is_directory(st)) return true;
  if (fs::is_regular_file(st)) return false;
  return std::nullopt;
}

}  // namespace

Listings::~Listings() {
  if (inotify_ >= 0) ::close(inotify_);
}

const Listings::Listing* Listings::listing(const std::string& dir) {
  struct stat st {};
  auto it = listings_.find(dir);
  if (it != listings_.end()) {
    const Listing& l = it->second;
    bool same =
        ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == l.device &&
        st.st_ino == l.inode &&
        (frozen_times_ || (same_time(st.st_mtim, l.modified) && same_time(st.st_ctim, l.status_changed)));
    if (same && l.settled) return &l;
    if (same && l.watch >= 0) {
      read_events();  // may drop this listing
      it = listings_.find(dir);
      if (it != listings_.end()) {
        Listing& kept = it->second;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        if (!frozen_times_ &&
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
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  Listing l;
  l.device = st.st_dev;
  l.inode = st.st_ino;
  l.modified = st.st_mtim;
  l.status_changed = st.st_ctim;
  l.settled = !frozen_times_ && settled_at(st.st_ctim, now);  // a change sets the change time from the clock
  if (!l.settled) l.watch = add_watch(fd);  // before the entries are read: it sees what follows
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    release_watch(l.watch);
    return nullptr;
  }
  while (dirent* e = ::readdir(d)) {
    std::string_view host = e->d_name;
    std::optional<std::string> dos = names::dos_name_of_host(host);
    if (!dos) continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      struct stat est {};
      if (::fstatat(::dirfd(d), e->d_name, &est, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISREG(est.st_mode)   ? DT_REG
             : S_ISDIR(est.st_mode) ? DT_DIR
             : S_ISLNK(est.st_mode) ? DT_LNK
                                    : 0;
    }
    Kind kind;
    if (type == DT_REG)
      kind = Kind::file;
    else if (type == DT_DIR)
      kind = Kind::directory;
    else if (type == DT_LNK)
      kind = Kind::link;
    else
      continue;
    l.names.push_back({std::move(*dos), std::string(host), kind});
  }
  ::closedir(d);
  std::sort(l.names.begin(), l.names.end(), [](const Name& a, const Name& b) {
    return a.dos_name != b.dos_name ? a.dos_name < b.dos_name : a.host_name < b.host_name;
  });
  if (listings_.size() >= kMaxListings) drop_all();
  return &listings_.emplace(dir, std::move(l)).first->second;
}

Listings::Map::iterator Listings::drop(Map::iterator it) {
  release_watch(it->second.watch);
  return listings_.erase(it);
}

void Listings::drop_all() {
  for (auto it = listings_.begin(); it != listings_.end();) it = drop(it);
}

int Listings::add_watch(int dir_fd) {
  if (!watch_ || inotify_failed_) return -1;
  // Only where every change to the folder passes through this machine's kernel.
  struct statfs fs {};
  if (::fstatfs(dir_fd, &fs) != 0) return -1;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      break;
    default:
      return -1;
  }
  if (inotify_ < 0) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) {
      inotify_failed_ = true;
      return -1;
    }
  }
  // The watch goes on the folder that was opened, whatever its path leads to by now.
  std::string self = "/proc/self/fd/" + std::to_string(dir_fd);
  int wd = ::inotify_add_watch(
      inotify_, self.c_str(),
      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
  if (wd < 0) return -1;
  ++watch_users_[wd];
  return wd;
}

void Listings::release_watch(int wd) {
  if (wd < 0) return;
  auto it = watch_users_.find(wd);
  if (it == watch_users_.end()) return;
  if (--it->second > 0) return;
  watch_users_.erase(it);
  ::inotify_rm_watch(inotify_, wd);
}

void Listings::read_events() {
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
      for (auto it = listings_.begin(); it != listings_.end();)
        it = (it->second.watch >= 0 && (all || it->second.watch == ev->wd)) ? drop(it) : ++it;
    }
  }
}

std::optional<Entry> Listings::find(const fs::path& root, const std::string& dir, std::string_view dos_name) {
  const Listing* l = listing(dir);
  if (!l) return std::nullopt;
  auto it = std::lower_bound(l->names.begin(), l->names.end(), dos_name,
                             [](const Name& n, std::string_view name) { return n.dos_name < name; });
  // Case variants are rare; the first in host order that DOS may see wins.
  for (; it != l->names.end() && it->dos_name == dos_name; ++it) {
    if (it->kind != Kind::link) return Entry{it->host_name, it->dos_name, it->kind == Kind::directory};
    if (std::optional<bool> is_dir = link_leads_to_directory(root, join(dir, it->host_name)))
      return Entry{it->host_name, it->dos_name, *is_dir};
  }
  return std::nullopt;
}

std::vector<Entry> Listings::list(const fs::path& root, const std::string& dir) {
  std::vector<Entry> out;
  const Listing* l = listing(dir);
  if (!l) return out;
  for (const Name& n : l->names) {
    if (!out.empty() && out.back().dos_name == n.dos_name) continue;
    if (n.kind != Kind::link) {
      out.push_back({n.host_name, n.dos_name, n.kind == Kind::directory});
    } else if (std::optional<bool> is_dir = link_leads_to_directory(root, join(dir, n.host_name))) {
      out.push_back({n.host_name, n.dos_name, *is_dir});
    }
  }
  return out;
}

std::string Listings::resolve_dir(const fs::path& root, const std::vector<std::string>& dirs) {
  std::string at = root.native();
  for (const std::string& d : dirs) {
    std::optional<Entry> e = find(root, at, d);
    if (!e || !e->directory) throw Error(Err::path_not_found, "Path not found");
    at = join(at, e->host_name);
  }
  return at;
}

void Listings::changed(const std::string& dir) {
  auto it = listings_.find(dir);
  if (it != listings_.end()) drop(it);
}

}  // namespace dos::host_tree
