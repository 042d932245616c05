// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <QString>

namespace rostrel {

// What went wrong, one kind for each sentence the user may read; the window and the command
// line word each kind from the text table, filling in the values the failure carries.
enum class Failure {
  LinesOutOfRange,
  MarkerNotFound,
  EntryLineNotFound,
  MapIndexUnclosed,
  CannotRead,
  CannotWrite,
  CannotListFolder,
  LockHeld,
  LockNotTaken,
  DatabankNameUnfit,
  MapListGrew,
  MapListTooLarge,
  LeftoverNotRemoved,
  BackupNotRegular,
  BackupNotMapList,
  FieldsOnRecordLine,
  FieldTextUnfit,
  FieldCharacterUnfit,
  FieldLineInexact,
  RecordSharesComment,
  BlockUnclosed,
  ContainerWithoutValue,
  ReferenceSharesComment,
  ReferenceUnclosed,
  EntrySharesLine,
  EntryOpensComment,
  RecordOfAnotherMap,
  PackMemberOutside,
  PackMemberAbsolute,
  PackMemberDrive,
  PackMemberNameEmpty,
  PackMemberNameUnfit,
  PackMemberNameNotText,
  PackMemberLink,
  PackMemberNotFile,
  PackMembersOneName,
  PackMemberEncrypted,
  PackMemberTooLarge,
  PackTooLarge,
  PackMemberPackedTooTightly,
  PackMemberCutShort,
  PackMemberDamaged,
  PackDamagedAfter,
  PackDamaged,
  PackNotArchive,
  PackChanged,
  MapIndexCloseShared,
  UnusableMapName,
  MapListChangedElsewhere,
  NotInInstall,
  FolderNotInstall,
  MapNotListed,
  NewMapWithoutName,
  MapNameTaken,
  RenameLineHoldsComment,
  MoveListedTwice,
  MoveReferenceShared,
  MoveOutOfRange,
  FileReadOnly,
  FileOwnedByAnother,
  CopyOverInstallFile,
  MapNameUnsafe,
  PackMapNameUnfit,
  PackRecordUnreadable,
  PackJournalUnreadable,
  PackJournalUndecided,
  PackNotInstalled,
  PackWithoutMaps,
  PackInfoUnreadable,
  PackMapNameTaken,
  PackMapListedTwice,
  PackMapsShareId,
  PackEntryBeyondItself,
  PackEntryCharacterUnfit,
  PackConflicts,
  PackTargetNotFile,
  PackTargetThroughLink,
  PackFileChanged,
  PackKeptCopyChanged,
  PackMapListModified,
  PackUnfinished,
  PackStepPending,
  PackStepOverlaps,
  ProfileNameUnfit,
  ProfilePackUnfit,
  ProfileMissing,
  ProfilePackGone,
  PackDisabledAlready,
  PackNotDisabled,
  ExportFileMissing,
  ExportIntoInstall,
  PackOutputExists,
  SettingNotText,
  SettingNotStored,
  NoMemoryToLoadMapList,
  NoMemoryToSaveMapList,
  NoMemoryToCheckMaps,
  NoMemoryToReadMap,
  NoMemoryToChangeMap,
  NoMemoryToAddMap,
  NoMemoryToDeleteMap,
  NoMemoryToUndo,
  NoMemoryToRedo,
  NoMemoryForCommand,
};
inline constexpr std::size_t kFailureCount = std::size_t(Failure::NoMemoryForCommand) + 1;

// The kind of file a read or write failed on.
// A map pack is the archive or folder a modder installs; a pack file is one file it holds or
// one an install writes; the pack record is the install's account of the packs installed. A
// copy of the map list is one saved to a file of the user's choosing.
enum class FileKind {
  MapList,
  MapListBackup,
  Databank,
  Language,
  Help,
  MapPack,
  PackFile,
  PackRecord,
  PackJournal,
  MapListCopy
};
inline constexpr std::size_t kFileKindCount = std::size_t(FileKind::MapListCopy) + 1;

// What is wrong with a folder or file an install needs.
enum class PartProblem { Missing, NotFolder, NotRegularFile };
inline constexpr std::size_t kPartProblemCount = std::size_t(PartProblem::NotRegularFile) + 1;

// The names that stand in each one's text key, e.g. "mapIndexUnclosed".
std::string_view FailureName(Failure kind);
std::string_view FileKindName(FileKind kind);
std::string_view PartProblemName(PartProblem problem);

// A file or folder, shown with the system's separators.
struct FailurePath {
  QString path;
};
// Bytes as the map list holds them (a map name, a marker), shown between quotes.
struct QuotedBytes {
  std::string bytes;
};
// The program that holds the install's lock, unknown when empty.
struct LockHolder {
  QString application;
};

// One value a failure names: a plain text (a field's name, the system's reason), a number
// (a line, a size), a path, quoted bytes, a kind of file or an install part's problem.
using FailureValue =
    std::variant<QString, qint64, FailurePath, QuotedBytes, LockHolder, FileKind, PartProblem>;
using FailureValues = std::vector<FailureValue>;

inline FailureValue PathValue(const QString& path) {
  return FailurePath{path};
}
inline FailureValue QuotedBytesValue(std::string_view bytes) {
  return QuotedBytes{std::string(bytes)};
}
inline FailureValue NumberValue(std::integral auto number) {
  return qint64(number);
}

}  // namespace rostrel
