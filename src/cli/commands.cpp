// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include <algorithm>
#include <exception>
#include <new>

#include "cli/checkoutput.h"
#include "cli/commandsupport.h"
#include "cli/mapcommands.h"
#include "cli/output.h"
#include "cli/packoutput.h"
#include "localisation/failuretexts.h"

namespace rostrel::cli {
namespace {

// The command table. CommandRows hands out this array as it stands, so help lists the rows in this
// order, and RunRequest calls each row's run handler. No row whose writes is Writes::MapList lists
// Option::DryRun or Option::ReplaceReadOnly in its options, because TakesOption grants those two
// from writes alone. The summaries are the help text, so the exit codes and JSON shapes they state
// must keep matching what the handlers do.
const CommandRow kCommands[] = {
    {.name = "list",
     .summary =
         "Prints the map names in file order, one per line (--json: a JSON document, {\"maps\": "
         "[names]}).",
     .operand = Operand::None,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::Nothing,
     .options = {Option::Json},
     .run = ListMaps},
    {.name = "show",
     .summary = "Prints the twelve fields of a map as Field=value lines (--json: a JSON document, "
                "{\"map\": name, \"fields\": {field: value}}).",
     .operand = Operand::Map,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::Nothing,
     .options = {Option::Json},
     .run = ShowMap},
    {.name = "add",
     .summary =
         "Adds a map with the starter values, sets the given fields, creates its databank file "
         "and saves.",
     .operand = Operand::Map,
     .fields = FieldArguments::Optional,
     .printsOrTakesNames = true,
     .writes = Writes::MapList,
     .options = {},
     .run = AddMap},
    {.name = "set",
     .summary =
         "Changes fields of a map, creates the databank file for its map file name and saves; "
         "a set that changes no field saves nothing. 'set GAME --map MAP [--map MAP ...] "
         "Field=value ...' sets the fields of every map named, all or none, in one save.",
     .operand = Operand::Map,
     .fields = FieldArguments::Required,
     .printsOrTakesNames = true,
     .writes = Writes::MapList,
     .options = {Option::Map},
     .run = SetFields},
    {.name = "delete",
     .summary = "Removes the maps and saves, all or none.",
     .operand = Operand::Maps,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::MapList,
     .options = {},
     .run = DeleteMaps},
    {.name = "restore",
     .summary =
         "Puts back the map list as it was before Rostrel first changed it (--original) or as the "
         "last save found it (--previous), keeping the one it replaces as scripts.xml.bak.",
     .operand = Operand::None,
     .fields = FieldArguments::None,
     .printsOrTakesNames = false,
     .writes = Writes::MapList,
     .options = {Option::Original, Option::Previous},
     .run = RestoreMapList},
    {.name = "check",
     .summary =
         "Checks every listed map's entry, fields and files and prints one line a problem (map, "
         "severity, problem, separated by tabs) and a summary line; --json prints one JSON "
         "document instead. Exits 0 when there is nothing to report, 1 when there are errors, 3 "
         "when there are only warnings.",
     .operand = Operand::None,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::Nothing,
     .options = {Option::Json},
     .run = CheckInstall},
    {.name = "install",
     .summary =
         "Installs a map pack (a folder, or a .zip, .7z, .tar, .tar.gz or .tar.xz archive): adds "
         "its "
         "maps, writes its files below data/ and saves, all or nothing, keeping a record of what "
         "it "
         "wrote for uninstall. A pack whose name is installed already is updated. A file the "
         "install holds with other bytes refuses the install unless --replace-files (the pack's "
         "file goes in; yours is kept and put back on uninstall) or --keep-files (yours stays). "
         "--dry-run prints the plan, then the map list's diff, and changes nothing; --json prints "
         "it "
         "as one JSON document, the diff as its member \"diff\".",
     .operand = Operand::Pack,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::MapList,
     .options = {Option::Json, Option::ReplaceFiles, Option::KeepFiles},
     .run = InstallMapPack},
    {.name = "uninstall",
     .summary =
         "Takes an installed map pack out: its maps and the files it wrote that are as it wrote "
         "them, and puts back the files it replaced; maps and files changed since, the files a map "
         "that stays names, and what another pack or the install before it holds, stay and are "
         "named. A kept copy of a replaced file that is not as kept refuses it. --dry-run prints "
         "the plan and the map list's diff only.",
     .operand = Operand::PackName,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::MapList,
     .options = {Option::Json},
     .run = UninstallMapPack},
    {.name = "disable",
     .summary =
         "Disables an installed map pack: takes it out as uninstall does, its maps and files "
         "changed since the install too, and keeps them as they stand in its library beside the "
         "record, all or nothing; the record keeps the pack, disabled, with where its maps "
         "stood. --dry-run prints the plan and the map list's diff only.",
     .operand = Operand::PackName,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::MapList,
     .options = {Option::Json},
     .run = DisableMapPack},
    {.name = "enable",
     .summary =
         "Enables a disabled map pack: installs it from its library as install does, each map "
         "where it stood while the map before it is still there, and removes the library. A file "
         "the install holds with other bytes refuses it unless --replace-files or --keep-files, "
         "and a map name taken since refuses it. --dry-run prints the plan and the map list's "
         "diff only.",
     .operand = Operand::PackName,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::MapList,
     .options = {Option::Json, Option::ReplaceFiles, Option::KeepFiles},
     .run = EnableMapPack},
    {.name = "packs",
     .summary = "Prints the installed map packs, their state (enabled, or disabled with the size "
                "of its library), maps and files (--json: one JSON document).",
     .operand = Operand::None,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::Nothing,
     .options = {Option::Json},
     .run = ListPacks},
    {.name = "profiles",
     .summary = "Prints the saved profiles, each as a line \"profile NAME\" (\"profile* NAME\" "
                "for the current one: its packs, in order, are the packs installed now) followed "
                "by a line \"pack NAME\" for each of its packs in order (--json: one JSON "
                "document).",
     .operand = Operand::None,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::Nothing,
     .options = {Option::Json},
     .run = ListProfiles},
    {.name = "profile save",
     .summary = "Saves the installed packs, in install order, with the choices their installs "
                "made for conflicts, as the profile NAME (any text; letter case does not count), "
                "in the pack record. A profile of that name is replaced, and the output says "
                "\"replaced\" instead of \"saved\".",
     .operand = Operand::ProfileName,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::Record,
     .options = {Option::Json},
     .run = SaveMapProfile},
    {.name = "profile delete",
     .summary = "Forgets the profile NAME; its packs stay as they are. One that is not saved is "
                "refused.",
     .operand = Operand::ProfileName,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::Record,
     .options = {Option::Json},
     .run = DeleteMapProfile},
    {.name = "export",
     .summary =
         "Writes the maps as a map pack, a .zip given by --output: their entries, the files their "
         "fields name and a rostrel-pack.json. A named file the install lacks fails the export "
         "unless --allow-missing. An output in the install's data folder, its executable or its "
         "map "
         "list and the files kept beside it is refused, and an existing file unless "
         "--replace-output.",
     .operand = Operand::Maps,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::OwnFile,
     .options = {Option::Output, Option::AllowMissing, Option::ReplaceOutput},
     .run = ExportMapPack},
    {.name = "duplicate",
     .summary =
         "Adds a map named NEWNAME whose record holds the twelve fields of MAP's, creates the "
         "databank file for its map file name and saves.",
     .operand = Operand::MapAndNewName,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::MapList,
     .options = {},
     .run = DuplicateMap},
    {.name = "rename",
     .summary =
         "Gives MAP the list name NEWNAME in its reference, its container block and, when its "
         "record's id is MAP-0, that id too (it becomes NEWNAME-0), and saves; the name the game "
         "shows and the map file name stay. A record id it keeps that is not NEWNAME-0 is said on "
         "standard error (--json: a JSON document, {\"map\": MAP, \"newName\": NEWNAME, "
         "\"keptRecordId\": id or null}).",
     .operand = Operand::MapAndNewName,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::MapList,
     .options = {Option::Json},
     .run = RenameMap},
    {.name = "move",
     .summary =
         "Moves MAP to place --to POSITION (1 for the first) in the map list, which is the order "
         "the game lists the maps in, and saves.",
     .operand = Operand::Map,
     .fields = FieldArguments::None,
     .printsOrTakesNames = true,
     .writes = Writes::MapList,
     .options = {Option::To},
     .run = MoveMap},
};

}  // namespace

// The span covers the whole static array without copying it. The array lives as long as the
// program, so the span stays valid wherever it is kept.
std::span<const CommandRow> CommandRows() {
  return kCommands;
}

// Tells the parser whether a command accepts an option: the two options every map-list writer
// shares, plus those its row names. For example, add's row lists no options, yet TakesOption(add,
// Option::DryRun) is true. For export (Writes::OwnFile) the same call is false, because its row
// does not list DryRun.
bool TakesOption(const CommandRow& command, Option option) {
  // Only map-list writers get these two implicitly. The Writes::Record commands (profile save,
  // profile delete) and export get neither unless their rows list them, and none does.
  if (command.writes == Writes::MapList &&
      (option == Option::DryRun || option == Option::ReplaceReadOnly))
    return true;
  // A linear search is enough, since every row lists at most three options.
  return std::find(command.options.begin(), command.options.end(), option) != command.options.end();
}

// True only when the row writes something and the request is not a dry run. install --dry-run and
// list both give false, while export or profile save run for real give true.
bool ChangesFiles(const Request& request) {
  return request.command->writes != Writes::Nothing && !request.dryRun;
}

// Runs the row's handler and turns a std::bad_alloc, Error, OutputLost or std::exception it throws
// into a message on standard error and an exit status.
ExitStatus RunRequest(const Request& request) {
  try {
    // request.command is dereferenced unchecked, and Request defaults it to nullptr, so only a
    // request whose command has been set may reach here.
    return request.command->run(request);
  } catch (const std::bad_alloc&) {
    // std::bad_alloc is caught ahead of the std::exception handler, which would also match it. A
    // memory failure therefore prints the fixed NoMemoryForCommand text, not the exception's
    // what().
    PrintFailure(FailureText(Error(Failure::NoMemoryForCommand)));
    return kRefused;
  } catch (const Error& failure) {
    // The values a failure names come from the map list or from outside, so they are escaped as
    // names are before the message is built.
    QString message = FailureText(failure, kEscapedValues);
    // The way past the refusal is this program's own option.
    if (failure.Kind() == Failure::FileReadOnly)
      message += QStringLiteral(" (--replace-read-only saves over it)");
    // Each hint is added only for its own failure kind. An Error of any other kind prints its
    // FailureText alone.
    if (failure.Kind() == Failure::PackOutputExists)
      message += QStringLiteral(" (--replace-output writes over it)");
    PrintFailure(message);
    // PackUnfinished is the one Error kind that does not exit kRefused. Its change is in place and
    // only the pack step is left for the next command, so it exits kDoneUnfinished. Every other
    // Error exits kRefused, which keeps that status meaning nothing was changed.
    return failure.Kind() == Failure::PackUnfinished ? kDoneUnfinished : kRefused;
  } catch (const OutputLost& lost) {
    // OutputLost comes from RequireOutputWritten, which runs before a command changes anything.
    // That is why the message can say nothing was changed, and why the status is kRefused rather
    // than kDoneOutputLost.
    PrintFailure(QStringLiteral("Cannot write the output: %1; nothing was changed").arg(lost.why));
    return kRefused;
  } catch (const std::exception& failure) {
    // Any other std::exception prints its what() text escaped as bytes are, and also exits
    // kRefused.
    PrintFailure(EscapedBytes(failure.what()));
    return kRefused;
  }
}

}  // namespace rostrel::cli
