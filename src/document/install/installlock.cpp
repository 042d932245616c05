// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/installlock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include "document/error.h"
#include "document/install/files.h"

namespace rostrel {

InstallLock::InstallLock(const QString& mapListFile)
    : file_(std::make_unique<QLockFile>(PathFor(mapListFile))) {
  // A holder that died gives its lock up at once. A lock file whose holder cannot be told
  // (one killed while it wrote the file) is taken over only after a time no save comes near,
  // so that a slow save on a slow drive is never broken into.
  file_->setStaleLockTime(std::chrono::minutes(10));
}

InstallLock::~InstallLock() = default;
InstallLock::InstallLock(InstallLock&&) noexcept = default;
InstallLock& InstallLock::operator=(InstallLock&&) noexcept = default;

QString InstallLock::PathFor(const QString& mapListFile) {
  // Installs whose map lists are links to one file share its lock.
  return LinkedFile(mapListFile) + QStringLiteral(".lock");
}

namespace {

// Why no lock file can be made at path: what the system says when asked to make one.
QString WhyNoLockFile(const QString& path) {
  QFile probe(path);
  if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return probe.errorString();
  probe.remove();
  return QStringLiteral("the lock file could not be written");
}

}  // namespace

void InstallLock::Acquire(std::chrono::milliseconds wait) {
  if (file_->isLocked() || file_->tryLock(int(wait.count()))) return;
  const QString path = QDir::toNativeSeparators(file_->fileName());
  qint64 pid = 0;
  QString host, application;
  if (file_->error() == QLockFile::LockFailedError && file_->getLockInfo(&pid, &host, &application))
    throw Error(Failure::LockHeld,
                {LockHolder{application}, NumberValue(pid), host, PathValue(path)});
  throw Error(Failure::LockNotTaken, {PathValue(path), WhyNoLockFile(file_->fileName())});
}

bool InstallLock::IsHeld() const {
  return file_->isLocked();
}

void InstallLock::Release() {
  file_->unlock();
}

}  // namespace rostrel
