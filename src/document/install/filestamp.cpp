// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/filestamp.h"

#include <chrono>
#include <new>

#include <QFile>
#include <QFileInfo>

namespace rostrel {

ContentHasher::ContentHasher() : state_(XXH3_createState(), XXH3_freeState) {
  if (!state_ || XXH3_64bits_reset(state_.get()) == XXH_ERROR) throw std::bad_alloc();
}

void ContentHasher::Add(std::string_view bytes) {
  size_ += bytes.size();
  XXH3_64bits_update(state_.get(), bytes.data(), bytes.size());
}

std::uint64_t ContentHasher::Value() const {
  return XXH3_64bits_digest(state_.get());
}

qint64 NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

FileVersion TrustedSince(const FileVersion& version, qint64 beforeNs) {
  // A file system that keeps its times in whole seconds (FAT keeps even ones) shows a time with
  // no fraction; any other gives a change a time at most a clock's tick behind the true one.
  constexpr qint64 kSecond = 1'000'000'000;
  const qint64 moment = version.modifiedNs % kSecond == 0 ? 2 * kSecond : kSecond / 20;
  // Without an inode or a change time (as on Windows) a version cannot tell a rewrite that put
  // the old time back: only the bytes can.
  if (version.inode == 0) return {};
  return beforeNs - version.modifiedNs > moment ? version : FileVersion{};
}

FileVersion VersionToTrust(const QString& path) {
  const qint64 before = NowNs();
  return TrustedSince(VersionAt(path), before);
}

FileStamp StampOfFile(const QString& path) {
  FileStamp stamp;
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return stamp;
  stamp.modified = file.fileTime(QFileDevice::FileModificationTime);
  ContentHasher hasher;
  constexpr qint64 kChunk = 1 << 20;
  QByteArray chunk(kChunk, Qt::Uninitialized);
  for (qint64 got; (got = file.read(chunk.data(), kChunk)) > 0;)
    hasher.Add(std::string_view(chunk.constData(), std::size_t(got)));
  if (file.error() != QFileDevice::NoError) return FileStamp{};
  stamp.size = qint64(hasher.Size());
  stamp.hash = hasher.Value();
  return stamp;
}

bool LooksChanged(const QString& path, const FileStamp& stamp) {
  const QFileInfo info(path);
  if (!info.isFile()) return stamp.size >= 0;
  return info.size() != stamp.size || info.lastModified() != stamp.modified;
}

}  // namespace rostrel
