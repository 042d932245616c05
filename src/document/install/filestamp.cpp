#include "document/install/filestamp.h"

#include <bit>
#include <chrono>
#include <cstring>

#include <QFile>
#include <QFileInfo>

namespace rostrel {

void ContentHasher::Mix(std::uint64_t word) {
  state_ = (state_ ^ word) * 0xff51afd7ed558ccd;
  state_ ^= state_ >> 32;
}

void ContentHasher::Add(std::string_view bytes) {
  size_ += bytes.size();
  std::size_t at = 0;
  // Bytes go into words in stream order, so where the pieces are cut does not matter.
  while (pendingBytes_ != 0 && at < bytes.size()) {
    pending_ |= std::uint64_t(static_cast<unsigned char>(bytes[at++])) << (8 * pendingBytes_++);
    if (pendingBytes_ == 8) {
      Mix(pending_);
      pending_ = 0;
      pendingBytes_ = 0;
    }
  }
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, bytes.data() + at, 8);
    } else {
      for (unsigned i = 0; i < 8; ++i)
        word |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    Mix(word);
  }
  for (; at < bytes.size(); ++at)
    pending_ |= std::uint64_t(static_cast<unsigned char>(bytes[at])) << (8 * pendingBytes_++);
}

std::uint64_t ContentHasher::Value() const {
  std::uint64_t state =
      (state_ ^ pending_ ^ (std::uint64_t(pendingBytes_) << 56)) * 0xc4ceb9fe1a85ec53;
  return state ^ (state >> 29) ^ size_;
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
