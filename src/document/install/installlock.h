// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>

#include <QString>

class QLockFile;

namespace rostrel {

// The lock every Rostrel process holds while it may save an install's map list, so that one
// writer at a time replaces it: a file beside the file the map list is, so that two names of one
// file share it. A lock left by a process that died is taken over.
class InstallLock {
 public:
  // How long a save waits for another Rostrel to finish its own, unless told otherwise.
  static constexpr std::chrono::milliseconds kDefaultWait{10000};

  explicit InstallLock(const QString& mapListFile);
  ~InstallLock();
  InstallLock(InstallLock&&) noexcept;
  InstallLock& operator=(InstallLock&&) noexcept;

  // Waits up to wait for the lock; throws, naming the process that holds it, when it stays
  // taken or cannot be made.
  void Acquire(std::chrono::milliseconds wait);
  bool IsHeld() const;
  void Release();

  static QString PathFor(const QString& mapListFile);

 private:
  std::unique_ptr<QLockFile> file_;
};

}  // namespace rostrel
