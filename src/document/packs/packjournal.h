// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "document/failure.h"
#include "document/install/folderset.h"

namespace rostrel {

// The size and hash of a regular file's bytes; none when no regular file stands at path.
struct FileBytes {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const FileBytes&) const = default;
};
std::optional<FileBytes> BytesOfFile(const QString& path);

// One step on the files of the install that a journal can make again, or take back, on its
// own: each is made only while the files are as it expects, so making it twice, or making a
// step that never began, changes nothing.
struct JournalStep {
  enum class Op {
    Remove,        // path goes, if it holds bytes
    PutBack,       // from is copied over path, if from holds bytes, and then goes
    Drop,          // path goes, if it holds bytes
    RemoveFolder,  // path goes, if it is an empty folder
  };
  Op op = Op::Remove;
  QString path;  // from the game folder
  QString from;
  FileBytes bytes;
};

// What a step on map packs leaves for the next Rostrel when it is stopped: the hashes of the
// map list before and after its commit, the steps that take back what was done before it,
// those that finish what comes after it, and the record of packs after it.
struct PackJournal {
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  std::vector<JournalStep> undo;  // taken back last first
  std::vector<JournalStep> redo;  // made in order
  QByteArray record;
  // Marked once the map list is saved, before any step after it: where the map list's bytes
  // stay the same, its hash cannot tell the commit, and the mark does.
  bool committed = false;
};

QString PackJournalPath(const FolderSet& folders);
// Writes the journal durably before the first file it speaks of changes.
void WriteJournal(const FolderSet& folders, const PackJournal& journal);
// Marks the journal committed, durably, in a write that replaces it whole.
void MarkJournalCommitted(const FolderSet& folders, const PackJournal& journal);
// Makes the steps after the commit, writes the record and removes the journal.
void FinishJournal(const FolderSet& folders, const PackJournal& journal);
// Takes back the steps before the commit and removes the journal.
void UndoJournal(const FolderSet& folders, const PackJournal& journal);
// Whether a step was stopped: its journal, or a temporary of the journal or the record, is left.
bool PackStepStopped(const FolderSet& folders);
// Finishes or undoes a stopped step, as the map list file and the journal's mark show it
// committed or not; nothing when there is no journal. Throws, doing nothing, when the journal
// cannot be read, is not a regular file or names a path that is none of the install's (see
// WhyNoInstallPath) or a kept copy that is none of Rostrel's (see WhyNoKeptCopy). The install's
// lock is held.
void SettlePackJournal(const FolderSet& folders);
// Writes bytes to path through a temporary beside it, which replaces path only once whole.
void WritePackFile(const QString& path, const QByteArray& bytes, FileKind what,
                   const QString& identityOf);
// Copies the file at from to path the same way; returns the copy's bytes.
FileBytes CopyPackFile(const QString& from, const QString& path, const QString& identityOf);

}  // namespace rostrel
