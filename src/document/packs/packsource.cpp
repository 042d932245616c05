// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packsource.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include <QDir>
#include <QFileInfo>

#include "document/error.h"
#include "document/install/files.h"
#include "document/install/filestamp.h"
#include "document/packs/archivewalk.h"
#include "document/packs/packnames.h"
#include "document/text/namefolding.h"

namespace rostrel {

namespace {

constexpr std::size_t kReadBytes = 256 << 10;

std::string FoldedPathKey(std::string_view path) {
  return FoldedKey(QString::fromUtf8(path.data(), qsizetype(path.size())));
}

[[noreturn]] void Refuse(Failure kind, const QString& pack, std::string_view member,
                         FailureValues more = {}) {
  FailureValues values{PathValue(pack), QuotedBytesValue(member)};
  values.insert(values.end(), more.begin(), more.end());
  throw Error(kind, std::move(values));
}

// A walk of the pack at path: a folder, or an archive by its name's ending.
std::unique_ptr<PackWalk> WalkPack(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return WalkFolder(path);
  if (!info.exists()) {
    QFile missing(path);
    missing.open(QIODevice::ReadOnly);
    throw ReadFailure(FileKind::MapPack, missing);
  }
  if (!info.isFile() || !IsPackArchiveName(info.fileName()))
    throw Error(Failure::PackNotArchive, {PathValue(path)});
  return WalkArchive(path);
}

// One entry met while the pack is checked, by its cleaned path.
struct Found {
  std::string path;
  std::string spelled;  // as the pack spells it, for the refusals that name it
};

// The bytes of each file of a pack read once, counted against the limits as they come.
class MemberCounter {
 public:
  MemberCounter(const QString& pack, const PackLimits& limits) : pack_(pack), limits_(limits) {}

  PackMember Count(PackWalk& walk, const PackEntry& entry, std::vector<char>& buffer) {
    if (entry.declaredSize && *entry.declaredSize > limits_.memberBytes)
      Refuse(Failure::PackMemberTooLarge, pack_, entry.name, {NumberValue(limits_.memberBytes)});
    // A member's packed bytes run from where the one before ended, so that what a
    // decompressor read ahead counts for a member; an archive read by seeking (a zip's
    // central directory) may start a member before that.
    const std::optional<std::uint64_t> start = walk.PackedBytesTaken();
    const std::uint64_t packedFrom = start ? std::min(packedEnd_, *start) : 0;
    ContentHasher hasher;
    std::uint64_t size = 0;
    while (const std::size_t got = walk.Read(buffer.data(), buffer.size())) {
      size += got;
      total_ += got;
      if (size > limits_.memberBytes)
        Refuse(Failure::PackMemberTooLarge, pack_, entry.name, {NumberValue(limits_.memberBytes)});
      if (total_ > limits_.packBytes)
        Refuse(Failure::PackTooLarge, pack_, entry.name, {NumberValue(limits_.packBytes)});
      if (start && size > limits_.ratioFloor &&
          size / limits_.packedRatio > *walk.PackedBytesTaken() - packedFrom)
        Refuse(Failure::PackMemberPackedTooTightly, pack_, entry.name,
               {NumberValue(limits_.packedRatio)});
      hasher.Add({buffer.data(), got});
    }
    if (start) packedEnd_ = *walk.PackedBytesTaken();
    if (entry.declaredSize && *entry.declaredSize != size)
      Refuse(Failure::PackMemberCutShort, pack_, entry.name,
             {NumberValue(size), NumberValue(*entry.declaredSize)});
    return {{}, size, hasher.Value()};
  }

