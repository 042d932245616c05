// SPDX-License-Identifier: GPL-3.0-or-later
#include "localisation/texttable.h"

#include "document/text/textbytes.h"

namespace rostrel {

namespace {

// One built-in row of the table as two string literals. FillLangKeys reads the key as Latin-1 and
// the wording as UTF-8.
struct DefaultText {
  // The key includes its brackets, as in "[butOk]". Lookups fold letter case, so a language file's
  // key need not match its case.
  const char* key;
  // The English wording. It may hold placeholders "%1" to "%9", which FilledText fills, as well as
  // "&" and "\r\n", which fromUtf8 keeps as they stand.
  const char* text;
};

// Every interface text of the program with its built-in wording, in table order.
constexpr DefaultText kDefaults[] = {
    {"[MainTitle]", "Rostrel, the map list editor for Skarrow, by Quorin"},
    {"[mnuFile]", "&File"},
    {"[mnuFileOpen]", "&Open..."},
    {"[mnuFileSave]", "&Save"},
    {"[mnuFileClose]", "&Close"},
    {"[mnuEdit]", "&Edit"},
    {"[mnuEditAdd]", "&Add"},
    {"[mnuEditDelete]", "&Delete"},
    {"[mnuOptions]", "&Options"},
    {"[mnuOptionsLanguage]", "&Language..."},
    {"[mnuHelp]", "&Help"},
    {"[mnuHelpHelp]", "&Help..."},
    {"[OpenDialog Language title]", "Select language file"},
    {"[OpenDialog Language filter]", "*.lng|*.lng"},
    {"[OpenDialog Skarrow title]", "Select SKARROW exe"},
    {"[OpenDialog Skarrow filter]", "*.exe|*.exe"},
    {"[OpenDialog Tga title]", "Select Tga image"},
    {"[OpenDialog Tga filter]", "*.tga|*.tga"},
    {"[OpenDialog Scripts title]", "Select lua script file"},
    {"[OpenDialog Scripts filter]", "*.lua|*.lua"},
    {"[OpenDialog Map title]", "Select map for Skarrow (xan)"},
    {"[OpenDialog Map filter]", "*.xan|*.xan"},
    {"[lblName]", "Map name"},
    {"[lblTGA]", "TGA image"},
    {"[lblMaps]", "Map list"},
    {"[EditorTitle]", "Editing map"},
    {"[lblBriefing]", "Briefing(special constant or nothing). Example:FETXT.Wild.Tin.Brief"},
    {"[lblScripts]", "Scripts. Example:stdvs,wormpot"},
    {"[lblFileName]", "FileName. Example:ChuteToVictory"},
    {"[lblObjectives]", "Objectives(special constant). Example:M.Carpet.Obj"},
    {"[lblNumber]", "Level number(any number). Example:42"},
    {"[lblType]", "Type(number. Must be equal to 0, to play online). Example:0"},
    {"[lblLock]", "Lock(special constant, number, or nothing)"},
    {"[lblThemeType]", "Theme type(number). Example: 5"},
    {"[lblPreviewType]", "Preview type(0/1)"},
    {"[lblBonusTime]", "Bonus time. Example: 600"},
    {"[butOk]", "Ok"},
    {"[butCancel]", "Cancel"},
    {"[InputNameBox title]", "Map name"},
    // "promt" as stored language files spell the key: not to be mended.
    {"[InputNameBox promt]", "Input new map name"},
    {"[InputNameBox error]", "This name already exists!\r\nInput new map name"},
    {"[Help butOk]", "Ok"},
    {"[Help txtHelp]", "EnHelp.txt"},
    {"[HelpTitle]", "Help"},
    // The language of the texts, which Qt's own follow: the built-in ones are English.
    {"[Language]", "en"},
    {"[InputNameBox unsafe]",
     "A map name cannot hold ' \" < > & / \\ : * ? | or control characters, end in a dot or "
     "blank, or be a device name such as CON or NUL!\r\nInput new map name"},
    {"[SaveChanges title]", "Unsaved changes"},
    {"[SaveChanges text]", "The map list has changes that are not saved. Save them?"},
    {"[butSave]", "Save"},
    {"[butDiscard]", "Don't save"},
    {"[TgaPreview missing]", "Image file not found"},
    {"[TgaPreview unreadable]", "Image file cannot be read"},
    // The editor of several maps at once.
    {"[EditorTitle several]", "%1 maps"},
    {"[Editor differs]", "(differs between the maps)"},
    {"[Undo Edit several]", "Edit %1 maps"},
    {"[ChangedFile title]", "Map list changed elsewhere"},
    {"[ChangedFile save]",
     "The map list file was changed by another program since it was opened or last saved. "
     "Overwrite it with the list shown here, reload it (Edit > Undo brings the list shown here "
     "back), or cancel?"},
    {"[ChangedFile reload]",
     "The map list file was changed by another program. Reload it to see the changes?"},
    {"[ChangedFile unsaved]",
     "The map list file was changed by another program. The changes made here are not saved; "
     "you will be asked what to do when you save them."},
    {"[butOverwrite]", "Overwrite"},
    {"[butReload]", "Reload"},
    {"[mnuEditUndo]", "&Undo"},
    {"[mnuEditUndo what]", "&Undo %1"},
    {"[mnuEditRedo]", "&Redo"},
    {"[mnuEditRedo what]", "&Redo %1"},
    {"[mnuFileSaveCopy]", "Save a cop&y..."},
    {"[mnuFileReview]", "Re&view changes..."},
    {"[butReview]", "&Review..."},
    {"[ReviewTitle]", "Review changes"},
    {"[Review changes]",
     "What a save will change in %1: the lines marked - go, the lines marked + come in their "
     "place."},
    {"[Review nothing]",
     "There is nothing to save: the map list file %1 holds what a save would write."},
    {"[Review cut]", "The diff has %1 lines; the first %2 are shown."},
    {"[Review butClose]", "&Close"},
    {"[butSaveCopy]", "Save a &copy..."},
    {"[SaveCopyDialog title]", "Save a copy of the map list"},
    {"[SaveCopyDialog filter]", "Map lists|*.xml|All files|*"},
    {"[SaveCopy title]", "Save a copy"},
    {"[SaveCopy exists]", "The file %1 exists already. Replace it?"},
    {"[SaveCopy done]",
     "The map list as shown here, unsaved changes included, is saved as %1. The install's "
     "map list file is as it was."},
    {"[ReadOnlyFile title]", "Read-only map list"},
    {"[ReadOnlyFile text]", "The map list file %1 is read-only. Replace it anyway?"},
    {"[butReplace]", "&Replace"},
    {"[Undo Reload]", "Reload of the map list"},
    {"[Undo Add]", "Add '%1'"},
    {"[Undo Delete]", "Delete '%1'"},
    {"[Undo Edit]", "Edit '%1'"},
    {"[mnuEditFind]", "&Find..."},
    {"[mnuEditFindNext]", "Find &next"},
    // The table of maps and the commands on the maps selected in it.
    {"[mnuEditDuplicate]", "Dupli&cate..."},
    {"[mnuEditRename]", "Rena&me..."},
    {"[mnuEditMoveUp]", "Mo&ve up"},
    {"[mnuEditMoveDown]", "Move do&wn"},
    {"[MapsColumn place]", "#"},
    {"[MapsColumn name]", "Name"},
    {"[MapsColumn displayName]", "Display name"},
    {"[MapsColumn mapFile]", "Map file"},
    {"[MapsColumn levelNumber]", "Level number"},
    {"[Status counts]", "%1 maps, %2 selected"},
    {"[lblEmptyHint]",
     "No install is open. Choose File > Open (%1) and pick the game's Skarrow.exe, or drop an "
     "install's folder or its executable on this window."},
    {"[DuplicateBox prompt]", "Name of the copy of %1:"},
    {"[RenameBox prompt]", "New name of %1:"},
    {"[Rename record kept]",
     "The map is now named %1. Its record keeps its id \"%2\", which does not follow the "
     "map's name (NAME-0) or is shared with another map; the map's container names its record "
     "by that id."},
    {"[SortMaps title]", "Sorting the maps"},
    {"[SortMaps reading]", "Reading the maps' records to sort them..."},
    {"[SortMaps stopping]", "Stopping; the order stays as it was..."},
    {"[DeleteMaps title]", "Deleting maps"},
    {"[DeleteMaps running]", "Deleting the selected maps..."},
    {"[Undo Delete maps]", "Delete %1 maps from '%2'"},
    {"[Undo Duplicate]", "Duplicate '%1' as '%2'"},
    {"[Undo Rename]", "Rename '%1' to '%2'"},
    {"[Undo Move]", "Move '%1' to place %2"},
    {"[FindBox title]", "Find map"},
    {"[FindBox prompt]", "Find the next map whose name contains:"},
    {"[Find none]", "No map name contains \"%1\"."},
    {"[Browse outside]",
     "The file must be in the folder %1 or in a folder below it. The field is left as it was."},
    // The desktop's ways in: the recent installs and About.
    {"[mnuFileRecent]", "&Recent installs"},
    {"[mnuFileRecent item]", "&%1 %2"},
    {"[mnuFileRecentClear]", "&Clear list"},
    {"[Recent gone]", "The install %1 is not there any more; it is taken off the recent installs."},
    {"[mnuHelpAbout]", "&About Rostrel"},
    {"[AboutTitle]", "About Rostrel"},
    {"[About text]",
     "Rostrel %1\r\nThe map list editor for Skarrow, by Quorin.\r\n\r\nLicence: GPL-3.0-or-later. "
     "Rostrel is free software: you may pass it on and change it under the terms of the GNU "
     "General Public License, version 3 or any later version. It comes with NO WARRANTY, as far as "
     "the law allows.\r\n\r\nThe licence's text: %2"},
    // The map check's window and its problems, also printed by rostrel-cli check.
    {"[mnuOptionsCheck]", "&Check maps..."},
    {"[CheckMapsTitle]", "Check maps"},
    {"[CheckMaps map]", "Map"},
    {"[CheckMaps severity]", "Severity"},
    {"[CheckMaps problem]", "Problem"},
    {"[CheckMaps butClose]", "Close"},
    {"[CheckMaps maps]", "%1 maps"},
    {"[CheckMaps checking]", "Checking the maps..."},
    {"[CheckMaps progress]", "%1 of %2 maps"},
    {"[CheckMaps stopping]", "Stopping the check..."},
    {"[CheckMaps sorting]", "Sorting the rows..."},
    {"[CheckMaps outdated]",
     "The check after the last change did not end: the rows are those from before it."},
    {"[CheckMaps not listed]",
     "%1 is not a listed map: the editor opens listed maps only. Mend or remove the entry by "
     "hand."},
    {"[CheckMaps summary]", "Maps checked: %1, with problems: %2 (errors: %3, warnings: %4)"},
    {"[CheckMaps clean]",
     "Maps checked: %1. Nothing to report: every listed map's entry, fields and files are in "
     "order."},
    {"[CheckMaps error]", "error"},
    {"[CheckMaps warning]", "warning"},
    {"[CheckMaps noContainer]", "No container block for the name listed on line %1"},
    {"[CheckMaps noValueLine]",
     "The container block on line %1 has no <Value> line naming its record"},
    {"[CheckMaps noRecord]", "No record with the id \"%2\" that line %1 names"},
    {"[CheckMaps containerUnclosed]",
     "The container block on line %1 has no closing line before the next block"},
    {"[CheckMaps recordUnclosed]",
     "The record on line %1 has no closing line before the next block"},
    {"[CheckMaps leftOverContainer]",
     "The container block on line %1 belongs to no listed name (left over)"},
    {"[CheckMaps leftOverRecord]", "The record on line %1 belongs to no listed map (left over)"},
    {"[CheckMaps caseTwin]",
     "The name listed on line %1 equals the listed name \"%2\" when letter case is folded"},
    {"[CheckMaps listedTwice]", "The name is listed again on line %1"},
    {"[CheckMaps idHeldTwice]",
     "The element on line %1 has the id of an earlier element, \"%2\", when letter case is "
     "folded: the game finds only one of them by it"},
    {"[CheckMaps noMapFile]", "No map file \"%2\" below the maps folder"},
    {"[CheckMaps noImage]", "No image \"%2\" below the levels folder"},
    {"[CheckMaps noScript]", "No script \"%2\" below the scripts folder"},
    {"[CheckMaps noDatabank]", "No databank file \"%2\" in the databanks folder"},
    {"[CheckMaps missingField]", "The record on line %1 lacks the field %2"},
    {"[CheckMaps repeatedField]", "The field %2 is given again on line %1"},
    {"[CheckMaps inexactField]",
     "The field %2 on line %1 is not one element around plain text: the editor shows it as it "
     "stands and cannot change it"},
    {"[CheckMaps fieldsOnRecordLine]",
     "The record on line %1 holds its fields on its header line, which the editor cannot read"},
    // The map packs' windows.
    {"[mnuFileInstallPack]", "&Install map pack..."},
    {"[mnuFileInstallFolder]", "Install map pack from &folder..."},
    {"[mnuFileExport]", "&Export selected maps..."},
    {"[mnuOptionsPacks]", "&Map packs..."},
    {"[OpenDialog Pack title]", "Select map pack"},
    {"[OpenDialog Pack filter]", "Map packs|*.zip;*.7z;*.tar;*.tar.gz;*.tar.xz|All files|*"},
    {"[OpenDialog PackFolder title]", "Select the folder of a map pack"},
    {"[SaveDialog Pack title]", "Export the maps as a map pack"},
    {"[SaveDialog Pack filter]", "Map packs|*.zip"},
    {"[PackSave text]",
     "The map list has changes that are not saved. Installing or uninstalling a map pack saves the "
     "map list itself: save the changes first?"},
    {"[PackInstall title]", "Install map pack"},
    {"[PackInstall reading]", "Reading the map pack..."},
    {"[PackInstall installing]", "Installing the map pack..."},
    {"[PackInstall progress]", "%1 of %2 files"},
    {"[PackInstall stopping]", "Stopping the install..."},
    {"[PackInstall pack]", "Map pack %1"},
    {"[PackInstall version]", "version %1"},
    {"[PackInstall author]", "by %1"},
    {"[PackInstall update]",
     "Updates the installed version %1 of this pack: its maps and files come out in the same "
     "step."},
    {"[PackInstall column item]", "Map or file"},
    {"[PackInstall column choice]", "What happens"},
    {"[PackInstall maps]", "Maps it adds (%1)"},
    {"[PackInstall new]", "New files (%1)"},
    {"[PackInstall shared]", "Same as yours, left alone (%1)"},
    {"[PackInstall conflicts]", "Different from yours (%1)"},
    {"[PackInstall skipped]", "Not installed (%1)"},
    {"[PackInstall outsideData]", "outside the data folder"},
    {"[PackInstall rostrelsOwn]", "Rostrel's own file"},
    {"[PackInstall undecided]", "Choose..."},
    {"[PackInstall takePack]", "take the pack's"},
    {"[PackInstall keepMine]", "keep mine"},
    {"[PackInstall eachFile]", "Choose for each file"},
    {"[PackInstall forAll]", "For every file that differs:"},
    {"[PackInstall note]",
     "Install writes the files and saves the map list in one step, so it is not on the undo "
     "history: Options > Map packs... uninstalls the pack again."},
    {"[PackInstall butInstall]", "Install"},
    {"[PackInstall choose]",
     "Choose for each file that differs from yours whether to take the pack's or keep yours."},
    {"[Packs title]", "Map packs"},
    {"[Packs summary]", "Installed map packs: %1"},
    {"[Packs none]", "No map pack is installed."},
    {"[Packs column pack]", "Pack, map or file"},
    {"[Packs column version]", "Version"},
    {"[Packs column installed]", "Installed"},
    {"[Packs maps]", "Maps (%1)"},
    {"[Packs files]", "Files (%1)"},
    {"[Packs keptByUser]", "Yours, kept in place of the pack's (%1)"},
    {"[Packs file]", "%1 (%2)"},
    {"[Packs role new]", "new"},
    {"[Packs role replaced]", "replaced yours, which is kept"},
    {"[Packs role shared]", "shared"},
    {"[Packs butUninstall]", "Uninstall..."},
    {"[Packs butClose]", "Close"},
    {"[Packs not listed]", "%1 is not a listed map: the editor opens listed maps only."},
    {"[Uninstall title]", "Uninstall map pack"},
    {"[Uninstall question]", "Uninstall the map pack %1 %2?"},
    {"[Uninstall maps]", "Its maps come out of the map list (%1):"},
    {"[Uninstall mapsKept]",
     "Its maps that stay, as they changed since the install or are not its own now (%1):"},
    {"[Uninstall removed]", "Files removed (%1):"},
    {"[Uninstall putBack]", "Your files it replaced, put back (%1):"},
    {"[Uninstall kept]", "Files kept, as something else holds them too (%1):"},
    {"[Uninstall changed]", "Files kept, as they changed since the install (%1):"},
    {"[Uninstall note]",
     "This saves the map list at once and is not on the undo history; installing the pack again "
     "brings it back."},
    {"[Uninstall butUninstall]", "Uninstall"},
    {"[Uninstall running]", "Uninstalling the map pack..."},
    {"[Export title]", "Export selected maps"},
    {"[Export none]", "Select the maps to export first."},
    {"[Export missing]",
     "The install lacks files that the selected maps name (%1). Export without them?"},
    {"[Export butWithout]", "Export without them"},
    {"[Export exists]", "The file %1 exists already. Replace it?"},
    {"[Export running]", "Exporting the maps..."},
    {"[Export done]", "The map pack %3 is written: maps %1, files %2."},
    // The failures the window and the command line report, and the words they fill in.
    {"[Failure linesOutOfRange]", "Lines %1 to %2 cannot be removed from a map list of %3 lines"},
    {"[Failure markerNotFound]", "No line with %1 was found in the map list"},
    {"[Failure entryLineNotFound]", "No line with %1 for the map %2 was found in the map list"},
    {"[Failure mapIndexUnclosed]", "No line with %1 closes the map index of %2"},
    {"[Failure cannotRead]", "Cannot read the %1 %2: %3"},
    {"[Failure cannotWrite]", "Cannot write the %1 %2: %3"},
    {"[Failure cannotListFolder]",
     "Cannot read the folder %1, so the files below it were not checked: %2"},
    {"[Failure lockHeld]",
     "The map list is being saved by %1 (process %2 on %3), which holds the lock %4; try again "
     "once it is done"},
    {"[Failure lockNotTaken]", "Cannot take the lock %1 of the map list: %2"},
    {"[Failure databankNameUnfit]",
     "Cannot write the databank file %1: the map file name %2 is not a file name the databank "
     "folder can hold"},
    {"[Failure mapListGrew]", "The map list file %1 grew past %2 bytes while it was read"},
    {"[Failure mapListTooLarge]",
     "The map list file %1 is %2 bytes long, more than any map list (at most %3 bytes); it was not "
     "opened"},
    {"[Failure leftoverNotRemoved]", "Cannot remove the leftover temporary file %1: %2"},
    {"[Failure backupNotRegular]",
     "The backup %1 is not a file of the map list's folder (a link or something else stands "
     "there); nothing was put back"},
    {"[Failure backupNotMapList]",
     "The backup %1 holds no map index, so it is no map list; nothing was put back"},
    {"[Failure fieldsOnRecordLine]",
     "The record of the map %1 stands on one line with its fields, which Rostrel cannot read; "
     "change it in the file by hand"},
    {"[Failure fieldTextUnfit]",
     "The field %1 of the map %2 cannot be changed: its new text holds \"<\" or a line break"},
    {"[Failure fieldCharacterUnfit]",
     "The field %1 of the map %2 cannot be changed: its new text holds the character %3, which "
     "no map list may hold"},
    {"[Failure fieldLineInexact]",
     "The field %1 of the map %2 cannot be changed: line %3 does not hold it as one element around "
     "plain text (a CDATA section, attributes, a text over several lines or a comment); change it "
     "in the file by hand"},
    {"[Failure recordSharesComment]",
     "The record of the map %1 shares its line with a comment; change it in the file by hand"},
    {"[Failure blockUnclosed]",
     "The block %1 of the map %2 has no closing line %3 before the next block; change it in the "
     "file by hand"},
    {"[Failure containerWithoutValue]", "The container block of the map %1 has no line with %2"},
    {"[Failure referenceSharesComment]",
     "The reference line of the map %1 shares its line with a comment; change it in the file by "
     "hand"},
    {"[Failure referenceUnclosed]",
     "The reference of the map %1 on line %2 does not close on its line; change it in the file "
     "by hand"},
    {"[Failure entrySharesLine]",
     "The entry of the map %1 shares line %2 with other markup; change it in the file by hand"},
    {"[Failure entryOpensComment]",
     "The entry of the map %1 opens or closes a comment that runs on past it; change it in the "
     "file by hand"},
    {"[Failure recordOfAnotherMap]",
     "The map %1 cannot be deleted: its record %2 is also the record of the map %3, whose "
     "container block names it; change the file by hand"},
    {"[Failure packMemberOutside]",
     "The map pack %1 is refused: its member %2 climbs out of the pack with \"..\""},
    {"[Failure packMemberAbsolute]",
     "The map pack %1 is refused: its member %2 has an absolute path"},
    {"[Failure packMemberDrive]", "The map pack %1 is refused: its member %2 names a drive"},
    {"[Failure packMemberNameEmpty]", "The map pack %1 is refused: its member %2 has no name"},
    {"[Failure packMemberNameUnfit]",
     "The map pack %1 is refused: its member %2 has a name Windows cannot hold (a character such "
     "as : or ?, a device name such as CON, or a dot or blank at the end of a name)"},
    {"[Failure packMemberNameNotText]",
     "The map pack %1 is refused: the name of its member %2 is not UTF-8 text"},
    {"[Failure packMemberLink]", "The map pack %1 is refused: its member %2 is a link"},
    {"[Failure packMemberNotFile]",
     "The map pack %1 is refused: its member %2 is a device, a FIFO or a socket, not a file"},
    {"[Failure packMembersOneName]",
     "The map pack %1 is refused: its members %2 and %3 are one name to Windows"},
    {"[Failure packMemberEncrypted]", "The map pack %1 is refused: its member %2 is encrypted"},
    {"[Failure packMemberTooLarge]",
     "The map pack %1 is refused: its member %2 unpacks to more than %3 bytes"},
    {"[Failure packTooLarge]",
     "The map pack %1 is refused: with its member %2 it unpacks to more than %3 bytes"},
    {"[Failure packMemberPackedTooTightly]",
     "The map pack %1 is refused: its member %2 unpacks to more than %3 times its packed size"},
    {"[Failure packMemberCutShort]",
     "The map pack %1 is damaged: its member %2 holds %3 bytes where the archive says %4"},
    {"[Failure packMemberDamaged]", "The map pack %1 is damaged or cut short at its member %2: %3"},
    {"[Failure packDamagedAfter]",
     "The map pack %1 is damaged or cut short after its member %2: %3"},
    {"[Failure packDamaged]", "The map pack %1 is damaged or cut short: %2"},
    {"[Failure packNotArchive]",
     "%1 is no map pack: it is no folder, and no .zip, .7z, .tar, .tar.gz or .tar.xz archive, "
     "or one so damaged or cut short that it cannot be read as one"},
    {"[Failure packChanged]",
     "The map pack %1 changed since it was checked, at its member %2; open it again"},
    {"[Failure mapIndexCloseShared]",
     "The line %1 that closes the map index shares its line with other markup or a comment, so no "
     "map can be added after it; put it on a line of its own"},
    {"[Failure unusableMapName]", "The name %1 cannot be used for a map"},
    {"[Failure mapListChangedElsewhere]",
     "The map list file %1 was changed by another program since it was opened or last saved; "
     "nothing was saved"},
    {"[Failure notInInstall]", "%1 is not in a game install: %2 %3"},
    {"[Failure folderNotInstall]", "The folder %1 is not a game install: %2 %3."},
    {"[Failure mapNotListed]", "No map named %1 is listed"},
    {"[Failure newMapWithoutName]", "A new map needs a name"},
    {"[Failure mapNameTaken]",
     "A map or entry named %1 is in the map list already (letter case aside)"},
    {"[Failure renameLineHoldsComment]",
     "The map %1 cannot be renamed: line %2, which names it, holds a comment too"},
    {"[Failure moveListedTwice]",
     "The map %1 cannot be moved: the map index lists it more than once"},
    {"[Failure moveReferenceShared]",
     "The map %1 cannot be moved: line %2 of the map index holds more than one map's reference "
     "line"},
    {"[Failure moveOutOfRange]",
     "The map %1 cannot move to place %2: the map list has places 1 to %3"},
    {"[Failure fileReadOnly]", "The %1 %2 is read-only; nothing was saved"},
    {"[Failure fileOwnedByAnother]",
     "The %1 %2 belongs to another user, and a file saved in its place would be yours; nothing "
     "was saved"},
    {"[Failure copyOverInstallFile]",
     "A copy of the map list cannot be saved as %1: that is the install's map list file or a "
     "file Rostrel keeps beside it; choose another name"},
    {"[Failure mapNameUnsafe]",
     "%1 cannot be a map name: quotes, markup and path characters, control characters, names "
     "Windows refuses for files and names too long for a databank file would break the map list or "
     "the databank file"},
    {"[Failure packMapNameUnfit]",
     "The map pack holds a map named %1, which no map list can list: a name with \"<\", a line "
     "break or a tab, both kinds of quote, an \"&\" that starts no reference or a character XML "
     "cannot hold would break the map list"},
    {"[Failure packRecordUnreadable]",
     "The record of installed map packs %1 cannot be read: %2; nothing was changed"},
    {"[Failure packJournalUnreadable]",
     "The journal of an unfinished map pack install %1 cannot be read: %2; move it away to go on"},
    {"[Failure packJournalUndecided]",
     "A map pack install was stopped, and the map list file %1 is now neither as before nor as "
     "after it, so Rostrel cannot finish or undo it; see the journal %2"},
    {"[Failure packNotInstalled]", "No map pack named %1 is installed"},
    {"[Failure packWithoutMaps]",
     "The map pack %1 holds no map: neither a map list data/tweak/scripts.xml nor a map file in "
     "data/maps"},
    {"[Failure packInfoUnreadable]",
     "The description rostrel-pack.json of the map pack %1 cannot be read: %2"},
    {"[Failure packMapNameTaken]",
     "The map pack %1 cannot be installed: its map %2 has the name of a map or entry the map list "
     "holds already (letter case aside)"},
    {"[Failure packMapListedTwice]",
     "The map pack %1 cannot be installed: its map list lists the map %2 twice (letter case "
     "aside)"},
    {"[Failure packMapsShareId]",
     "The map pack %1 cannot be installed: its map %2 would take an id that another of its maps "
     "takes (letter case aside)"},
    {"[Failure packEntryBeyondItself]",
     "The map pack %1 is refused: on line %3 of its map list, the entry of its map %2 holds "
     "markup beyond its own elements"},
    {"[Failure packEntryCharacterUnfit]",
     "The map pack %1 is refused: on line %4 of its map list, the entry of its map %2 holds the "
     "character %3, which no map list may hold"},
    {"[Failure packConflicts]",
     "The map pack %1 would replace %2 files of the install that hold other bytes, the first %3; "
     "choose to take the pack's files or to keep yours"},
    {"[Failure packTargetNotFile]",
     "The map pack cannot write %1: something other than a file stands there"},
    {"[Failure packTargetThroughLink]",
     "The map pack cannot write %1: the path leads through the link %2"},
    {"[Failure packFileChanged]",
     "The file %1 changed while the map pack was being installed or uninstalled; nothing was "
     "changed"},
    {"[Failure packKeptCopyChanged]",
     "The copy %2 that Rostrel kept of %1, to put it back, is missing, changed or a link; "
     "nothing was changed"},
    {"[Failure packMapListModified]",
     "The map list has unsaved changes; save them before a map pack is installed or uninstalled"},
    {"[Failure packUnfinished]",
     "The map pack change is in place, but its last steps failed at %2 (%3); the next Rostrel "
     "command finishes them, as the journal %1 says"},
    {"[Failure packStepPending]",
     "A stopped map pack step is pending, as the journal %1 says; a dry run leaves it, and the "
     "next command that writes finishes or undoes it first"},
    {"[Failure packStepOverlaps]",
     "The map packs %1 and %2 cannot be changed in one step: both touch %3; change them one "
     "after the other"},
    {"[Failure profileNameUnfit]",
     "A profile cannot be named %1: its name is empty or holds a control character"},
    {"[Failure profilePackUnfit]",
     "The map pack %1 cannot be held in a profile: its name holds a slash or a backslash; nothing "
     "was saved"},
    {"[Failure profileMissing]", "There is no profile named %1"},
    {"[Failure profilePackGone]",
     "The profile %1 holds the map pack %2, which is no longer installed"},
    {"[Failure packDisabledAlready]", "The map pack %1 is disabled already"},
    {"[Failure packNotDisabled]",
     "The map pack %1 is not disabled; only a disabled pack can be enabled"},
    {"[Failure exportFileMissing]",
     "The map %1 names the file %2, which the install lacks; nothing was exported"},
    {"[Failure exportIntoInstall]",
     "A map pack cannot be written as %1: that is in the install's data folder, or its "
     "executable, map list or a file Rostrel keeps beside it; choose a place outside the "
     "install"},
    {"[Failure packOutputExists]", "The file %1 exists already; nothing was written"},
    {"[Failure settingNotText]", "The setting %1 in %2 is not a text"},
    {"[Failure settingNotStored]", "Cannot store the setting %1 in %2"},
    {"[Failure noMemoryToLoadMapList]", "There is not enough memory to load the map list file %1"},
    {"[Failure noMemoryToSaveMapList]", "There is not enough memory to save the map list file %1"},
    {"[Failure noMemoryToCheckMaps]", "There is not enough memory to check the maps"},
    {"[Failure noMemoryToReadMap]", "There is not enough memory to read the map %1"},
    {"[Failure noMemoryToChangeMap]", "There is not enough memory to change the map %1"},
    {"[Failure noMemoryToAddMap]", "There is not enough memory to add the map %1"},
    {"[Failure noMemoryToDeleteMap]", "There is not enough memory to delete the map %1"},
    {"[Failure noMemoryToUndo]", "There is not enough memory to undo the change"},
    {"[Failure noMemoryToRedo]", "There is not enough memory to redo the change"},
    {"[Failure noMemoryForCommand]", "There is not enough memory to finish the command"},
    {"[Failure anotherProgram]", "another program"},
    {"[Failure file mapList]", "map list file"},
    {"[Failure file mapListBackup]", "backup of the map list file"},
    {"[Failure file databank]", "databank file"},
    {"[Failure file language]", "language file"},
    {"[Failure file help]", "help file"},
    {"[Failure file mapPack]", "map pack"},
    {"[Failure file packFile]", "file of the map pack"},
    {"[Failure file packRecord]", "record of installed map packs"},
    {"[Failure file packJournal]", "journal of the map pack install"},
    {"[Failure file mapListCopy]", "copy of the map list"},
    {"[Failure part missing]", "is missing"},
    {"[Failure part notFolder]", "is not a folder"},
    {"[Failure part notRegularFile]", "is not a regular file"},
};

}  // namespace

// Every row exists from construction on, with its default and no translation. A lookup of any
// built-in key succeeds before any language file is read.
TextTable::TextTable() {
  FillLangKeys();
}

// Rebuilds the rows from kDefaults alone. Clearing first drops every translation a language file
// set, so a second call returns the table to its built-in state and adds no second copy of any
// row.
void TextTable::FillLangKeys() {
  rows_.clear();
  // Each row is key, default and translation. The empty translation makes GetLangText fall back to
  // the default until SetTranslation gives one. Rows keep kDefaults' order, which Keys hands out.
  for (const DefaultText& d : kDefaults)
    rows_.push_back({QString::fromLatin1(d.key), QString::fromUtf8(d.text), QString()});
}

// Scans the rows one by one, comparing keys with letter case folded: "[BUTOK]" finds the row
// "[butOk]". The first matching row in table order is returned. The pointer stays valid until
// FillLangKeys clears the rows, since nothing else adds or removes rows.
const TextTable::Row* TextTable::Find(QStringView key) const {
  for (const Row& row : rows_)
    if (row.key.compare(key, Qt::CaseInsensitive) == 0) return &row;
  // No row has this key; GetLangText, Translation and SetTranslation each treat null as an unknown
  // key.
  return nullptr;
}

// The writable lookup reuses the const one. as_const selects the const overload, and const_cast
// removes only the const that as_const added, because this overload is called on a writable table.
TextTable::Row* TextTable::Find(QStringView key) {
  return const_cast<Row*>(std::as_const(*this).Find(key));
}

// A known key yields its translation, or its default while the translation is empty. An unknown
// key yields a fixed English message, not an empty text, so a misspelt key shows up on screen.
QString TextTable::GetLangText(QStringView key) const {
  const Row* row = Find(key);
  if (!row) return QStringLiteral("Error while loading translation of this text!");
  // Example: a language file line "[butOk]=" stores an empty translation, so the row reads "Ok",
  // its default, not nothing. Likewise "[mnuFile]" reads "&File" until a file translates it.
  return row->translation.isEmpty() ? row->defaultText : row->translation;
}

// Gives the translation alone, with no fallback to the default. For "[Language]" with no
// translation this gives an empty text where GetLangText gives "en". That difference lets
// LoadLanguageFile tell whether the file it read set the key. An unknown key also gives an empty
// text.
QString TextTable::Translation(QStringView key) const {
  const Row* row = Find(key);
  return row ? row->translation : QString();
}

// Only rows already in the table take a translation. An unknown key changes nothing and returns
// false, so a language file's lines for keys the table lacks are dropped. An empty text sets the
// row back to showing its default.
bool TextTable::SetTranslation(QStringView key, const QString& text) {
  Row* row = Find(key);
  if (row) row->translation = text;
  return row != nullptr;
}

// Gives copies of the keys in table order, so the caller may keep them while the table changes.
std::vector<QString> TextTable::Keys() const {
  std::vector<QString> keys;
  for (const Row& row : rows_) keys.push_back(row.key);
  return keys;
}

// Fills placeholders "%1" to "%9" with values[0] to values[8] in one pass from left to right. A
// "%" followed by anything else, or by a digit with no value, is copied as it stands. A "%1"
// inside a value is never filled again, because the search runs over the text, not over the
// result.
QString FilledText(const QString& text, const QStringList& values) {
  QString filled;
  // Reserves the text's length up front, which is the result's length when each value is as long
  // as its placeholder.
  filled.reserve(text.size());
  // copied is the index in text up to which everything has already been copied or replaced.
  qsizetype copied = 0;
  // The loop stops at a "%" that ends the text, which has no character after it; the final append
  // copies it. Example: "%%1" with {"x"} skips the first "%", whose next character is "%", then
  // fills the second and gives "%x".
  for (qsizetype at = text.indexOf(u'%'); at >= 0 && at + 1 < text.size();
       at = text.indexOf(u'%', at + 1)) {
    // '1' to '9' give 0 to 8, '0' gives -1, and any other character gives a number outside 0 to 8.
    // Only one digit is read, so "%10" is "%1" followed by "0".
    const qsizetype n = text[at + 1].unicode() - u'1';
    // This is no placeholder the values can fill, so the "%" stays in the stretch copied later.
    // Example: "%2 only" with one value comes out as "%2 only". The values fill by number, not by
    // order, so "%2" may come before "%1".
    if (n < 0 || n > 8 || n >= values.size()) continue;
    // Copies the literal text between the last placeholder filled, or the start, and this one.
    filled += QStringView(text).sliced(copied, at - copied);
    // Example: "[Export done]" reads "The map pack %3 is written: maps %1, files %2."; with {"4",
    // "9", "p.zip"} it becomes "The map pack p.zip is written: maps 4, files 9.".
    filled += values[n];
    // Moves past the placeholder's two characters: copied becomes the old at + 2, and the next
    // search starts there. So "%1%2" with {"a", "b"} gives "ab".
    copied = ++at + 1;
  }
  // Appends what follows the last placeholder filled. When no placeholder was filled, this appends
  // the whole text, unchanged.
  filled += QStringView(text).sliced(copied);
  return filled;
}

// The form that shows values as they are read: bytes through TextFromBytes, texts unchanged. As a
// function-local static it is built once and lives to the end of the program, so the default
// arguments of FailureText and ProblemText can refer to it.
const ValueForm& ValuesAsTheyRead() {
  static constexpr ValueForm form{TextFromBytes, [](const QString& text) { return text; }};
  return form;
}

// The program's one table is a function-local static, built with its defaults on the first call.
// C++ runs that construction once, even when threads reach it together. Every caller gets the same
// object, so a translation set through it is seen by every later lookup on it.
TextTable& Texts() {
  static TextTable table;
  return table;
}

}  // namespace rostrel
