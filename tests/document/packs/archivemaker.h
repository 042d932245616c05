// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <QString>

namespace rostrel::test {

// Archives made by libarchive's own writer, of every format a map pack may be.
enum class ArchiveFormat { Zip, SevenZip, Tar, TarGz, TarXz };
inline constexpr ArchiveFormat kArchiveFormats[] = {ArchiveFormat::Zip, ArchiveFormat::SevenZip,
                                                    ArchiveFormat::Tar, ArchiveFormat::TarGz,
                                                    ArchiveFormat::TarXz};
// The name's ending, e.g. ".tar.gz".
QString EndingOf(ArchiveFormat format);

struct ArchiveEntry {
  enum class Kind { File, Folder, SymbolicLink, HardLink, Fifo, Device };
  std::string name;  // written as it stands: UTF-8, or any bytes
  std::string bytes = {};
  Kind kind = Kind::File;
  std::string target = {};  // of a link
};

// Writes the entries to path; with a password, the zip's files are encrypted (ZipCrypto).
// Throws when libarchive refuses.
void MakeArchive(const QString& path, ArchiveFormat format,
                 const std::vector<ArchiveEntry>& entries, const char* password = nullptr);

}  // namespace rostrel::test
