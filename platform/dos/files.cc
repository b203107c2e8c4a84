// Handles: files and devices, the replacement of created files when they are closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos/kernel_state.h"
#include "platform/dos/leftovers.h"
#include "platform/os/host_file.h"
#include "platform/pc/machine.h"
#include "platform/pc/printer.h"

namespace fs = std::filesystem;

namespace dos {

namespace {

// Turns the host's errno into the error a DOS program sees. `e` must be the errno of the failed
// call itself, so callers save it if other host calls come in between.
Error write_error(int e, const std::string& name) {
  switch (e) {
    case ENOSPC:
    case EDQUOT:
      return Error(Err::disk_full, "Disk full writing " + name);
    case EROFS:
    case EACCES:
    case EPERM:
      return Error(Err::permission_denied, "Permission denied writing " + name);
    default:
      return Error(Err::device_io_error, "Device I/O error writing " + name);
  }
}

// Access that is neither read nor write means both, so this test and the next one are then both
// true.
bool wants_write(Access a) { return a != Access::read; }
bool wants_read(Access a) { return a != Access::write; }

// New content without a name is what a killed write leaves nothing of; it needs the host's
// files without names and a way to name them later (its descriptors under /proc).
bool nameless_files_possible() {
  // Asked once and kept for the life of the process.
  static const bool possible = ::access("/proc/self/fd", X_OK) == 0;
  return possible;
}

// Gives the complete new content of `f` its name, replacing what had it.
bool name_new_content(OpenFile& f) {
  // A temp_name means create() had to use a named file; the rename puts it over the target in one
  // step. If that fails the name stays set, so that release() can still remove the file.
  if (!f.temp_name.empty()) {
    bool named = ::renameat(f.folder.get(), f.temp_name.c_str(), f.folder.get(), f.target.c_str()) == 0;
    if (named) leftovers::release(std::exchange(f.temp_name, {}));
    return named;
  }
  // A file without a name can be linked through its descriptor's entry under /proc;
  // AT_SYMLINK_FOLLOW makes the link go to the file and not to that entry.
  std::string self = "/proc/self/fd/" + std::to_string(f.fd);
  if (::linkat(AT_FDCWD, self.c_str(), f.folder.get(), f.target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  // linkat does not replace an existing name, so EEXIST is the ordinary case of overwriting a file
  // and goes on below; other errors are final.
  if (errno != EEXIST) return false;
  // The old file stays whole until the new one takes its name in one step.
  for (int tries = 0; tries < 100; ++tries) {
    std::string beside = leftovers::new_name();
    // Gives the name back on each way out of this pass, whether by continue or return. It holds a
    // reference, so `beside` has to be declared before it.
    struct Release {
      const std::string& name;
      ~Release() { leftovers::release(name); }
    } release{beside};
    if (::linkat(AT_FDCWD, self.c_str(), f.folder.get(), beside.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      // Someone else has this name; the next pass tries a new one.
      if (errno == EEXIST) continue;
      return false;
    }
    if (::renameat(f.folder.get(), beside.c_str(), f.folder.get(), f.target.c_str()) == 0) return true;
    ::unlinkat(f.folder.get(), beside.c_str(), 0);
    return false;
  }
  return false;
}

// Removes new content that will not replace anything. Without a temp_name there is nothing to
// unlink: a nameless file goes away with its last descriptor.
void drop_new_content(OpenFile& f) {
  if (f.temp_name.empty()) return;
  ::unlinkat(f.folder.get(), f.temp_name.c_str(), 0);
  leftovers::release(std::exchange(f.temp_name, {}));
}

}  // namespace

// A handle is a place in the current process's table, and the number there is an index into
// `files`, negative when the handle is closed. The result is a reference so that close() and
// abandon() can clear the place.
int& Kernel::Impl::slot(int handle) {
  if (handle < 0 || handle >= kHandleCount || current().handles[size_t(handle)] < 0)
    throw Error(Err::bad_file_name_or_number, "Bad file handle " + std::to_string(handle));
  return current().handles[size_t(handle)];
}

OpenFile& Kernel::Impl::file_of(int handle) { return *files[size_t(slot(handle))]; }

// Copies the table to the bytes from offset 0x18 of the process's PSP, where DOS programs look for
// it: handle 5 is at 0x1D, and 0xFF marks a closed one. Call it after each change to `handles`, or
// the program's memory and the kernel disagree.
void Kernel::Impl::sync_handles(Process& p) {
  for (int i = 0; i < kHandleCount; ++i) {
    int h = p.handles[size_t(i)];
    machine.memory().write8(pc::linear(p.psp, uint16_t(0x18 + i)), h < 0 ? 0xFF : uint8_t(h));
  }
}

// Takes the lowest free handle and the first free place in `files`: with handles 0 to 4 in use the
// result is 5. Both are found before anything is changed, so a failure leaves the tables as they
// were.
int Kernel::Impl::add_file(std::unique_ptr<OpenFile> file) {
  Process& p = current();
  int handle = -1;
  for (int i = 0; i < kHandleCount && handle < 0; ++i)
    if (p.handles[size_t(i)] < 0) handle = i;
  size_t index = 0;
  while (index < files.size() && files[index]) ++index;
  if (handle < 0 || index >= kMaxOpenFiles) {
    // The file got no place in `files`, so release() will not see it; its descriptor and any
    // temporary name have to go here.
    if (file->fd >= 0) ::close(file->fd);
    if (file->replacing) drop_new_content(*file);
    throw Error(Err::too_many_files, "Too many files");
  }
  if (index == files.size()) files.emplace_back();
  file->refs = 1;
  files[index] = std::move(file);
  p.handles[size_t(handle)] = int(index);
  sync_handles(p);
  return handle;
}

// Enough for any text file the programs write in one go; a larger one goes out in blocks.
constexpr size_t kWriteBuffer = 64 * 1024;

// At most one file has unwritten data, the one in `buffered`. A failure is stored in the file, not
// thrown, because the caller may be working on another file; that file's next write, seek or
// reported close raises it. The data is dropped either way and not tried again.
void Kernel::Impl::flush_pending() {
  OpenFile* f = buffered;
  if (!f) return;
  buffered = nullptr;
  if (!os::write_all(f->fd, f->pending) && !f->failure) f->failure = write_error(errno, f->dos_name);
  f->pending.clear();
}

// Gives up one reference to `files[index]`; the callers have already taken the index out of the
// handle table. With the last reference the file is closed: `commit` lets created content take its
// name, `report` lets a problem be thrown.
void Kernel::Impl::release(int index, bool commit, bool report) {
  OpenFile& f = *files[size_t(index)];
  if (--f.refs > 0) return;
  // Has to come before `failure` is read below, since this last write may set it.
  if (buffered == &f) flush_pending();
  // The place in `files` is free from here on, while `owned` keeps `f` alive to the end, also when
  // the function throws.
  std::unique_ptr<OpenFile> owned = std::move(files[size_t(index)]);
  if (f.kind == OpenFile::Kind::file && wants_write(f.access)) ++changes;
  std::optional<Error> problem = f.failure;
  if (f.kind == OpenFile::Kind::file) {
    // A write that the host reports only at the close (a full disk over the network) fails the
    // file too; closing a second descriptor asks for that before the content gets its name.
    if (f.replacing && f.fd >= 0 && ::close(::dup(f.fd)) != 0 && !problem)
      problem = write_error(errno, f.dos_name);
    // After any failed write the old file stays: incomplete content does not get the name.
    bool keep = f.replacing && commit && !f.abandoned && !problem;
    // The listing is prepared before the name changes and corrected after it, also when the naming
    // failed, so that the kernel's own change is not taken for someone else's.
    if (keep) listings.before_change(f.folder.get());
    bool named = keep && name_new_content(f);
    if (keep) listings.after_change(f.folder.get(), {f.target});
    if (keep && !named) problem = Error(Err::permission_denied, "Cannot replace " + f.dos_name);
    if (f.fd >= 0 && ::close(f.fd) != 0 && !problem && wants_write(f.access))
      problem = write_error(errno, f.dos_name);
    // After a successful rename temp_name is already empty, so this concerns content that was not
    // kept.
    if (f.replacing && !named) drop_new_content(f);  // a name DOS does not see, if any
  } else if (f.kind == OpenFile::Kind::printer && f.printed) {
    if (!machine.printer().end_job() && !problem) problem = Error(Err::device_fault, "Device fault on PRN");
  }
  // Thrown last, when descriptor, names and tables are all dealt with.
  if (report && problem && !f.abandoned) throw *problem;
}

// Devices get no host descriptor; reads and writes are told apart by `kind`. PRN and LPT1 are one
// device here, as are AUX and COM1.
OpenFile Kernel::Impl::open_device(const std::string& device, Access access) {
  OpenFile f;
  f.access = access;
  f.dos_name = device;
  if (device == "CON")
    f.kind = OpenFile::Kind::con;
  else if (device == "NUL")
    f.kind = OpenFile::Kind::nul;
  else if (device == "PRN" || device == "LPT1")
    f.kind = OpenFile::Kind::printer;
  else if (device == "AUX" || device == "COM1")
    f.kind = OpenFile::Kind::aux;
  else
    throw Error(Err::device_unavailable, "Device unavailable: " + device);
  return f;
}

int Kernel::open(std::string_view name, Access access) {
  impl_->flush_pending();  // what was written is there for whoever opens it
  Resolved r = impl_->resolve(name);
  if (!r.path.device.empty())
    return impl_->add_file(std::make_unique<OpenFile>(impl_->open_device(r.path.device, access)));
  if (r.names_directory() || (r.entry && r.entry->directory))
    throw Error(Err::permission_denied, "Access denied: " + std::string(name));
  if (!r.entry) throw Error(Err::file_not_found, "File not found: " + std::string(name));
  host_tree::Place place = impl_->place_of(r);
  if (wants_write(access)) {
    impl_->check_writable(r.path.drive);
    // Checked here because the DOS attribute decides, before the host is asked.
    if (host_attributes(place, r.entry->status) & attr::read_only)
      throw Error(Err::permission_denied, "Permission denied: " + std::string(name));
  }
  int flags = access == Access::read ? O_RDONLY : access == Access::write ? O_WRONLY : O_RDWR;
  int fd = open_place(place, flags);
  if (fd < 0) {
    // The name was found a moment ago, so these errors mean that it has since gone or turned into
    // a link or folder; the program is told the file does not exist.
    if (errno == ENOENT || errno == ELOOP || errno == EISDIR)
      throw Error(Err::file_not_found, "File not found: " + std::string(name));
    if (errno == EMFILE || errno == ENFILE) throw Error(Err::too_many_files, "Too many files");
    throw Error(Err::permission_denied, "Permission denied: " + std::string(name));
  }
  auto f = std::make_unique<OpenFile>();
  f->fd = fd;
  f->access = access;
  f->drive = r.path.drive;
  f->dos_name = names::format(r.path);
  return impl_->add_file(std::move(f));
}

// Opens new content beside the old file, which stays as it is until release() gives the new one
// its name. Checks come first, so a refused create leaves nothing behind.
int Kernel::create(std::string_view name) {
  impl_->flush_pending();
  Resolved r = impl_->resolve(name);
  if (!r.path.device.empty())
    return impl_->add_file(std::make_unique<OpenFile>(impl_->open_device(r.path.device, Access::write)));
  if (r.names_directory() || (r.entry && r.entry->directory))
    throw Error(Err::permission_denied, "Access denied: " + std::string(name));
  impl_->check_writable(r.path.drive);
  mode_t mode = 0666;
  if (r.entry) {
    if (host_attributes(impl_->place_of(r), r.entry->status) & attr::read_only)
      throw Error(Err::permission_denied, "Permission denied: " + std::string(name));
    // The replacement is a new host file, so it is given the permissions of the old one.
    mode = r.entry->status.st_mode & 0777;
  } else {
    // umask can be read only by setting it, hence the second call that puts it back. A mask of 022
    // turns 0666 into 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  impl_->count_create(names::format(r.path));
  auto f = std::make_unique<OpenFile>();
  // The file needs its folder again at the close, long after `r` is gone, so it holds a descriptor
  // of its own.
  f->folder.reset(::fcntl(r.dir(), F_DUPFD_CLOEXEC, 0));
  if (!f->folder) throw Error(Err::too_many_files, "Too many files");
  f->fd = nameless_files_possible() ? ::openat(r.dir(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1;
  // Only errors that mean the file system has no nameless files lead to a named one; others, such
  // as a full disk, are reported below.
  if (f->fd < 0 &&
      (!nameless_files_possible() || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    for (int tries = 0; tries < 100 && f->fd < 0; ++tries) {
      f->temp_name = leftovers::new_name();
      f->fd =
          ::openat(r.dir(), f->temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (f->fd < 0) leftovers::release(f->temp_name);
      if (f->fd < 0 && errno != EEXIST) break;
    }
    if (f->fd < 0) f->temp_name.clear();
  }
  if (f->fd < 0) throw write_error(errno, names::format(r.path));
  ::fchmod(f->fd, mode);
  f->access = Access::write;
  f->drive = r.path.drive;
  f->dos_name = names::format(r.path);
  f->target = r.host_name();
  // From here on write() does not count changes for this file, and release() either names the
  // content or drops it.
  f->replacing = true;
  return impl_->add_file(std::move(f));
}

int Kernel::open_append(std::string_view name) {
  Resolved r = impl_->resolve(name);
  if (!r.path.device.empty())
    return impl_->add_file(std::make_unique<OpenFile>(impl_->open_device(r.path.device, Access::write)));
  // An existing file is written in place from its end. The position is set once, so a later seek
  // moves where writes go.
  if (r.entry && !r.entry->directory) {
    int h = open(name, Access::write);
    seek(h, 0, Whence::end);
    return h;
  }
  // Files were handled above, so an entry that is left is a folder.
  if (r.names_directory() || r.entry)
    throw Error(Err::permission_denied, "Access denied: " + std::string(name));
  impl_->check_writable(r.path.drive);
  impl_->count_create(names::format(r.path));
  impl_->listings.before_change(r.dir());
  // Unlike create(), the file has its real name at once. O_EXCL makes this fail if the name has
  // appeared since it was resolved, rather than write into something unknown.
  int fd = ::openat(r.dir(), r.path.last.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  // Saved because after_change() makes host calls that can overwrite errno.
  int e = errno;
  impl_->listings.after_change(r.dir(), {r.path.last});
  if (fd < 0) throw write_error(e, names::format(r.path));
  auto f = std::make_unique<OpenFile>();
  f->fd = fd;
  f->access = Access::write;
  f->drive = r.path.drive;
  f->dos_name = names::format(r.path);
  return impl_->add_file(std::move(f));
}

size_t Kernel::read(int handle, std::span<uint8_t> out) {
  OpenFile& f = impl_->file_of(handle);
  // Data still buffered, perhaps through another handle to the same file, must be on the host
  // before it is read.
  impl_->flush_pending();
  if (!wants_read(f.access))
    throw Error(Err::bad_file_mode, "Bad file mode: " + f.dos_name + " is open for writing");
  switch (f.kind) {
    case OpenFile::Kind::con:
      return impl_->con_read(f, out);
    case OpenFile::Kind::nul:
    case OpenFile::Kind::aux:
      return 0;
    case OpenFile::Kind::printer:
      // A printer gives nothing back; reading it is a fault, not an empty file.
      if (out.empty()) return 0;
      throw Error(Err::device_fault, "Read fault on " + f.dos_name);
    case OpenFile::Kind::file:
      break;
  }
  // Reads on until `out` is full or the file ends, so a count below the size asked for means the
  // end of the file.
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::read(f.fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error(Err::device_io_error, "Device I/O error reading " + f.dos_name);
    if (n == 0) break;
    done += size_t(n);
  }
  return done;
}

void Kernel::write(int handle, std::span<const uint8_t> data) {
  OpenFile& f = impl_->file_of(handle);
  if (!wants_write(f.access))
    throw Error(Err::bad_file_mode, "Bad file mode: " + f.dos_name + " is open for reading");
  switch (f.kind) {
    case OpenFile::Kind::con:
      impl_->con_write(data);
      return;
    case OpenFile::Kind::nul:
      return;
    case OpenFile::Kind::aux:
      if (data.empty()) return;
      throw Error(Err::device_timeout, "Device timeout on AUX");
    case OpenFile::Kind::printer:
      if (data.empty()) return;
      // Set before the data is sent, so that release() ends the job even if this write fails.
      f.printed = true;
      if (!impl_->machine.printer().write(data)) throw Error(Err::device_fault, "Device fault on PRN");
      return;
    case OpenFile::Kind::file:
      break;
  }
  // A failure stays with the file: later writes repeat it and add nothing after the gap.
  if (f.failure) throw *f.failure;
  // New content from create() shows only when it is closed; other writes change a file now.
  if (!f.replacing) ++impl_->changes;
  FaultCounts& counts = impl_->fault_counts;
  const FaultPlan& plan = impl_->faults;
  // Counts non-empty writes over all files; when the plan says 3, the third one fails with none of
  // its data taken.
  if (!data.empty() && ++counts.writes == plan.write) {
    impl_->machine.trace("fault write " + std::to_string(counts.writes) + " " + f.dos_name);
    f.failure = Error(Err::device_io_error, "Write fault writing " + f.dos_name);
    throw *f.failure;
  }
  Drive& d = impl_->drive(f.drive);
  size_t allowed = data.size();
  Err short_failure = d.limit_failure;
  bool plan_cut = false;
  if (d.write_limit) allowed = size_t(std::min<uint64_t>(allowed, *d.write_limit));
  if (plan.disk_full) {
    // The smaller of the two is subtracted so that the unsigned result cannot wrap. With a plan of
    // 1000 bytes and 900 written, 100 are left, and a write of 300 is cut to 100.
    uint64_t room = *plan.disk_full - std::min(*plan.disk_full, counts.bytes);
    if (room < allowed) {
      allowed = size_t(room);
      short_failure = Err::disk_full;
      plan_cut = true;
    }
  }
  // Another file's data goes out first, which keeps writes to different files in the order they
  // were made.
  if (impl_->buffered != &f) impl_->flush_pending();
  f.pending.append(reinterpret_cast<const char*>(data.data()), allowed);
  impl_->buffered = &f;
  if (f.pending.size() >= kWriteBuffer) impl_->flush_pending();
  // The flush just above may have failed; then nothing is charged to the drive's limit or the byte
  // count.
  const size_t done = f.failure ? 0 : allowed;
  if (d.write_limit) *d.write_limit -= std::min(*d.write_limit, uint64_t(done));
  counts.bytes += done;
  // In the example above 100 of 300 bytes were taken, so the file now fails, although those 100
  // are still to be written out.
  if (!f.failure && done < data.size()) {
    if (plan_cut) impl_->machine.trace("fault disk-full " + std::to_string(counts.bytes) + " " + f.dos_name);
    f.failure = Error(short_failure, Error::describe(short_failure) + " writing " + f.dos_name);
  }
  if (f.failure) {
    impl_->flush_pending();  // what fitted is in the file
    throw *f.failure;
  }
}

void Kernel::write(int handle, std::string_view text) {
  write(handle, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int64_t Kernel::seek(int handle, int64_t offset, Whence whence) {
  OpenFile& f = impl_->file_of(handle);
  if (f.kind != OpenFile::Kind::file) return 0;
  // The host's position does not include buffered data, so it has to go out before the position is
  // moved or measured from the end.
  impl_->flush_pending();
  if (f.failure) throw *f.failure;
  int how = whence == Whence::start ? SEEK_SET : whence == Whence::current ? SEEK_CUR : SEEK_END;
  off_t at = ::lseek(f.fd, off_t(offset), how);
  if (at < 0) throw Error(Err::illegal_function_call, "Seek before the start of " + f.dos_name);
  return int64_t(at);
}

void Kernel::close(int handle) {
  int& s = impl_->slot(handle);
  // `s` refers to the table itself, so the index is copied before the place is cleared.
  int index = s;
  s = -1;
  impl_->sync_handles(impl_->current());
  // Last, because it may throw: by then the handle is closed, and the program's copy of the table
  // says so too.
  impl_->release(index, true, true);
}

void Kernel::abandon(int handle) {
  int& s = impl_->slot(handle);
  int index = s;
  s = -1;
  impl_->sync_handles(impl_->current());
  // The mark is on the shared file, so a duplicate handle closed normally later does not commit
  // the content either.
  if (impl_->files[size_t(index)]->replacing) impl_->files[size_t(index)]->abandoned = true;
  impl_->release(index, false, false);
}

int Kernel::duplicate(int handle) {
  int index = impl_->slot(handle);
  Process& p = impl_->current();
  for (int i = 0; i < kHandleCount; ++i)
    if (p.handles[size_t(i)] < 0) {
      // Both handles lead to one OpenFile and so share its position, buffered data and failure.
      p.handles[size_t(i)] = index;
      impl_->files[size_t(index)]->refs++;
      impl_->sync_handles(p);
      return i;
    }
  throw Error(Err::too_many_files, "Too many files");
}

void Kernel::force_duplicate(int handle, int target) {
  int index = impl_->slot(handle);
  // The target may be a closed handle, which slot() would refuse, so its range is checked here.
  if (target < 0 || target >= kHandleCount)
    throw Error(Err::bad_file_name_or_number, "Bad file handle " + std::to_string(target));
  Process& p = impl_->current();
  if (p.handles[size_t(target)] == index) return;
  int old = p.handles[size_t(target)];
  // The new reference is counted and entered before the old file is released.
  impl_->files[size_t(index)]->refs++;
  p.handles[size_t(target)] = index;
  impl_->sync_handles(p);
  // What the target had is closed as usual, so created content takes its name, but a problem in
  // doing so is not reported.
  if (old >= 0) impl_->release(old, true, false);
}

bool Kernel::is_device(int handle) const {
  // file_of() is not const, hence the cast; nothing is changed. A closed handle throws rather than
  // giving false.
  return const_cast<Impl&>(*impl_).file_of(handle).kind != OpenFile::Kind::file;
}

bool Kernel::is_console(int handle) const {
  return const_cast<Impl&>(*impl_).file_of(handle).kind == OpenFile::Kind::con;
}

}  // namespace dos
