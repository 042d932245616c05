// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a child process (LD_PRELOAD) to emulate faults that no real file system here
// shows on demand. Each fault is chosen by an environment variable:
//   ROSTREL_SHIM_SYNC_ERRNO=n         fsync and fdatasync fail with errno n
//   ROSTREL_SHIM_SYNC_ERRNO_OF=text   with the one above, only for a file whose path contains
//                                     text
//   ROSTREL_SHIM_REFUSE_TMPFILE=1     open with O_TMPFILE fails with EOPNOTSUPP, as on FAT
//   ROSTREL_SHIM_KILL_AT_SYNC_OF=text the process is killed when it flushes a file whose path
//                                     contains text
//   ROSTREL_SHIM_REFUSE_LINK=1        link fails with EPERM, as on FAT, which has no hard links
//   ROSTREL_SHIM_KILL_AT_STEP=n       the process is killed just before its nth step that makes
//                                     a change durable or visible: a flush, a rename, a link or
//                                     a removal of a name

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

std::string PathOf(int fd) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t size = readlink(link.c_str(), path, sizeof path);
  return size < 0 ? std::string() : std::string(path, std::size_t(size));
}

// Counts the steps that change what a killed process leaves, and dies before the chosen one.
void StepTaken() {
  static int steps = 0;
  static const char* chosen = std::getenv("ROSTREL_SHIM_KILL_AT_STEP");
  if (chosen && ++steps == std::atoi(chosen)) raise(SIGKILL);
}

// The faked result of a flush, or 1 when the real call is to run.
int FakedSync(int fd) {
  StepTaken();
  if (const char* text = std::getenv("ROSTREL_SHIM_KILL_AT_SYNC_OF");
      text && PathOf(fd).find(text) != std::string::npos)
    raise(SIGKILL);
  const char* only = std::getenv("ROSTREL_SHIM_SYNC_ERRNO_OF");
  if (const char* code = std::getenv("ROSTREL_SHIM_SYNC_ERRNO");
      code && (!only || PathOf(fd).find(only) != std::string::npos)) {
    errno = std::atoi(code);
    return -1;
  }
  return 1;
}

bool RefusedTmpfile(int flags) {
  if ((flags & O_TMPFILE) != O_TMPFILE || !std::getenv("ROSTREL_SHIM_REFUSE_TMPFILE")) return false;
  errno = EOPNOTSUPP;
  return true;
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int fsync(int fd) {
  const int faked = FakedSync(fd);
  return faked != 1 ? faked : Next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
  const int faked = FakedSync(fd);
  return faked != 1 ? faked : Next<int (*)(int)>("fdatasync")(fd);
}

#define ROSTREL_SHIM_OPEN(name)                                            \
  int name(const char* path, int flags, ...) {                             \
    va_list args;                                                          \
    va_start(args, flags);                                                 \
    const mode_t mode = ModeOf(flags, args);                               \
    va_end(args);                                                          \
    if (RefusedTmpfile(flags)) return -1;                                  \
    return Next<int (*)(const char*, int, ...)>(#name)(path, flags, mode); \
  }
#define ROSTREL_SHIM_OPENAT(name)                                                    \
  int name(int dir, const char* path, int flags, ...) {                              \
    va_list args;                                                                    \
    va_start(args, flags);                                                           \
    const mode_t mode = ModeOf(flags, args);                                         \
    va_end(args);                                                                    \
    if (RefusedTmpfile(flags)) return -1;                                            \
    return Next<int (*)(int, const char*, int, ...)>(#name)(dir, path, flags, mode); \
  }

int rename(const char* from, const char* to) {
  StepTaken();
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  StepTaken();
  return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  StepTaken();
  return Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from,
                                                                                  toDir, to, flags);
}

int unlink(const char* path) {
  StepTaken();
  return Next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags) {
  StepTaken();
  return Next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  // Names an unnamed temporary too, which FAT refuses in its own way: only counted here.
  StepTaken();
  return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to,
                                                                          flags);
}

int link(const char* from, const char* to) {
  StepTaken();
  if (std::getenv("ROSTREL_SHIM_REFUSE_LINK")) {
    errno = EPERM;
    return -1;
  }
  return Next<int (*)(const char*, const char*)>("link")(from, to);
}

ROSTREL_SHIM_OPEN(open)
ROSTREL_SHIM_OPEN(open64)
ROSTREL_SHIM_OPENAT(openat)
ROSTREL_SHIM_OPENAT(openat64)

}  // extern "C"
