// SPDX-License-Identifier: GPL-3.0-or-later
#include "faultsandbox.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

namespace rostrel::faults {

namespace {

// The message joins what with the text of the current errno, so it must be built straight after
// the failing call and before anything else can change errno.
std::string Reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// The result is the stream's state after the close, so a write the kernel refuses at write or at
// flush counts as a failure.
bool WriteProcFile(const char* path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  file.close();
  return bool(file);
}

// Without root, a user namespace maps this user to root inside it, which may then mount.
std::string EnterAsUser() {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Reason("unshare of a user namespace");
  // An unprivileged process must deny setgroups before the kernel lets it write gid_map; this
  // result is not checked.
  WriteProcFile("/proc/self/setgroups", "deny");
  // Each map holds one line that maps id 0 inside to the caller's id, one id long: a uid of 1000
  // writes "0 1000 1".
  if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
      !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
    return "the user namespace refused its id maps";
  return {};
}

std::string EnterOnce() {
  // A bare mount namespace needs CAP_SYS_ADMIN; only EPERM falls back to a user namespace, and any
  // other error is returned as it is.
  if (unshare(CLONE_NEWNS) != 0) {
    if (errno != EPERM) return Reason("unshare of a mount namespace");
    if (std::string why = EnterAsUser(); !why.empty()) return why;
  }
  // Nothing mounted here may show outside this process.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Reason("making the mounts private");
  return {};
}

bool ChangeEffective(std::uint32_t capability, bool on) {
  // Version 3 takes two data structs: capabilities 0 to 31 sit in data[0] and 32 to 63 in data[1];
  // a pid of 0 means the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  // Capability 33, for example, is bit 1 of data[1].
  const std::uint32_t bit = 1u << (capability % 32);
  if (on)
    data[capability / 32].effective |= bit & data[capability / 32].permitted;
  else
    data[capability / 32].effective &= ~bit;
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

std::string FaultSandbox::Enter() {
  // The local static runs EnterOnce a single time per process, and every later call returns that
  // first answer, failure included.
  static const std::string why = EnterOnce();
  return why;
}

std::string FaultSandbox::MountTmpfs(std::size_t bytes) {
  QTemporaryDir made(QDir::tempPath() + QStringLiteral("/rostrel-faults-XXXXXX"));
  // The folder has to outlive the QTemporaryDir to serve as the mount point; Unmount's rmdir takes
  // it away.
  made.setAutoRemove(false);
  const std::string folder = made.path().toStdString();
  const std::string options = "size=" + std::to_string(bytes);
  if (!made.isValid() || mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return {};
  return folder;
}

void FaultSandbox::Unmount(const std::string& folder) {
  // MNT_DETACH takes the mount off even while files in it are still open; only then can rmdir
  // remove the mount point.
  umount2(folder.c_str(), MNT_DETACH);
  rmdir(folder.c_str());
}

bool FaultSandbox::SetReadOnly(const std::string& folder, bool readOnly) {
  const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
  return mount(nullptr, folder.c_str(), nullptr, flags, nullptr) == 0;
}

bool FaultSandbox::BindReadOnly(const std::string& folder) {
  // A bind mount cannot be made read-only in the same call, so a second remount sets MS_RDONLY; if
  // that remount fails, the bind is undone so the folder is not left mounted on itself.
  if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
    return true;
  Unbind(folder);
  return false;
}

void FaultSandbox::Unbind(const std::string& folder) {
  umount2(folder.c_str(), MNT_DETACH);
}

bool FaultSandbox::SetOverridePermissions(bool allowed) {
  bool done = true;
  // ChangeEffective comes before && so each capability is tried even after one fails; done is
  // false if any of them failed.
  for (std::uint32_t capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    done = ChangeEffective(capability, allowed) && done;
  return done;
}

bool FaultSandbox::FillFileSystem(const std::string& filler, std::size_t spare) {
  struct statvfs fs;
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'x');
  bool filled = false;
  // Written a block at a time until only the spare room is left or the disk refuses more.
  while (fstatvfs(fd, &fs) == 0) {
    // Room left to an unprivileged writer: the available blocks times the fragment size.
    const std::size_t left = std::size_t(fs.f_bavail) * fs.f_frsize;
    if (left <= spare) {
      filled = true;
      break;
    }
    if (write(fd, block.data(), block.size()) <= 0) {
      // Only ENOSPC counts as full; a write of zero bytes or any other error returns false, as
      // does a failing fstatvfs, which ends the loop.
      filled = errno == ENOSPC;
      break;
    }
  }
  close(fd);
  return filled;
}

}  // namespace rostrel::faults
