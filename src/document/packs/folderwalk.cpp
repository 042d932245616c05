// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <QFile>
#include <QUtf8StringView>

#include "document/error.h"
#include "document/install/files.h"
#include "document/install/paths.h"
#include "document/install/platformfiles.h"
#include "document/packs/archivewalk.h"

namespace rostrel {

namespace {

namespace fs = std::filesystem;

std::string Utf8Name(const fs::path& name) {
  const std::u8string bytes = name.u8string();
  return std::string(bytes.begin(), bytes.end());
}

PackEntry::Type TypeOf(const fs::file_status& status) {
  // A Windows junction is no symbolic link to the library, nor a folder: it is refused as
  // anything else is that is no plain file or folder.
  if (fs::is_symlink(status)) return PackEntry::Type::Link;
  if (fs::is_directory(status)) return PackEntry::Type::Folder;
  if (fs::is_regular_file(status)) return PackEntry::Type::File;
  return PackEntry::Type::Other;
}

class FolderWalk final : public PackWalk {
 public:
  explicit FolderWalk(const QString& path) : path_(path) {
    List(SystemPath(path), {});
    std::sort(entries_.begin(), entries_.end(),
              [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
  }

  bool Next(PackEntry& entry) override {
    file_.close();
    if (at_ == entries_.size()) return false;
    entry = entries_[at_++];
    if (entry.type == PackEntry::Type::File) {
      const QString path = FilePath(entry.name);
      // Never through a link: one put in the file's place since the listing is refused.
      if (QString why = OpenEntryForReading(file_, path); !why.isEmpty())
        throw Error(Failure::CannotRead, {FileKind::PackFile, PathValue(path), why});
    }
    return true;
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    const qint64 got = file_.read(buffer, qint64(size));
    if (got < 0) throw ReadFailure(FileKind::PackFile, file_);
    return std::size_t(got);
  }

  std::optional<std::uint64_t> PackedBytesTaken() const override { return std::nullopt; }

 private:
  QString FilePath(const std::string& name) const { return path_ + u'/' + QString::fromUtf8(name); }

  // Lists folder (prefix is its name inside the pack, ending in '/') and every folder below
  // it, never through a link; a folder that cannot be read is named, since its files would
  // otherwise seem not to be in the pack.
  void List(const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
      const std::string name = prefix + Utf8Name(entry->path().filename());
      if (!QUtf8StringView(name).isValidUtf8())
        throw Error(Failure::PackMemberNameNotText, {PathValue(path_), QuotedBytesValue(name)});
      const fs::file_status status = entry->symlink_status(error);
      if (error) break;
      entries_.push_back({name, TypeOf(status), false, std::nullopt});
      if (entries_.back().type == PackEntry::Type::Folder) List(entry->path(), name + '/');
    }
    if (error)
      throw Error(Failure::CannotRead, {FileKind::MapPack, PathValue(FilePath(prefix)),
                                        QString::fromStdString(error.message())});
  }

  QString path_;
  std::vector<PackEntry> entries_;
  std::size_t at_ = 0;
  QFile file_;
};

}  // namespace

std::unique_ptr<PackWalk> WalkFolder(const QString& path) {
  return std::make_unique<FolderWalk>(path);
}

}  // namespace rostrel
