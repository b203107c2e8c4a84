// What a page's C library lacks. A browser keeps no extended attributes, watches no folders
// and starts no processes: these answer as a system without them does, and their callers fall
// back (DOS attributes are not kept, listings are read afresh, a printer command fails).
#include <errno.h>
#include <spawn.h>
#include <sys/types.h>

extern "C" {

ssize_t getxattr(const char*, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}

int setxattr(const char*, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}

int removexattr(const char*, const char*) {
  errno = ENOTSUP;
  return -1;
}

ssize_t lgetxattr(const char*, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}

int lsetxattr(const char*, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}

int lremovexattr(const char*, const char*) {
  errno = ENOTSUP;
  return -1;
}

int inotify_rm_watch(int, int) {
  errno = EINVAL;
  return -1;
}

int memfd_create(const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}

int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                 char* const[], char* const[]) {
  return ENOSYS;
}
}
