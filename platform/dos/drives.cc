// Drives, names and directories of the kernel.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/dos/kernel_state.h"
#include "platform/pc/machine.h"

namespace fs = std::filesystem;

namespace dos {

namespace {

// Where the DOS attributes of a host file that POSIX has no bit for are kept.
constexpr const char* kAttributeXattr = "user.tolva.dos-attributes";
// Read-only and directory are not among these: attributes_of() takes them from the host's
// permission bits and file type.
constexpr uint8_t kStoredBits = attr::hidden | attr::system | attr::archive;

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Codes not listed give `otherwise`, so each caller picks its own fallback. EEXIST and ENOTEMPTY
// both come out as permission_denied, which is what removing a folder that still has files in it
// reports.
Err from_errno(int e, Err otherwise) {
  switch (e) {
    case ENOSPC:
    case EDQUOT:
      return Err::disk_full;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case EINVAL:
      return Err::permission_denied;
    case EIO:
      return Err::device_io_error;
    case ENOENT:
      return Err::file_not_found;
    default:
      return otherwise;
  }
}

// True when `dirs` equals or lies inside `prefix`.
bool same_file(int a, int b) {
  struct stat sa {
  }, sb{};
  // Device and inode together identify a host file, whatever path led to it. A failed fstat counts
  // as "not the same".
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Files that an interrupted write of an older version left behind (and the host's own rubbish
// of that kind) are invisible to DOS; a folder that DOS sees as empty must go when RD asks.
void remove_leftovers(int parent, const std::string& name) {
  // With O_NOFOLLOW a link to a folder fails to open, so nothing is deleted in a folder that lies
  // elsewhere.
  int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  // On success the stream owns `fd` and closedir() closes it; only on failure must it be closed
  // separately.
  if (!d) {
    ::close(fd);
    return;
  }
  std::vector<std::string> leftovers;
  // A single entry of another kind ends the scan with nothing deleted, as the folder could not be
  // removed anyway. Names are gathered first and unlinked after the loop, so the directory does
  // not change while readdir() walks it.
  bool only_leftovers = true;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st {};
    // The prefix alone is not enough: a folder or link with such a name counts as real content.
    if (n.starts_with(kTempPrefix) && ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode)) {
      leftovers.emplace_back(n);
    } else {
      only_leftovers = false;
      break;
    }
  }
  if (only_leftovers)
    for (const std::string& l : leftovers) ::unlinkat(::dirfd(d), l.c_str(), 0);
  ::closedir(d);
}

bool within(const std::vector<std::string>& dirs, const std::vector<std::string>& prefix) {
  // The size test must come first, since std::equal reads prefix.size() elements of `dirs`. {A, B,
  // C} is within {A, B}, {A} is not, and an empty prefix holds everything. Components are compared
  // exactly, case included.
  return dirs.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), dirs.begin());
}

// The whole path as one component list, in the form a drive's `cwd` has, so the two can be
// compared or assigned. A name without a last component gives just its directories.
std::vector<std::string> dirs_of(const Resolved& r) {
  std::vector<std::string> d = r.path.dirs;
  if (!r.path.last.empty()) d.push_back(r.path.last);
  return d;
}

}  // namespace

namespace {

// The extended attribute calls have no form for the descriptors the kernel keeps: the path
// goes through the folder's descriptor, so only the last component is looked up, and that one
// is never followed (the folder's own entry in /proc is, to the folder itself).
std::string proc_path(const host_tree::Place& place) {
  // An empty name stands for the folder itself: descriptor 7 gives "/proc/self/fd/7", and with the
  // name FOO "/proc/self/fd/7/FOO".
  std::string p = "/proc/self/fd/" + std::to_string(place.folder);
  if (!place.name.empty()) p += "/" + place.name;
  return p;
}

// Returns the host's result: 1 when the byte was read, negative when the attribute is missing or
// longer than one byte. `stored` is meaningful only after a 1.
ssize_t read_stored_bits(const host_tree::Place& place, uint8_t& stored) {
  std::string p = proc_path(place);
  return place.name.empty() ? ::getxattr(p.c_str(), kAttributeXattr, &stored, 1)
                            : ::lgetxattr(p.c_str(), kAttributeXattr, &stored, 1);
}

bool write_stored_bits(const host_tree::Place& place, std::optional<uint8_t> stored) {
  std::string p = proc_path(place);
  bool follow = place.name.empty();
  // No value means the defaults apply, so the attribute is taken away. Removing one that was never
  // set fails on the host, and the result is true regardless.
  if (!stored) {
    if (follow)
      ::removexattr(p.c_str(), kAttributeXattr);
    else
      ::lremovexattr(p.c_str(), kAttributeXattr);
    return true;
  }
  return (follow ? ::setxattr(p.c_str(), kAttributeXattr, &*stored, 1, 0)
                 : ::lsetxattr(p.c_str(), kAttributeXattr, &*stored, 1, 0)) == 0;
}

}  // namespace

