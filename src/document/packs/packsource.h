// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

namespace rostrel {

// One regular file of a map pack.
struct PackMember {
  // Inside the pack, its top folder taken off, '/' separators, UTF-8, spelled as the pack
  // spells it (e.g. "Data/Maps/Isle.map").
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t hash = 0;  // ContentHasher of its bytes
};

// What a pack may hold before it is refused as a bomb: its bytes are counted as they are read,
// never taken from an archive's headers alone.
struct PackLimits {
  std::uint64_t memberBytes = std::uint64_t(1) << 30;
  std::uint64_t packBytes = std::uint64_t(4) << 30;
  // How many times its packed size a member may unpack to...
  std::uint64_t packedRatio = 100;
  // ...once it is over this size. What a member takes of the archive is measured by how far
  // libarchive got through the archive while its bytes were read, and the decompressors
  // unpack ahead in blocks (64 KiB for gzip and xz), whose packed bytes count for the member
  // before: a small member may seem to take nothing, so a small file of zeros is no bomb. Over
  // 1 MiB, a member that truly packs 50 times still measures near 50 however the blocks fall.
  std::uint64_t ratioFloor = std::uint64_t(1) << 20;
};

// A map pack: a folder, or a .zip, .7z, .tar, .tar.gz or .tar.xz archive of one, read through
// libarchive. Every refusal throws an Error naming the pack, the member and why.
class PackSource {
 public:
  // Opens the pack at path (a folder, or an archive by its name's ending in any letter case)
  // and checks all of it, reading every member's bytes once (size, hash, and the archive's own
  // checks). Refuses the whole pack for a member whose path climbs out, is absolute, names a
  // drive or cannot be a Windows file name; a link, device, FIFO or socket; two members that are
  // one name to Windows, a folder and a file included; an encrypted member; a member over
  // limits.memberBytes, a pack over limits.packBytes, a member packed too tightly; a damaged or
  // cut archive, or a file that is no such archive. Writes nothing.
  static PackSource Open(const QString& path, const PackLimits& limits = {});

  const QString& Path() const { return path_; }
  // The pack's name when it names none itself: the archive's or folder's name without the
  // archive ending (".tar.gz" whole).
  QString FallbackName() const;
  // Regular files, in pack order. Folders are not members.
  const std::vector<PackMember>& Members() const { return members_; }
  // The member whose path ('/' separators) is the given one as Windows compares names, or
  // nullptr.
  const PackMember* Find(std::string_view path) const;
  // The whole bytes of a small member of this pack (its scripts.xml, rostrel-pack.json), read
  // again and checked against its size and hash taken at Open.
  std::string ReadWhole(const PackMember& member) const;
  // Reads the members wants accepts, in pack order, handing each one's bytes to write in order
  // and calling done once it is whole and checked against its size and hash taken at Open. The
  // bytes a member hands to write are unchecked until done: a pack changed since Open (other
  // bytes, other members up to the last one wanted) throws instead. Either callback may throw
  // to stop.
  void Read(const std::function<bool(const PackMember&)>& wants,
            const std::function<void(const PackMember&, std::string_view)>& write,
            const std::function<void(const PackMember&)>& done) const;

 private:
  PackSource(const QString& path, bool folder) : path_(path), folder_(folder) {}

  QString path_;
  bool folder_;
  std::vector<PackMember> members_;
  // Each member's path before its top folder came off, as a second read of the pack meets it.
  std::vector<std::string> spelled_;
  std::unordered_map<std::string, std::size_t> byFoldedPath_;
};

}  // namespace rostrel
