// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/failure.h"

#include <array>

namespace rostrel {

namespace {

// One name for each Failure, in the enum's order, so that a kind's value is its index:
// Failure::MapIndexUnclosed is 3, and kFailureNames[3] is "mapIndexUnclosed". A new kind goes in
// at the same place here as in the enum. With more names than kinds this does not compile, but a
// name left out still compiles, leaving an empty view at the end and shifting every name after the
// gap.
constexpr std::array<std::string_view, kFailureCount> kFailureNames = {
    "linesOutOfRange",
    "markerNotFound",
    "entryLineNotFound",
    "mapIndexUnclosed",
    "cannotRead",
    "cannotWrite",
    "cannotListFolder",
    "lockHeld",
    "lockNotTaken",
    "databankNameUnfit",
    "mapListGrew",
    "mapListTooLarge",
    "leftoverNotRemoved",
    "backupNotRegular",
    "backupNotMapList",
    "fieldsOnRecordLine",
    "fieldTextUnfit",
    "fieldCharacterUnfit",
    "fieldLineInexact",
    "recordSharesComment",
    "blockUnclosed",
    "containerWithoutValue",
    "referenceSharesComment",
    "referenceUnclosed",
    "entrySharesLine",
    "entryOpensComment",
    "recordOfAnotherMap",
    "packMemberOutside",
    "packMemberAbsolute",
    "packMemberDrive",
    "packMemberNameEmpty",
    "packMemberNameUnfit",
    "packMemberNameNotText",
    "packMemberLink",
    "packMemberNotFile",
    "packMembersOneName",
    "packMemberEncrypted",
    "packMemberTooLarge",
    "packTooLarge",
    "packMemberPackedTooTightly",
    "packMemberCutShort",
    "packMemberDamaged",
    "packDamagedAfter",
    "packDamaged",
    "packNotArchive",
    "packChanged",
    "mapIndexCloseShared",
    "unusableMapName",
    "mapListChangedElsewhere",
    "notInInstall",
    "folderNotInstall",
    "mapNotListed",
    "newMapWithoutName",
    "mapNameTaken",
    "renameLineHoldsComment",
    "moveListedTwice",
    "moveReferenceShared",
    "moveOutOfRange",
    "fileReadOnly",
    "fileOwnedByAnother",
    "copyOverInstallFile",
    "mapNameUnsafe",
    "packMapNameUnfit",
    "packRecordUnreadable",
    "packJournalUnreadable",
    "packJournalUndecided",
    "packNotInstalled",
    "packWithoutMaps",
    "packInfoUnreadable",
    "packMapNameTaken",
    "packMapListedTwice",
    "packMapsShareId",
    "packEntryBeyondItself",
    "packEntryCharacterUnfit",
    "packConflicts",
    "packTargetNotFile",
    "packTargetThroughLink",
    "packFileChanged",
    "packKeptCopyChanged",
    "packMapListModified",
    "packUnfinished",
    "packStepPending",
    "packStepOverlaps",
    "profileNameUnfit",
    "profilePackUnfit",
    "profileMissing",
    "profilePackGone",
    "packDisabledAlready",
    "packNotDisabled",
    "exportFileMissing",
    "exportIntoInstall",
    "packOutputExists",
    "settingNotText",
    "settingNotStored",
    "noMemoryToLoadMapList",
    "noMemoryToSaveMapList",
    "noMemoryToCheckMaps",
    "noMemoryToReadMap",
    "noMemoryToChangeMap",
    "noMemoryToAddMap",
    "noMemoryToDeleteMap",
    "noMemoryToUndo",
    "noMemoryToRedo",
    "noMemoryForCommand",
};

// Follows FileKind's order, ten names for its ten values: FileKind::Databank is 2, and
// kFileKindNames[2] is "databank".
constexpr std::array<std::string_view, kFileKindCount> kFileKindNames = {
    "mapList", "mapListBackup", "databank",   "language",    "help",
    "mapPack", "packFile",      "packRecord", "packJournal", "mapListCopy"};

// Follows PartProblem's order: NotFolder is 1, giving "notFolder".
constexpr std::array<std::string_view, kPartProblemCount> kPartProblemNames = {
    "missing", "notFolder", "notRegularFile"};

}  // namespace

// The name Error passes to std::runtime_error, so what() gives it, and the text key the front ends
// word the failure by.
std::string_view FailureName(Failure kind) {
  return kFailureNames[std::size_t(kind)];
}

// Converts the enum to its underlying number to find its place in the table of names.
std::string_view FileKindName(FileKind kind) {
  return kFileKindNames[std::size_t(kind)];
}

// Looks up the name by the enum's value, as the other two lookups do.
std::string_view PartProblemName(PartProblem problem) {
  return kPartProblemNames[std::size_t(problem)];
}

}  // namespace rostrel