 private:
  const QString& pack_;
  const PackLimits& limits_;
  std::uint64_t total_ = 0;
  std::uint64_t packedEnd_ = 0;
};

// Whether every member stands in one top folder, as most archives are made, that is not the data
// folder itself: one folder to Windows, however each member spells it.
bool InOneTopFolder(const std::vector<Found>& files, const std::vector<Found>& folders) {
  std::optional<std::string> top;
  const auto inTop = [&](std::string_view path) {
    const std::string key = FoldedPathKey(path.substr(0, path.find('/')));
    if (!top) top = key;
    return *top == key;
  };
  for (const Found& file : files)
    if (file.path.find('/') == std::string::npos || !inTop(file.path)) return false;
  for (const Found& folder : folders)
    if (!inTop(folder.path)) return false;
  return top && *top != FoldedPathKey("data");
}

// Refuses two members that are one name to Windows, a file and a folder of one name among them:
// a folder named by its own entry or by a file below it.
void RefuseOneNames(const QString& pack, const std::vector<Found>& files,
                    const std::vector<Found>& folders) {
  std::unordered_map<std::string, std::string> folderNames;
  for (const Found& folder : folders)
    folderNames.emplace(FoldedPathKey(folder.path), folder.spelled);
  for (const Found& file : files)
    for (std::size_t slash = file.path.find('/'); slash != std::string::npos;
         slash = file.path.find('/', slash + 1)) {
      const std::string_view folder = std::string_view(file.path).substr(0, slash);
      folderNames.emplace(FoldedPathKey(folder), folder);
    }
  std::unordered_map<std::string, const std::string*> fileNames;
  for (const Found& file : files) {
    const std::string key = FoldedPathKey(file.path);
    if (const auto folder = folderNames.find(key); folder != folderNames.end())
      Refuse(Failure::PackMembersOneName, pack, folder->second, {QuotedBytesValue(file.spelled)});
    if (const auto [other, added] = fileNames.emplace(key, &file.spelled); !added)
      Refuse(Failure::PackMembersOneName, pack, *other->second, {QuotedBytesValue(file.spelled)});
  }
}

}  // namespace

PackSource PackSource::Open(const QString& path, const PackLimits& limits) {
  PackSource pack(path, QFileInfo(path).isDir());
  const std::unique_ptr<PackWalk> walk = WalkPack(path);
  MemberCounter counter(path, limits);
  std::vector<char> buffer(kReadBytes);
  std::vector<Found> files;
  std::vector<Found> folders;
  PackEntry entry;
  while (walk->Next(entry)) {
    std::string cleaned = CleanMemberPath(entry.name, path);
    if (entry.type == PackEntry::Type::Folder) {
      // "./" names the pack's own root, as tar writes it.
      if (!cleaned.empty()) folders.push_back({std::move(cleaned), entry.name});
      continue;
    }
    if (entry.type == PackEntry::Type::Link) Refuse(Failure::PackMemberLink, path, entry.name);
    if (entry.type == PackEntry::Type::Other) Refuse(Failure::PackMemberNotFile, path, entry.name);
    if (cleaned.empty()) Refuse(Failure::PackMemberNameEmpty, path, entry.name);
    if (entry.encrypted) Refuse(Failure::PackMemberEncrypted, path, entry.name);
    pack.members_.push_back(counter.Count(*walk, entry, buffer));
    files.push_back({std::move(cleaned), entry.name});
  }
  RefuseOneNames(path, files, folders);
  const bool inTopFolder = InOneTopFolder(files, folders);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].path;
    pack.members_[i].path = inTopFolder ? path.substr(path.find('/') + 1) : path;
    pack.byFoldedPath_.emplace(FoldedPathKey(pack.members_[i].path), i);
    pack.spelled_.push_back(std::move(files[i].path));
  }
  return pack;
}

QString PackSource::FallbackName() const {
  const QString name = QFileInfo(QDir::cleanPath(path_)).fileName();
  return folder_ ? name : PackNameWithoutEnding(name);
}

const PackMember* PackSource::Find(std::string_view path) const {
  const auto found = byFoldedPath_.find(FoldedPathKey(path));
  return found == byFoldedPath_.end() ? nullptr : &members_[found->second];
}

std::string PackSource::ReadWhole(const PackMember& member) const {
  // A member of another pack would match none of these and read as empty.
  if (&member < members_.data() || &member >= members_.data() + members_.size())
    throw std::invalid_argument("the member is not one of this pack's");
  std::string bytes;
  bytes.reserve(member.size);
  Read([&](const PackMember& m) { return &m == &member; },
       [&](const PackMember&, std::string_view part) { bytes += part; }, [](const PackMember&) {});
  return bytes;
}

void PackSource::Read(const std::function<bool(const PackMember&)>& wants,
                      const std::function<void(const PackMember&, std::string_view)>& write,
                      const std::function<void(const PackMember&)>& done) const {
  std::vector<bool> wanted;
  std::size_t end = 0;  // one past the last member wanted
  for (const PackMember& member : members_) {
    wanted.push_back(wants(member));
    if (wanted.back()) end = wanted.size();
  }
  if (end == 0) return;
  const std::unique_ptr<PackWalk> walk = WalkPack(path_);
  std::vector<char> buffer(kReadBytes);
  PackEntry entry;
  for (std::size_t at = 0; at < end;) {
    const PackMember& member = members_[at];
    const auto changed = [&] { Refuse(Failure::PackChanged, path_, member.path); };
    if (!walk->Next(entry)) changed();
    if (entry.type == PackEntry::Type::Folder) continue;
    if (entry.type != PackEntry::Type::File || CleanMemberPath(entry.name, path_) != spelled_[at])
      changed();
    if (wanted[at]) {
      ContentHasher hasher;
      while (const std::size_t got = walk->Read(buffer.data(), buffer.size())) {
        const std::string_view part(buffer.data(), got);
        hasher.Add(part);
        if (hasher.Size() > member.size) changed();
        write(member, part);
      }
      if (hasher.Size() != member.size || hasher.Value() != member.hash) changed();
      done(member);
    }
    ++at;
  }
}

}  // namespace rostrel
