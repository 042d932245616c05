// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <unordered_set>

#include <QString>

#include "document/install/safewriter.h"

struct archive;

namespace rostrel {

// Writes a map pack as a .zip through libarchive, through a temporary beside its path: the zip
// appears whole or not at all, at Commit. An entry at path then, a link included, refuses it
// unless the writer is told to replace it: a file is replaced, a link itself, nothing is
// written through it. Names in the pack ('/' separators, UTF-8) are refused as a pack read back
// would refuse them: unsafe, or one name to Windows with another.
class PackWriter {
 public:
  enum class AtExisting { Refuse, Replace };
  explicit PackWriter(const QString& path, AtExisting atExisting = AtExisting::Refuse);
  // Dropped without Commit, it leaves nothing behind.
  ~PackWriter();
  PackWriter(const PackWriter&) = delete;
  PackWriter& operator=(const PackWriter&) = delete;

  void AddBytes(std::string_view pathInPack, std::string_view bytes);
  // Streams the file's bytes into the pack, never holding it whole.
  void AddFile(std::string_view pathInPack, const QString& fromFile);
  void Commit();

 private:
  // Sets libarchive to write a zip into the temporary.
  void Start();
  void Begin(std::string_view pathInPack, qint64 size, qint64 modified);
  void Put(std::string_view bytes);
  [[noreturn]] void Fail();
  // Hands a block libarchive wrote to the file, keeping the file's failure for later.
  void TakeBlock(std::string_view block) noexcept;
  // Throws the file's failure, once it failed.
  void RequireWritten() const;

  QString path_;
  AtExisting atExisting_;
  SafeWriter file_;
  archive* archive_;
  std::unordered_set<std::string> names_;  // folded, as Windows compares them
  std::exception_ptr writeFailure_;        // the file's failure, met inside libarchive
};

}  // namespace rostrel
