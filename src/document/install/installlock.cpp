#include "document/install/installlock.h"

#include <QDir>
#include <QLockFile>

#include "document/error.h"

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
  return mapListFile + QStringLiteral(".lock");
}

void InstallLock::Acquire(std::chrono::milliseconds wait) {
  if (file_->isLocked() || file_->tryLock(int(wait.count()))) return;
  const QString path = QDir::toNativeSeparators(file_->fileName());
  qint64 pid = 0;
  QString host, application;
  if (file_->error() == QLockFile::LockFailedError && file_->getLockInfo(&pid, &host, &application))
    throw Error(QStringLiteral("The map list is being saved by %1 (process %2 on %3), which "
                               "holds the lock %4; try again once it is done")
                    .arg(application.isEmpty() ? QStringLiteral("another program") : application)
                    .arg(pid)
                    .arg(host, path));
  throw Error(QStringLiteral("Cannot take the lock %1 of the map list").arg(path));
}

bool InstallLock::IsHeld() const {
  return file_->isLocked();
}

void InstallLock::Release() {
  file_->unlock();
}

}  // namespace rostrel
