// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace rostrel::faults {

// Real file system faults for the save tests. Root is not stopped by permission bits, so the
// faults are made with mounts in a private mount namespace (entered once per process; a user
// namespace makes that possible without root) and by giving up the capabilities that let a
// process write where the bits forbid it.
class FaultSandbox {
 public:
  // Enters the namespace; returns an empty string when ready, else why the machine refused.
  static std::string Enter();

  // Mounts a new tmpfs of the given size at a new folder below the system's temporary folder
  // and returns the folder; empty when the mount was refused.
  static std::string MountTmpfs(std::size_t bytes);
  static void Unmount(const std::string& folder);
  // Remounts a tmpfs read-only or writable again; false when refused.
  static bool SetReadOnly(const std::string& folder, bool readOnly);
  // Mounts a folder on itself read-only, so that nothing below it can be written whatever the
  // permission bits say, and takes that mount away again; false when refused.
  static bool BindReadOnly(const std::string& folder);
  static void Unbind(const std::string& folder);

  // While false, this thread writes only where the permission bits let it.
  static bool SetOverridePermissions(bool allowed);

  // Fills the file system of folder with a file of that name, leaving at most spare bytes
  // free; false when it cannot.
  static bool FillFileSystem(const std::string& filler, std::size_t spare);
};

}  // namespace rostrel::faults
