// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packwriter.h"

#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <new>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "document/error.h"
#include "document/install/files.h"
#include "document/packs/packnames.h"
#include "document/text/namefolding.h"

namespace rostrel {

namespace {

constexpr std::size_t kReadBytes = 256 << 10;

}  // namespace

PackWriter::PackWriter(const QString& path, AtExisting atExisting)
    : path_(path),
      atExisting_(atExisting),
      file_(path, FileKind::MapPack, SafeWriter::AtLink::Replace),
      archive_(archive_write_new()) {
  if (archive_ == nullptr) throw std::bad_alloc();
  // A writer that cannot start is no writer: its destructor does not run to free the archive.
  try {
    Start();
  } catch (...) {
    archive_write_free(archive_);
    throw;
  }
}

void PackWriter::Start() {
  if (archive_write_set_format_zip(archive_) != ARCHIVE_OK ||
      archive_write_set_bytes_per_block(archive_, 64 << 10) != ARCHIVE_OK ||
      // A zip ends at its central directory: no padding after it.
      archive_write_set_bytes_in_last_block(archive_, 1) != ARCHIVE_OK ||
      archive_write_open2(
          archive_, this, nullptr,
          [](archive*, void* self, const void* block, std::size_t size) -> la_ssize_t {
            static_cast<PackWriter*>(self)->TakeBlock({static_cast<const char*>(block), size});
            return la_ssize_t(size);
          },
          nullptr, nullptr) != ARCHIVE_OK)
    Fail();
}

PackWriter::~PackWriter() {
  // Freeing closes the zip, writing its end into the temporary, which goes with the safe
  // writer unless committed: closed so, libarchive also ends the entry it was compressing.
  archive_write_free(archive_);
}

void PackWriter::AddBytes(std::string_view pathInPack, std::string_view bytes) {
  Begin(pathInPack, qint64(bytes.size()), QDateTime::currentSecsSinceEpoch());
  Put(bytes);
}

void PackWriter::AddFile(std::string_view pathInPack, const QString& fromFile) {
  QFile from(fromFile);
  if (!QFileInfo(fromFile).isFile() || !from.open(QIODevice::ReadOnly))
    throw ReadFailure(FileKind::PackFile, from);
  const qint64 size = from.size();
  Begin(pathInPack, size, QFileInfo(from).lastModified().toSecsSinceEpoch());
  std::vector<char> buffer(kReadBytes);
  qint64 read = 0;
  while (read < size) {
    const qint64 got = from.read(buffer.data(), std::min(qint64(buffer.size()), size - read));
    if (got < 0) throw ReadFailure(FileKind::PackFile, from);
    if (got == 0) break;
    Put({buffer.data(), std::size_t(got)});
    read += got;
  }
  if (read != size || !from.atEnd())
    throw Error(Failure::CannotRead, {FileKind::PackFile, PathValue(fromFile),
                                      QStringLiteral("the file changed while it was read")});
}

void PackWriter::Commit() {
  if (archive_write_close(archive_) != ARCHIVE_OK) Fail();
  RequireWritten();
  file_.Prepare();
  if (atExisting_ == AtExisting::Replace) return file_.Replace();
  // Refused in the step that puts the zip in place, so that nothing put there since a look
  // before is replaced.
  if (!file_.PlaceIfFree()) throw Error(Failure::PackOutputExists, {PathValue(path_)});
}

void PackWriter::Begin(std::string_view pathInPack, qint64 size, qint64 modified) {
  const std::string name = CleanMemberPath(pathInPack, path_);
  if (name.empty())
    throw Error(Failure::PackMemberNameEmpty, {PathValue(path_), QuotedBytesValue(pathInPack)});
  if (!names_.insert(FoldedKey(QString::fromStdString(name))).second)
    throw Error(Failure::PackMembersOneName,
                {PathValue(path_), QuotedBytesValue(name), QuotedBytesValue(pathInPack)});
  const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                       &archive_entry_free);
  if (!entry) throw std::bad_alloc();
  archive_entry_set_pathname_utf8(entry.get(), name.c_str());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  archive_entry_set_size(entry.get(), size);
  archive_entry_set_mtime(entry.get(), modified, 0);
  if (archive_write_header(archive_, entry.get()) != ARCHIVE_OK) Fail();
  RequireWritten();
}

void PackWriter::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    const la_ssize_t taken = archive_write_data(archive_, bytes.data(), bytes.size());
    if (taken <= 0) Fail();
    RequireWritten();
    bytes.remove_prefix(std::size_t(taken));
  }
}

void PackWriter::RequireWritten() const {
  if (writeFailure_) std::rethrow_exception(writeFailure_);
}

void PackWriter::Fail() {
  if (writeFailure_) std::rethrow_exception(writeFailure_);
  const char* said = archive_error_string(archive_);
  throw WriteFailure(FileKind::MapPack, path_, QString::fromUtf8(said ? said : ""));
}

void PackWriter::TakeBlock(std::string_view block) noexcept {
  // Once the file failed, later blocks are dropped: the zip is lost anyway. libarchive is told
  // each block was taken, since a block it cannot write leaves it unable to end the entry it
  // compresses, and so to free what it holds for it.
  if (writeFailure_) return;
  try {
    file_.Write(block);
  } catch (...) {
    // No exception may cross libarchive: it is thrown again once libarchive has returned.
    writeFailure_ = std::current_exception();
  }
}

}  // namespace rostrel
