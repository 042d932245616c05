// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <xxhash.h>
#include <QDateTime>
#include <QString>

#include "document/install/platformfiles.h"

namespace rostrel {

// A fast hash of a stream of bytes (XXH3), the same however the stream is cut into pieces:
// enough to tell a file changed by someone else, not a defence against one who wants to hide it.
class ContentHasher {
 public:
  ContentHasher();
  void Add(std::string_view bytes);
  std::uint64_t Value() const;
  std::uint64_t Size() const { return size_; }

 private:
  std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state_;
  std::uint64_t size_ = 0;
};

// What a file was at one moment: its size, modification time and a hash of its bytes, and the
// version of the file they were taken from, when known.
struct FileStamp {
  qint64 size = -1;  // -1: no such file
  QDateTime modified;
  std::uint64_t hash = 0;
  FileVersion version;
  bool SameBytesAs(const FileStamp& other) const {
    return size == other.size && hash == other.hash;
  }
};

// The clock file times are kept in, in nanoseconds since the epoch.
qint64 NowNs();
// The version taken after the moment beforeNs, when it can stand for the file's bytes from then
// on: not when the file changed a moment before, since another change within the same tick of
// the file system's clock would leave every time of the file as it is, and not when it does not
// say which file it is. Otherwise none.
FileVersion TrustedSince(const FileVersion& version, qint64 beforeNs);
// The version of the file at path, taken before it is read, when it can stand for the bytes read
// next (see TrustedSince).
FileVersion VersionToTrust(const QString& path);
// The stamp of the file at path as it is now; a file that cannot be read has size -1.
FileStamp StampOfFile(const QString& path);
// Whether the file at path looks changed since stamp by its size and modification time alone.
bool LooksChanged(const QString& path, const FileStamp& stamp);

}  // namespace rostrel
