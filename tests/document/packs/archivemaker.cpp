// SPDX-License-Identifier: GPL-3.0-or-later
#include "archivemaker.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <stdexcept>

#include <QFile>

namespace rostrel::test {

namespace {

// Statuses below ARCHIVE_WARN are libarchive's failures and throw with its message. A warning
// passes.
void Check(archive* a, int status) {
  if (status < ARCHIVE_WARN) throw std::runtime_error(archive_error_string(a));
}

// Each tar variant uses the restricted pax format. The gzip or xz filter goes on after the format
// is set.
void SetFormat(archive* a, ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::Zip:
      return Check(a, archive_write_set_format_zip(a));
    case ArchiveFormat::SevenZip:
      return Check(a, archive_write_set_format_7zip(a));
    case ArchiveFormat::Tar:
      return Check(a, archive_write_set_format_pax_restricted(a));
    case ArchiveFormat::TarGz:
      Check(a, archive_write_set_format_pax_restricted(a));
      return Check(a, archive_write_add_filter_gzip(a));
    case ArchiveFormat::TarXz:
      Check(a, archive_write_set_format_pax_restricted(a));
      return Check(a, archive_write_add_filter_xz(a));
  }
}

// HardLink and File fall to the default regular type. A hard link is marked by the hardlink field
// that Write sets instead.
unsigned TypeOf(ArchiveEntry::Kind kind) {
  switch (kind) {
    case ArchiveEntry::Kind::Folder:
      return AE_IFDIR;
    case ArchiveEntry::Kind::SymbolicLink:
      return AE_IFLNK;
    case ArchiveEntry::Kind::Fifo:
      return AE_IFIFO;
    case ArchiveEntry::Kind::Device:
      return AE_IFCHR;
    default:
      return AE_IFREG;
  }
}

}  // namespace

// Declared here so that MakeArchive, above its definition, can call it.
void Write(const QString& path, ArchiveFormat format, const std::vector<ArchiveEntry>& entries,
           const char* password);

QString EndingOf(ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::Zip:
      return QStringLiteral(".zip");
    case ArchiveFormat::SevenZip:
      return QStringLiteral(".7z");
    case ArchiveFormat::Tar:
      return QStringLiteral(".tar");
    case ArchiveFormat::TarGz:
      return QStringLiteral(".tar.gz");
    case ArchiveFormat::TarXz:
      return QStringLiteral(".tar.xz");
  }
  // Reached only by a value outside the listed formats, which gets no ending.
  return {};
}

void MakeArchive(const QString& path, ArchiveFormat format,
                 const std::vector<ArchiveEntry>& entries, const char* password) {
  // Names are spelled in UTF-8, as a modder's system spells them, whatever the test's locale.
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
  // uselocale changes only the calling thread's locale. The old one is put back and the UTF-8 one
  // freed on both the success path and the throwing one.
  const locale_t before = uselocale(utf8);
  try {
    Write(path, format, entries, password);
  } catch (...) {
    uselocale(before);
    freelocale(utf8);
    throw;
  }
  uselocale(before);
  freelocale(utf8);
}

void Write(const QString& path, ArchiveFormat format, const std::vector<ArchiveEntry>& entries,
           const char* password) {
  // The archive handle is freed on every exit, and a failure is rethrown to the caller.
  archive* a = archive_write_new();
  try {
    SetFormat(a, format);
    if (password) {
      // A password turns on zip's traditional encryption through libarchive's zip options, then
      // sets the passphrase.
      Check(a, archive_write_set_options(a, "zip:encryption=zipcrypt"));
      Check(a, archive_write_set_passphrase(a, password));
    }
    Check(a, archive_write_open_filename(a, QFile::encodeName(path).constData()));
    for (const ArchiveEntry& e : entries) {
      archive_entry* header = archive_entry_new();
      archive_entry_set_pathname(header, e.name.c_str());
      archive_entry_set_filetype(header, TypeOf(e.kind));
      archive_entry_set_perm(header, e.kind == ArchiveEntry::Kind::Folder ? 0755 : 0644);
      // Every entry gets the same time stamp, so two runs write the same headers.
      archive_entry_set_mtime(header, 1'700'000'000, 0);
      if (e.kind == ArchiveEntry::Kind::SymbolicLink)
        archive_entry_set_symlink(header, e.target.c_str());
      if (e.kind == ArchiveEntry::Kind::HardLink)
        archive_entry_set_hardlink(header, e.target.c_str());
      if (e.kind == ArchiveEntry::Kind::Device) archive_entry_set_rdev(header, 0x0501);
      if (e.kind == ArchiveEntry::Kind::File)
        archive_entry_set_size(header, la_int64_t(e.bytes.size()));
      // The header is freed before its status is checked, so a throw does not leak it.
      const int status = archive_write_header(a, header);
      archive_entry_free(header);
      Check(a, status);
      // Data is written only for files with bytes, and a short write throws like any other
      // failure.
      if (e.kind == ArchiveEntry::Kind::File && !e.bytes.empty() &&
          archive_write_data(a, e.bytes.data(), e.bytes.size()) != la_ssize_t(e.bytes.size()))
        throw std::runtime_error(archive_error_string(a));
    }
    // Closing writes out what is still buffered, so a failure there fails the whole archive.
    Check(a, archive_write_close(a));
  } catch (...) {
    archive_write_free(a);
    throw;
  }
  archive_write_free(a);
}

}  // namespace rostrel::test
