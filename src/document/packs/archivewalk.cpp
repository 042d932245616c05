// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/archivewalk.h"

#include <archive.h>
#include <archive_entry.h>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include <QFile>
#include <QUtf8StringView>

#include "document/error.h"
#include "document/install/files.h"
#include "document/install/platformfiles.h"

namespace rostrel {

namespace {

// Runs libarchive's calls that read members' names with the thread's characters taken as UTF-8,
// since libarchive spells every name in the locale's characters first.
class Utf8Names {
 public:
  template <typename Work>
  auto Run(Work work) const {
    // Put back however work ends, a refusal thrown included.
    const Utf8Characters utf8;
    return work();
  }
};

class ArchiveWalk final : public PackWalk {
 public:
  explicit ArchiveWalk(const QString& path)
      : path_(path), file_(path), archive_(archive_read_new()), buffer_(kBufferBytes) {
    if (archive_ == nullptr) throw std::bad_alloc();
    // A walk that cannot start is no walk: its destructor does not run to free the archive.
    try {
      Start();
    } catch (...) {
      archive_read_free(archive_);
      throw;
    }
  }
  ~ArchiveWalk() override { archive_read_free(archive_); }
  ArchiveWalk(const ArchiveWalk&) = delete;
  ArchiveWalk& operator=(const ArchiveWalk&) = delete;

  void Start() {
    // Unbuffered: libarchive asks for whole blocks, which need no second buffer.
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
      throw ReadFailure(FileKind::MapPack, file_);
    // These formats alone are packs; tar takes its pax and GNU forms too. A zip is read by
    // its central directory, as zip tools read it, so that one cut short is refused even when
    // its members are whole.
    archive_read_support_format_zip_seekable(archive_);
    archive_read_support_format_7zip(archive_);
    archive_read_support_format_tar(archive_);
    archive_read_support_filter_gzip(archive_);
    archive_read_support_filter_xz(archive_);
    archive_read_set_callback_data(archive_, this);
    archive_read_set_read_callback(archive_, &ReadBlock);
    // Seeking lets libarchive read a zip by its central directory, as zip tools do.
    archive_read_set_seek_callback(archive_, &Seek);
    archive_read_set_skip_callback(archive_, &Skip);
    if (names_.Run([&] { return archive_read_open1(archive_); }) != ARCHIVE_OK) Fail(Where::Header);
  }

  bool Next(PackEntry& entry) override {
    return names_.Run([&] { return NextHeader(entry); });
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    const la_ssize_t got = archive_read_data(archive_, buffer, size);
    if (got < 0) Fail(Where::Data);
    return std::size_t(got);
  }

  std::optional<std::uint64_t> PackedBytesTaken() const override {
    return std::uint64_t(archive_filter_bytes(archive_, -1));
  }

 private:
  static constexpr std::size_t kBufferBytes = 64 << 10;
  enum class Where { Header, Data };

  bool NextHeader(PackEntry& entry) {
    archive_entry* header = nullptr;
    const int status = archive_read_next_header(archive_, &header);
    if (status == ARCHIVE_EOF) return false;
    if (status < ARCHIVE_WARN) Fail(Where::Header);
    current_ = NameOf(header);
    met_ = true;
    // A warning is a header libarchive had to guess at, and the member is not read on a guess;
    // but for a name it could not spell in the system's locale, which NameOf has spelled.
    if (status != ARCHIVE_OK && archive_entry_pathname_utf8(header) != nullptr) Fail(Where::Data);
    entry.name = current_;
    entry.type = TypeOf(header);
    entry.encrypted = archive_entry_is_encrypted(header) != 0;
    entry.declaredSize.reset();
    if (archive_entry_size_is_set(header)) entry.declaredSize = archive_entry_size(header);
    return true;
  }

  // The member's name in UTF-8: as the archive says it is (a zip's flag, a pax header), or
  // else its bytes as they stand when they are UTF-8, whatever the system's locale.
  std::string NameOf(archive_entry* header) const {
    if (const char* name = archive_entry_pathname_utf8(header)) return name;
    const char* bytes = archive_entry_pathname(header);
    const std::string name = bytes ? bytes : "";
    if (!QUtf8StringView(name).isValidUtf8())
      throw Error(Failure::PackMemberNameNotText, {PathValue(path_), QuotedBytesValue(name)});
    return name;
  }

  static PackEntry::Type TypeOf(archive_entry* header) {
    // A hard link is a regular file's header that names another member for its bytes.
    // Its name may be known in one spelling only.
    if (archive_entry_hardlink(header) != nullptr ||
        archive_entry_hardlink_utf8(header) != nullptr ||
        archive_entry_hardlink_w(header) != nullptr)
      return PackEntry::Type::Link;
    switch (archive_entry_filetype(header)) {
      case AE_IFREG:
        return PackEntry::Type::File;
      case AE_IFDIR:
        return PackEntry::Type::Folder;
      case AE_IFLNK:
        return PackEntry::Type::Link;
      default:
        return PackEntry::Type::Other;
    }
  }

  // Names what failed: the pack file itself when it could not be read, else the archive at the
  // member libarchive was on.
  [[noreturn]] void Fail(Where where) const {
    if (!readError_.isEmpty())
      throw Error(Failure::CannotRead, {FileKind::MapPack, PathValue(path_), readError_});
    const char* said = archive_error_string(archive_);
    const QString reason = QString::fromUtf8(said ? said : "");
    if (!met_ && archive_format(archive_) == 0)
      throw Error(Failure::PackNotArchive, {PathValue(path_)});
    if (!met_) throw Error(Failure::PackDamaged, {PathValue(path_), reason});
    throw Error(where == Where::Data ? Failure::PackMemberDamaged : Failure::PackDamagedAfter,
                {PathValue(path_), QuotedBytesValue(current_), reason});
  }

  static la_ssize_t ReadBlock(archive* archive, void* data, const void** block) {
    auto* self = static_cast<ArchiveWalk*>(data);
    const qint64 got = self->file_.read(self->buffer_.data(), qint64(self->buffer_.size()));
    if (got < 0) {
      self->readError_ = self->file_.errorString();
      archive_set_error(archive, EIO, "%s", qUtf8Printable(self->readError_));
      return ARCHIVE_FATAL;
    }
    *block = self->buffer_.data();
    return la_ssize_t(got);
  }

  static la_int64_t Seek(archive*, void* data, la_int64_t offset, int whence) {
    auto* self = static_cast<ArchiveWalk*>(data);
    const qint64 from = whence == SEEK_SET   ? 0
                        : whence == SEEK_CUR ? self->file_.pos()
                                             : self->file_.size();
    if (from + offset < 0 || !self->file_.seek(from + offset)) return ARCHIVE_FATAL;
    return from + offset;
  }

  static la_int64_t Skip(archive*, void* data, la_int64_t request) {
    auto* self = static_cast<ArchiveWalk*>(data);
    const qint64 from = self->file_.pos();
    const qint64 to = std::min(from + request, self->file_.size());
    if (to < from || !self->file_.seek(to)) return 0;
    return to - from;
  }

  QString path_;
  QFile file_;
  Utf8Names names_;
  archive* archive_;
  std::vector<char> buffer_;
  std::string current_;  // the name of the member libarchive is on
  bool met_ = false;     // whether any member was met yet
  QString readError_;    // why the pack file could not be read, once it could not
};

}  // namespace

std::unique_ptr<PackWalk> WalkArchive(const QString& path) {
  return std::make_unique<ArchiveWalk>(path);
}

}  // namespace rostrel