namespace {

// Without stored bits a file has archive and a folder only directory; set_attributes() leaves out
// the stored byte on the same assumption, so the two defaults must stay alike.
uint8_t attributes_of(const struct stat& status, std::optional<uint8_t> stored) {
  bool directory = S_ISDIR(status.st_mode);
  uint8_t a = directory ? attr::directory : attr::archive;
  // The stored byte replaces all three bits rather than adding to them: a file stored as hidden
  // alone loses the archive bit it started with.
  if (stored) a = uint8_t((a & ~kStoredBits) | (*stored & kStoredBits));
  if (directory) a &= uint8_t(~attr::archive);
  // Only the owner's write bit counts; group and other permissions do not affect read-only.
  if (!directory && !(status.st_mode & S_IWUSR)) a |= attr::read_only;
  return a;
}

}  // namespace

uint8_t host_attributes(const host_tree::Place& place, const struct stat& status) {
  uint8_t stored = 0;
  return attributes_of(status,
                       read_stored_bits(place, stored) == 1 ? std::optional<uint8_t>(stored) : std::nullopt);
}

void pack_dos_time(const struct stat& st, uint16_t& date, uint16_t& time) {
  date = 0x21;  // 1980-01-01
  time = 0;
  std::tm t{};
  localtime_r(&st.st_mtime, &t);
  int year = t.tm_year + 1900;
  // The year field counts from 1980 and cannot go below it, so older files keep the default set
  // above.
  if (year < 1980) return;
  // Seven bits of year end at 1980 + 127 = 2107. Later times are held at the last value that fits,
  // 2107-12-31 23:59:58.
  if (year > 2107) {
    date = uint16_t((127 << 9) | (12 << 5) | 31);
    time = uint16_t((23 << 11) | (59 << 5) | 29);
    return;
  }
  // Local time 2024-03-15 13:45:31 gives date (44 << 9) | (3 << 5) | 15 = 0x586F and time (13 <<
  // 11) | (45 << 5) | 15 = 0x6DAF. tm_mon starts at 0, hence the + 1; seconds are kept in steps of
  // two, so 31 reads back as 30.
  date = uint16_t(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  time = uint16_t((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

// Opens regular files only. O_NONBLOCK keeps the open from waiting on a FIFO, and the type is
// checked on the descriptor itself, so what was checked is what the caller gets.
int open_place(const host_tree::Place& place, int flags) {
  int fd = ::openat(place.folder, place.name.empty() ? "." : place.name.c_str(),
                    flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close(), which may change errno. from_errno() has no case for EISDIR, so the
    // caller's fallback code applies.
    errno = EISDIR;
    return -1;
  }
  return fd;  // O_NONBLOCK means nothing to a regular file: it stays
}

Drive& Kernel::Impl::drive(char letter) {
  auto it = drives.find(upper(letter));
  if (it == drives.end())
    throw Error(Err::path_not_found, std::string("Invalid drive ") + upper(letter) + ":");
  return it->second;
}

// Shares the lookup and its error with the version above, which changes nothing itself.
const Drive& Kernel::Impl::drive(char letter) const { return const_cast<Impl*>(this)->drive(letter); }

names::Path Kernel::Impl::parse(std::string_view name, bool wildcards) const {
  // The callback supplies the drive's current directory for relative names, and throws when the
  // drive is not mapped.
  names::Path p = names::parse(
      name, current_drive, [this](char d) { return drive(d).cwd; }, wildcards);
  drive(p.drive);  // the drive must exist even when the name is absolute
  return p;
}

// The directory part is looked up on the host first, then the last component in it. `entry` stays
// empty for a device, for a name without a last component and for one that is not found; that is
// no error here, since make_directory() and rename() need to learn that a name is free.
Resolved Kernel::Impl::resolve(std::string_view name, bool wildcards) const {
  names::Path path = parse(name, wildcards);
  host_tree::Trail trail = listings.resolve_dir(drive(path.drive).folder, path.dirs);
  Resolved r{std::move(path), std::move(trail), std::nullopt};
  if (r.path.device.empty() && !r.path.last.empty()) r.entry = listings.find(r.trail, r.path.last);
  return r;
}

// Needs r.entry to be set, as it is dereferenced unchecked; callers test it first.
host_tree::Place Kernel::Impl::place_of(const Resolved& r) const {
  return listings.place_of(r.trail, *r.entry);
}

void Kernel::Impl::check_writable(char drive_letter) const {
  if (drive(drive_letter).read_only)
    throw Error(Err::permission_denied, std::string("Drive ") + drive_letter + ": is write-protected");
}

void Kernel::map_drive(char letter, const fs::path& host_folder) {
  // Counted before any check, so a call that then throws has counted as well. The other changing
  // operations on names do the same.
  ++impl_->changes;
  letter = upper(letter);
  if (letter < 'A' || letter > 'Z') throw Error(Err::bad_file_name, "No such drive letter");
  std::error_code ec;
  // canonical() fails for a path that does not exist, and otherwise resolves links, so `root` is
  // absolute and free of them.
  fs::path root = fs::canonical(host_folder, ec);
  std::optional<host_tree::Folder> folder;
  if (!ec) folder = host_tree::open_root(root);
  if (!folder) throw Error(Err::path_not_found, "Not a folder: " + host_folder.string());
  Drive d;
  d.root = root;
  d.folder = std::move(*folder);
  // Mapping a letter again replaces the whole Drive: its current directory, label, limit and write
  // protection start afresh.
  impl_->drives[letter] = std::move(d);
  // When the current drive is not mapped, the new one takes its place, so that relative names have
  // a drive to start from.
  if (!impl_->drives.count(impl_->current_drive)) impl_->current_drive = letter;
}

uint64_t Kernel::folder_reads() const { return impl_->listings.folder_reads(); }
bool Kernel::watch_refused() const { return impl_->listings.watch_refused(); }

bool Kernel::drive_exists(char letter) const { return impl_->drives.count(upper(letter)) != 0; }
char Kernel::current_drive() const { return impl_->current_drive; }

void Kernel::set_current_drive(char letter) {
  // Called for its error alone: an unmapped letter throws before the current drive is changed.
  impl_->drive(letter);
  impl_->current_drive = upper(letter);
}

std::string Kernel::current_directory(char drive) const {
  const Drive& d = impl_->drive(drive ? drive : impl_->current_drive);
  std::string out = "\\";
  // {"A", "B"} gives "\A\B"; at the root the list is empty and the result stays "\".
  for (size_t i = 0; i < d.cwd.size(); ++i) out += (i ? "\\" : "") + d.cwd[i];
  return out;
}

os::UniqueFd Kernel::current_folder() const {
  const Drive& d = impl_->drive(impl_->current_drive);
  host_tree::Trail t = impl_->listings.resolve_dir(d.folder, d.cwd);
  // The caller gets a duplicate of its own, which stays valid when the trail goes out of scope.
  os::UniqueFd fd(::fcntl(t.fd(), F_DUPFD_CLOEXEC, 0));
  if (!fd) throw Error(Err::too_many_files, "Too many files");
  return fd;
}

void Kernel::change_directory(std::string_view path) {
  Resolved r = impl_->resolve(path);
  if (!r.path.device.empty()) throw Error(Err::path_not_found, "Path not found: " + std::string(path));
  std::vector<std::string> target = dirs_of(r);
  if (!r.names_directory() && (!r.entry || !r.entry->directory))
    throw Error(Err::path_not_found, "Path not found: " + std::string(path));
  // Only the directory of the named drive moves; the current drive stays as it is, even when the
  // path names another.
  impl_->drive(r.path.drive).cwd = target;
}

std::optional<fs::path> Kernel::drive_folder(char letter) const {
  auto it = impl_->drives.find(upper(letter));
  if (it == impl_->drives.end()) return std::nullopt;
  return it->second.root;
}

// The lowest of several bounds wins: the host's free space, the drive's write limit and the fault
// plan. A drive letter of 0 means the current drive, and a failed host call gives 0.
uint64_t Kernel::free_bytes(char drive) const {
  const Drive& d = impl_->drive(drive ? drive : impl_->current_drive);
  struct statvfs vfs {};
  uint64_t bytes = 0;
  if (::fstatvfs(d.folder.fd.get(), &vfs) == 0) bytes = uint64_t(vfs.f_bavail) * vfs.f_frsize;
  if (d.write_limit) bytes = std::min(bytes, *d.write_limit);
  if (const auto& full = impl_->faults.disk_full)
    bytes = std::min(bytes, *full - std::min(*full, impl_->fault_counts.bytes));
  if (d.read_only) bytes = 0;
  return bytes;
}

void Kernel::set_volume_label(char letter, std::string_view label) {
  std::string l;
  // The cut to 11 characters is what keeps find_first() within bounds when it copies the label
  // into an array of 11.
  for (char c : label.substr(0, 11)) l += upper(c);
  impl_->drive(letter).label = l;
}

std::string Kernel::volume_label(char letter) const { return impl_->drive(letter).label; }

void Kernel::set_drive_write_limit(char letter, std::optional<uint64_t> bytes, Err failure) {
  Drive& d = impl_->drive(letter);
  d.write_limit = bytes;
  d.limit_failure = failure;
}

void Kernel::set_drive_read_only(char letter, bool read_only) { impl_->drive(letter).read_only = read_only; }
bool Kernel::drive_read_only(char letter) const { return impl_->drive(letter).read_only; }

// The counts go on from where they stand, so a plan that names a call already passed does not
// fire.
void Kernel::set_fault_plan(const FaultPlan& plan) { impl_->faults = plan; }
const FaultCounts& Kernel::fault_counts() const { return impl_->fault_counts; }

void Kernel::Impl::count_create(const std::string& dos_name) {
  // The count rises on every call, plan or not; an empty optional equals no number. With create =
  // 3 the third call throws and the fourth passes again.
  if (++fault_counts.creates != faults.create) return;
  machine.trace("fault create " + std::to_string(fault_counts.creates) + " " + dos_name);
  throw Error(Err::permission_denied, "Access denied: " + dos_name);
}

void Kernel::Impl::count_rename(const std::string& dos_name) {
  if (++fault_counts.renames != faults.rename) return;
  machine.trace("fault rename " + std::to_string(fault_counts.renames) + " " + dos_name);
  throw Error(Err::permission_denied, "Access denied: " + dos_name);
}

std::string Kernel::full_name(std::string_view name) const { return names::format(impl_->parse(name, true)); }

fs::path Kernel::host_path(std::string_view name) const {
  Resolved r = impl_->resolve(name);
  if (!r.path.device.empty()) throw Error(Err::bad_file_name, r.path.device + " is a device");
  return r.host();
}

// Parses with an empty current directory for every drive, so the answer does not depend on the
// drive being mapped. A malformed name is simply no device.
bool Kernel::is_device_name(std::string_view name) const {
  try {
    return !names::parse(name, impl_->current_drive, [](char) {
              return std::vector<std::string>{};
            }).device.empty();
  } catch (const Error&) {
    return false;
  }
}

// A name that cannot be resolved, for example on an unmapped drive, counts as absent instead of
// throwing.
bool Kernel::exists(std::string_view name) const {
  try {
    Resolved r = impl_->resolve(name);
    return !r.path.device.empty() || r.names_directory() || r.entry.has_value();
  } catch (const Error&) {
    return false;
  }
}

uint8_t Kernel::attributes(std::string_view name) const {
  Resolved r = impl_->resolve(name);
  if (!r.path.device.empty()) return 0;
  if (r.names_directory()) return attr::directory;
  if (!r.entry) throw Error(Err::file_not_found, "File not found: " + std::string(name));
  return host_attributes(impl_->place_of(r), r.entry->status);
}

timespec Kernel::modified_time(std::string_view name) const {
  Resolved r = impl_->resolve(name);
  // Devices end here too, since resolve() looks up no entry for them.
  if (!r.entry || r.entry->directory)
    throw Error(Err::file_not_found, "File not found: " + std::string(name));
  return r.entry->status.st_mtim;
}

void Kernel::set_modified_time(std::string_view name, const timespec& when) {
  ++impl_->changes;
  Resolved r = impl_->resolve(name);
  if (!r.entry || r.entry->directory)
    throw Error(Err::file_not_found, "File not found: " + std::string(name));
  impl_->check_writable(r.path.drive);
  host_tree::Place place = impl_->place_of(r);
  // The first element is the access time, which UTIME_OMIT leaves alone.
  timespec times[2] = {{0, UTIME_OMIT}, when};
  if (::utimensat(place.folder, place.name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw Error(from_errno(errno, Err::permission_denied), "Cannot change " + std::string(name));
}

void Kernel::set_attributes(std::string_view name, uint8_t attributes) {
  ++impl_->changes;
  Resolved r = impl_->resolve(name);
  if (!r.path.device.empty() || r.names_directory() || (attributes & (attr::volume | attr::directory)))
    throw Error(Err::permission_denied, "Cannot set these attributes: " + std::string(name));
  if (!r.entry) throw Error(Err::file_not_found, "File not found: " + std::string(name));
  impl_->check_writable(r.path.drive);
  host_tree::Place place = impl_->place_of(r);
  // For a folder the read-only bit is ignored and the host mode left untouched.
  if (!r.entry->directory) {
    mode_t mode = r.entry->status.st_mode & 07777;
    // Setting read-only takes write permission from everyone, clearing it gives it back to the
    // owner alone: 0666 becomes 0444, then 0644.
    mode = (attributes & attr::read_only) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (::fchmodat(place.folder, place.name.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0)
      throw Error(from_errno(errno, Err::permission_denied), "Cannot change " + std::string(name));
  }
  uint8_t stored = attributes & kStoredBits;
  // The value attributes_of() assumes when nothing is stored. Bits equal to it need no attribute,
  // so ordinary files work on host folders that cannot keep one.
  uint8_t plain = r.entry->directory ? 0 : attr::archive;
  if (!write_stored_bits(place, stored == plain ? std::nullopt : std::optional<uint8_t>(stored))) {
    throw Error(Err::permission_denied, "The host folder keeps no DOS attributes: " + std::string(name));
  }
}

void Kernel::remove(std::string_view name) {
  ++impl_->changes;
  Resolved r = impl_->resolve(name);
  if (!r.path.device.empty() || r.names_directory())
    throw Error(Err::permission_denied, "Access denied: " + std::string(name));
  if (!r.entry) throw Error(Err::file_not_found, "File not found: " + std::string(name));
  if (r.entry->directory) throw Error(Err::permission_denied, "Access denied: " + std::string(name));
  impl_->check_writable(r.path.drive);
  // Needed because the host's unlink asks for write permission on the folder, not on the file, and
  // would delete a read-only file.
  if (host_attributes(impl_->place_of(r), r.entry->status) & attr::read_only)
    throw Error(Err::permission_denied, "Access denied: " + std::string(name));
  // Changes to a folder are bracketed by before_change() and after_change(), the latter also when
  // the host call failed. errno is saved in between because after_change() may overwrite it.
  impl_->listings.before_change(r.dir());
  int failed = ::unlinkat(r.dir(), r.entry->host_name.c_str(), 0);
  int e = errno;
  impl_->listings.after_change(r.dir(), {r.entry->host_name});
  if (failed != 0) throw Error(from_errno(e, Err::permission_denied), "Cannot remove " + std::string(name));
}

void Kernel::rename(std::string_view from, std::string_view to) {
  ++impl_->changes;
  Resolved a = impl_->resolve(from);
  // The target is first only parsed, so a different drive is reported as such even when the
  // target's folder does not exist.
  names::Path bp = impl_->parse(to);
  if (a.path.drive != bp.drive) throw Error(Err::rename_across_disks, "Rename across disks");
  Resolved b = impl_->resolve(to);
  if (!a.path.device.empty() || !b.path.device.empty() || a.names_directory() || b.names_directory())
    throw Error(Err::permission_denied, "Access denied: " + std::string(from));
  if (!a.entry) throw Error(Err::file_not_found, "File not found: " + std::string(from));
  impl_->check_writable(a.path.drive);
  bool same_folder = same_file(a.dir(), b.dir());
  // renameat() would silently replace an existing target. A target that is the source entry itself
  // passes, so the spelling of its host name can be changed.
  if (b.entry && !(same_folder && b.entry->host_name == a.entry->host_name))
    throw Error(Err::file_already_exists, "File already exists: " + std::string(to));
  if (a.entry->directory) {
    // Current directories are kept as lists of names. With the directory at {A, B}, renaming A
    // would leave it pointing at a path that is gone.
    std::vector<std::string> moved = dirs_of(a);
    for (auto& [letter, d] : impl_->drives)
      if (letter == a.path.drive && within(d.cwd, moved))
        throw Error(Err::permission_denied, "Cannot rename a current directory");
  }
  // Nothing to do for an identical name; returning here also keeps it out of the rename count.
  if (same_folder && a.entry->host_name == b.path.last) return;
  impl_->count_rename(names::format(a.path));
  impl_->listings.before_change(a.dir());
  if (!same_folder) impl_->listings.before_change(b.dir());
  int failed = ::renameat(a.dir(), a.entry->host_name.c_str(), b.dir(), b.path.last.c_str());
  int e = errno;
  // Within one folder both names go into a single call, to match the single before_change().
  if (same_folder) {
    impl_->listings.after_change(a.dir(), {a.entry->host_name, b.path.last});
  } else {
    impl_->listings.after_change(a.dir(), {a.entry->host_name});
    impl_->listings.after_change(b.dir(), {b.path.last});
  }
  if (failed != 0) throw Error(from_errno(e, Err::permission_denied), "Cannot rename " + std::string(from));
}

void Kernel::make_directory(std::string_view name) {
  ++impl_->changes;
  Resolved r = impl_->resolve(name);
  if (!r.path.device.empty() || r.names_directory() || r.entry)
    throw Error(Err::permission_denied, "Unable to create directory " + std::string(name));
  impl_->check_writable(r.path.drive);
  impl_->listings.before_change(r.dir());
  // The host's umask narrows 0777.
  int failed = ::mkdirat(r.dir(), r.path.last.c_str(), 0777);
  int e = errno;
  impl_->listings.after_change(r.dir(), {r.path.last});
  if (failed != 0)
    throw Error(from_errno(e, Err::permission_denied), "Unable to create directory " + std::string(name));
}

void Kernel::remove_directory(std::string_view name) {
  ++impl_->changes;
  Resolved r = impl_->resolve(name);
  if (!r.path.device.empty()) throw Error(Err::path_not_found, "Path not found: " + std::string(name));
  if (r.names_directory()) throw Error(Err::permission_denied, "Cannot remove " + std::string(name));
  if (!r.entry || !r.entry->directory)
    throw Error(Err::path_not_found, "Path not found: " + std::string(name));
  impl_->check_writable(r.path.drive);
  std::vector<std::string> gone = dirs_of(r);
  for (auto& [letter, d] : impl_->drives)
    if (letter == r.path.drive && within(d.cwd, gone))
      throw Error(Err::permission_denied, "Attempt to remove the current directory");
  // Has to come before the unlinkat() below, which refuses a folder that is not empty.
  if (!r.entry->link) remove_leftovers(r.dir(), r.entry->host_name);
  // The descriptor must be taken while the folder still has its name. O_PATH is enough to identify
  // it and needs no read permission on it.
  if (os::UniqueFd gone_folder{
          ::openat(r.dir(), r.entry->host_name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)})
    impl_->listings.changed(gone_folder.get());
  impl_->listings.before_change(r.dir());
  int failed = ::unlinkat(r.dir(), r.entry->host_name.c_str(), AT_REMOVEDIR);
  int e = errno;
  impl_->listings.after_change(r.dir(), {r.entry->host_name});
  if (failed != 0) throw Error(from_errno(e, Err::permission_denied), "Cannot remove " + std::string(name));
}

// Collects every match up front in `search` and returns the first through find_next(). Matches
// with details go to search.matches, bare names to search.names.
std::optional<DirEntry> Kernel::find_first(std::string_view pattern, uint8_t attribute_mask, Search& search,
                                           SearchDetail detail) {
  search = Search{};
  Resolved r = impl_->resolve(pattern, true);
  if (!r.path.device.empty() || r.path.last.empty()) return std::nullopt;
  const Drive& d = impl_->drive(r.path.drive);
  const std::string& pat = r.path.last;
  bool root = r.path.dirs.empty();

  if ((attribute_mask & attr::volume) && root && !d.label.empty()) {
    // The label is shown like a file name, with a dot after the eighth character: MYDISKLABEL
    // becomes "MYDISKLA.BEL".
    std::string label = d.label.size() > 8 ? d.label.substr(0, 8) + "." + d.label.substr(8) : d.label;
    std::array<char, 11> lab;
    lab.fill(' ');
    std::copy(d.label.begin(), d.label.end(), lab.begin());
    std::array<char, 11> p = names::fcb_form(pat);
    bool ok = true;
    // Compared over the full 11 positions with the label padded by spaces, so a '?' also matches
    // padding.
    for (size_t i = 0; i < 11; ++i) ok = ok && (p[i] == '?' || p[i] == lab[i]);
    if (ok) search.matches.push_back({label, attr::volume, 0, 0, 0});
  }
  // A mask of exactly the volume bit asks for the label alone; combined with other bits, files are
  // listed as well.
  if (attribute_mask != attr::volume) {
    // The stored bits cost a host call an entry: read only where the mask admits by them.
    const uint8_t by_stored_bits = attr::hidden | attr::system;
    // When the mask admits both hidden and system, neither bit can exclude an entry, so the stored
    // byte is read only if the caller wants it.
    const bool read_stored =
        detail == SearchDetail::stored || (attribute_mask & by_stored_bits) != by_stored_bits;
    const bool names_only = detail == SearchDetail::names && !read_stored;
    auto admit = [&](DirEntry&& e) {
      uint8_t special = e.attributes & (attr::hidden | attr::system | attr::directory);
      // Each special bit of an entry must be in the mask: a hidden system file is left out when
      // only hidden is asked for. Archive and read-only exclude nothing.
      if ((special & ~attribute_mask) != 0) return;
      search.matches.push_back(std::move(e));
    };
    if (!root) {
      struct stat st {};
      // Both dot entries carry the time of the listed folder itself, the ".." entry included.
      if (!names_only) ::fstat(r.dir(), &st);
      for (const char* dot : {".", ".."}) {
        if (!names::matches(dot, pat)) continue;
        DirEntry e{dot, attr::directory, 0, 0, 0};
        if (!names_only) pack_dos_time(st, e.date, e.time);
        admit(std::move(e));
      }
    }
    if (names_only) {
      search.names = impl_->listings.list_names(r.trail, pat);
      // These names do not pass through admit(), so folders are filtered here by the same rule.
      if (!(attribute_mask & attr::directory))
        std::erase_if(search.names, [](const FoundName& n) { return n.directory; });
      return find_next(search);
    }
    for (host_tree::Entry& h : impl_->listings.list(r.trail, pat)) {
      DirEntry e;
      e.name = std::move(h.dos_name);
      try {
        e.attributes = read_stored ? host_attributes(impl_->listings.place_of(r.trail, h), h.status)
                                   : attributes_of(h.status, std::nullopt);
      } catch (const Error&) {
        continue;  // a link that changed since the listing was taken
      }
      // The size field has 32 bits; a larger file shows 0xFFFFFFFF instead of a wrapped, small
      // number.
      if (!h.directory) e.size = uint32_t(std::min<uint64_t>(uint64_t(h.status.st_size), 0xFFFFFFFFu));
      pack_dos_time(h.status, e.date, e.time);
      admit(std::move(e));
    }
  }
  return find_next(search);
}

std::optional<DirEntry> Kernel::find_next(Search& search) {
  if (search.next < search.matches.size()) return std::move(search.matches[search.next++]);
  // One index runs through both lists, matches first: with 2 matches and `next` at 3, this is
  // names[1]. Entries from the names list carry no size, date or time, and only the directory bit.
  const size_t i = search.next - search.matches.size();
  if (i >= search.names.size()) return std::nullopt;
  ++search.next;
  const FoundName& n = search.names[i];
  return DirEntry{std::string(n.chars.data(), n.size), n.directory ? attr::directory : uint8_t(0), 0, 0, 0};
}

// Steps through the same index as find_next(), without building an entry. The view points into
// `search` and holds only until that is changed or destroyed.
std::optional<std::string_view> Kernel::find_next_name(Search& search) {
  if (search.next < search.matches.size()) return search.matches[search.next++].name;
  const size_t i = search.next - search.matches.size();
  if (i >= search.names.size()) return std::nullopt;
  ++search.next;
  const FoundName& n = search.names[i];
  return std::string_view(n.chars.data(), n.size);
}

}  // namespace dos
