// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/packoutput.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>

#include "cli/commandsupport.h"
#include "cli/output.h"
#include "document/install/folderset.h"
#include "document/mapexport.h"
#include "document/maplist.h"
#include "document/mappacks.h"
#include "document/packs/packrecord.h"
#include "document/packs/packsource.h"
#include "document/text/textbytes.h"

namespace rostrel::cli {
namespace {

// The words of a pack's plan and record, the same in every language, for scripts to read:
// each table is indexed by its enum, whose last value the size is checked against.
constexpr const char* kKindWords[] = {"new", "shared", "conflict"};
// Word indexes each table by the enum's number, so the words must stay in the enum's order. Each
// assert stops the build when an enum gains a value that has no word.
static_assert(std::size(kKindWords) == std::size_t(PlannedFile::Kind::Conflict) + 1);

constexpr const char* kChoiceWords[] = {"undecided", "take-pack", "keep-mine"};
static_assert(std::size(kChoiceWords) == std::size_t(ConflictChoice::KeepMine) + 1);

constexpr const char* kActionWords[] = {"remove",       "put-back",  "keep-shared", "hand-over",
                                        "keep-changed", "keep-used", "gone"};
static_assert(std::size(kActionWords) == std::size_t(PlannedRemoval::Action::Gone) + 1);

constexpr const char* kMapActionWords[] = {"remove", "keep-changed", "keep-unknown", "hand-over",
                                           "gone"};
static_assert(std::size(kMapActionWords) == std::size_t(PlannedMapRemoval::Action::Gone) + 1);

constexpr const char* kSkippedWords[] = {"outside-data", "rostrels-own"};
static_assert(std::size(kSkippedWords) == std::size_t(SkippedMember::Why::RostrelsOwn) + 1);

// N is deduced from the table itself. Every word is plain ASCII, so Latin-1 decoding gives it
// unchanged.
template <std::size_t N, typename Enum>
QString Word(const char* const (&words)[N], Enum value) {
  return QString::fromLatin1(words[std::size_t(value)]);
}

QString KindWord(const PlannedFile& file) {
  return Word(kKindWords, file.kind);
}
QString ChoiceWord(ConflictChoice choice) {
  return Word(kChoiceWords, choice);
}
QString ActionWord(PlannedRemoval::Action action) {
  return Word(kActionWords, action);
}
QString MapActionWord(PlannedMapRemoval::Action action) {
  return Word(kMapActionWords, action);
}

// Map names are held as bytes and are turned into text for JSON.
QJsonArray MapsJson(const std::vector<std::string>& maps) {
  QJsonArray json;
  for (const std::string& map : maps) json.append(TextFromBytes(map));
  return json;
}

QJsonObject InfoJson(const PackInfo& info) {
  return {{"name", info.name},
          {"version", info.version},
          {"author", info.author},
          {"description", info.description}};
}

// "nowNamed" and "heir" are added only when they are non-empty, so a script sees a missing key
// rather than an empty string.
QJsonObject UninstallJson(const UninstallPlan& plan) {
  QJsonArray maps;
  for (const PlannedMapRemoval& removal : plan.maps) {
    QJsonObject map{{"name", TextFromBytes(removal.name)},
                    {"action", MapActionWord(removal.action)}};
    if (!removal.nowNamed.empty()) map.insert("nowNamed", TextFromBytes(removal.nowNamed));
    if (!removal.heir.isEmpty()) map.insert("heir", removal.heir);
    maps.append(map);
  }
  QJsonArray files;
  for (const PlannedRemoval& removal : plan.files) {
    QJsonObject file{{"path", removal.file.path}, {"action", ActionWord(removal.action)}};
    if (!removal.heir.isEmpty()) file.insert("heir", removal.heir);
    files.append(file);
  }
  return {{"pack", InfoJson(plan.pack.info)}, {"maps", maps}, {"files", files}};
}

// "member" is given only when the file came from a named member. "choice" is given only for
// conflicts. "update" is null when plan.update is empty; otherwise it holds that uninstall plan in
// full.
QJsonObject InstallJson(const InstallPlan& plan) {
  QJsonArray maps;
  for (const PlannedMap& map : plan.maps) maps.append(TextFromBytes(map.name));
  QJsonArray files;
  for (const PlannedFile& planned : plan.files) {
    QJsonObject file{{"path", planned.path}, {"state", KindWord(planned)}};
    // The member name goes through fromStdString, which reads it as UTF-8.
    if (!planned.member.empty()) file.insert("member", QString::fromStdString(planned.member));
    if (planned.kind == PlannedFile::Kind::Conflict)
      file.insert("choice", ChoiceWord(planned.choice));
    files.append(file);
  }
  QJsonArray skipped;
  for (const SkippedMember& member : plan.skipped)
    skipped.append(QJsonObject{{"member", QString::fromStdString(member.member)},
                               {"why", Word(kSkippedWords, member.why)}});
  QJsonObject info = InfoJson(plan.info);
  info.insert("source", plan.source);
  return {{"pack", info},
          {"maps", maps},
          {"files", files},
          {"folders", QJsonArray::fromStringList(plan.folders)},
          {"skipped", skipped},
          {"update", plan.update ? QJsonValue(UninstallJson(*plan.update)) : QJsonValue()}};
}

// Prints one line per item. The header line is "uninstall NAME VERSION". A map being removed
// prints "map-out NAME". Any other action prints "map-" plus its word, followed by the new name if
// there is one, otherwise the heir, otherwise nothing. For example, a hand-over to a pack prints
// "map-hand-over NAME PACK".
void PrintUninstallPlan(const UninstallPlan& plan) {
  PrintWords({"uninstall", Bytes(plan.pack.info.name), Bytes(plan.pack.info.version)});
  for (const PlannedMapRemoval& map : plan.maps) {
    if (map.action == PlannedMapRemoval::Action::Remove) {
      PrintWords({"map-out", map.name});
      continue;
    }
    // This builds, for example, "map-keep-changed" or "map-gone".
    const std::string word = "map-" + Bytes(MapActionWord(map.action));
    if (!map.nowNamed.empty())
      PrintWords({word, map.name, map.nowNamed});
    else if (!map.heir.isEmpty())
      PrintWords({word, map.name, Bytes(map.heir)});
    else
      PrintWords({word, map.name});
  }
  // A file line is the action word and the path, plus the heir as a third word when there is one,
  // as in "hand-over PATH HEIR".
  for (const PlannedRemoval& removal : plan.files) {
    if (removal.heir.isEmpty())
      PrintWords({Bytes(ActionWord(removal.action)), Bytes(removal.file.path)});
    else
      PrintWords(
          {Bytes(ActionWord(removal.action)), Bytes(removal.file.path), Bytes(removal.heir)});
  }
}

// An update prints its removal lines first, so the plan reads as the old pack going out and then
// the new one coming in. The lines follow in this order: header, maps, folders, files, skipped
// members.
void PrintInstallPlan(const InstallPlan& plan) {
  if (plan.update) PrintUninstallPlan(*plan.update);
  PrintWords({"install", Bytes(plan.info.name), Bytes(plan.info.version)});
  for (const PlannedMap& map : plan.maps) PrintWords({"map", map.name});
  for (const QString& folder : plan.folders) PrintWords({"folder", Bytes(folder)});
  for (const PlannedFile& file : plan.files) {
    // A conflict shows its choice in place of its state, as in "conflict PATH undecided".
    if (file.kind == PlannedFile::Kind::Conflict)
      PrintWords({"conflict", Bytes(file.path), Bytes(ChoiceWord(file.choice))});
    else
      PrintWords({Bytes(KindWord(file)), Bytes(file.path)});
  }
  for (const SkippedMember& member : plan.skipped) PrintWords({"skipped", member.member});
}

// Refuse returns a default-built ConflictChoices. Replace puts TakePack in its first member and
// Keep puts KeepMine there, with the second member default-built in both. The return after the
// switch covers a value that matches no case.
ConflictChoices ChoicesOf(const Request& request) {
  switch (request.onConflict) {
    case OnConflict::Refuse:
      return {};
    case OnConflict::Replace:
      return {ConflictChoice::TakePack, {}};
    case OnConflict::Keep:
      return {ConflictChoice::KeepMine, {}};
  }
  return {};
}

// A dry run's plan of an install, and the map list's diff; an undecided conflict refuses it.
ExitStatus PrintPlannedInstall(const Request& request, GameDocument* document,
                               const InstallPlan& plan) {
  // The diff comes from applying ChangeMapList through ChangeDiff. In plain mode it is printed
  // after the plan; in JSON mode WithDiff folds it into the plan's object.
  const std::string diff = document->ChangeDiff([&](MapList& maps) { ChangeMapList(maps, plan); });
  if (request.json) {
    PrintJson(WithDiff(InstallJson(plan), diff));
  } else {
    PrintInstallPlan(plan);
    PrintBytes(diff);
  }
  // The plan and diff are printed even when conflicts are left open, so the user can see them. The
  // failure then names the pack, the number of undecided conflicts and the full path of the first
  // one, which is the game folder joined to the file's relative path.
  if (plan.Conflicts(ConflictChoice::Undecided) > 0) {
    const auto first = std::find_if(plan.files.begin(), plan.files.end(), [](const PlannedFile& f) {
      return f.kind == PlannedFile::Kind::Conflict && f.choice == ConflictChoice::Undecided;
    });
    PrintFailure(
        FailureText(Error(Failure::PackConflicts,
                          {plan.info.name, NumberValue(plan.Conflicts(ConflictChoice::Undecided)),
                           PathValue(document->Folders().GameDir + first->path)}),
                    kEscapedValues));
    // An open conflict makes the dry run end in kRefused, even though its plan was printed.
    return kRefused;
  }
  return kSuccess;
}

// This works like the install case but has no conflict check, so it always ends in kSuccess.
ExitStatus PrintPlannedUninstall(const Request& request, GameDocument* document,
                                 const UninstallPlan& plan) {
  const std::string diff = document->ChangeDiff([&](MapList& maps) { ChangeMapList(maps, plan); });
  if (request.json) {
    PrintJson(WithDiff(UninstallJson(plan), diff));
  } else {
    PrintUninstallPlan(plan);
    PrintBytes(diff);
  }
  return kSuccess;
}

QString StateWord(const InstalledPack& pack) {
  return pack.disabled ? QStringLiteral("disabled") : QStringLiteral("enabled");
}

// Serves as the callback given to InstallPack and EnablePack. RequireOutputWritten checks the
// plan's output right there, before control goes back to the caller.
void PrintInstallOf(const Request& request, const InstallPlan& plan) {
  // Both branches are void calls; the conditional only picks which one runs.
  request.json ? PrintJson(InstallJson(plan)) : PrintInstallPlan(plan);
  RequireOutputWritten();
}

void PrintUninstallOf(const Request& request, const UninstallPlan& plan) {
  request.json ? PrintJson(UninstallJson(plan)) : PrintUninstallPlan(plan);
  RequireOutputWritten();
}

}  // namespace

// The pack is opened before the install. A real run opens the install with the request's lock
// wait, while a dry run opens it with no wait and only plans.
ExitStatus InstallMapPack(const Request& request) {
  const PackSource pack = PackSource::Open(request.pack);
  if (!request.dryRun) {
    const auto document = OpenInstall(request, request.lockWait);
    InstallPack(*document, pack, ChoicesOf(request), request.lockWait, nullptr,
                [&](const InstallPlan& plan) { PrintInstallOf(request, plan); });
    return kSuccess;
  }
  const auto document = OpenInstall(request);
  return PrintPlannedInstall(request, document.get(),
                             PlanPackInstall(*document, pack, ChoicesOf(request)));
}

// A real uninstall prints its plan through the callback. A dry run prints the plan together with
// the map list's diff.
ExitStatus UninstallMapPack(const Request& request) {
  if (request.dryRun) {
    const auto document = OpenInstall(request);
    return PrintPlannedUninstall(request, document.get(),
                                 PlanPackUninstall(*document, request.pack));
  }
  const auto document = OpenInstall(request, request.lockWait);
  UninstallPack(*document, request.pack, request.lockWait,
                [&](const UninstallPlan& plan) { PrintUninstallOf(request, plan); });
  return kSuccess;
}

// A disable is planned as an uninstall, so its dry run reuses that printing path.
ExitStatus DisableMapPack(const Request& request) {
  if (request.dryRun) {
    const auto document = OpenInstall(request);
    return PrintPlannedUninstall(request, document.get(), PlanPackDisable(*document, request.pack));
  }
  const auto document = OpenInstall(request, request.lockWait);
  DisablePack(*document, request.pack, request.lockWait,
              [&](const UninstallPlan& plan) { PrintUninstallOf(request, plan); });
  return kSuccess;
}

// An enable is planned as an install, so its dry run reuses that path too, including the refusal
// on undecided conflicts.
ExitStatus EnableMapPack(const Request& request) {
  if (request.dryRun) {
    const auto document = OpenInstall(request);
    return PrintPlannedInstall(request, document.get(),
                               PlanPackEnable(*document, request.pack, ChoicesOf(request)));
  }
  const auto document = OpenInstall(request, request.lockWait);
  EnablePack(*document, request.pack, ChoicesOf(request), request.lockWait, nullptr,
             [&](const InstallPlan& plan) { PrintInstallOf(request, plan); });
  return kSuccess;
}

// JSON gives one object per pack. "library" and "librarySize" appear only for disabled packs.
ExitStatus ListPacks(const Request& request) {
  const auto document = OpenInstall(request);
  const PackRecord record = InstalledPacks(*document);
  if (request.json) {
    QJsonArray packs;
    for (const InstalledPack& pack : record.packs) {
      QJsonObject json = InfoJson(pack.info);
      json.insert("source", pack.source);
      json.insert("installed", pack.installed);
      json.insert("maps", MapsJson(pack.maps));
      QJsonArray files;
      for (const PackFileRecord& file : pack.files)
        files.append(QJsonObject{
            {"path", file.path}, {"role", RoleName(file.role)}, {"size", double(file.size)}});
      json.insert("files", files);
      json.insert("keptByUser", QJsonArray::fromStringList(pack.keptByUser));
      json.insert("state", StateWord(pack));
      if (pack.disabled) {
        json.insert("library", pack.library);
        json.insert("librarySize", double(PackLibrarySize(*document, pack)));
      }
      packs.append(json);
    }
    PrintJson({{"packs", packs}});
    return kSuccess;
  }
  // Plain output per pack: "pack NAME VERSION INSTALLED SOURCE". Then "state enabled", or "state
  // disabled SIZE" with the library's size. Then one line per map, one per file under its role
  // name, and one "kept-yours" line per path the user kept.
  for (const InstalledPack& pack : record.packs) {
    PrintWords({"pack", Bytes(pack.info.name), Bytes(pack.info.version), Bytes(pack.installed),
                Bytes(pack.source)});
    if (pack.disabled)
      PrintWords({"state", Bytes(StateWord(pack)),
                  Bytes(QString::number(PackLibrarySize(*document, pack)))});
    else
      PrintWords({"state", Bytes(StateWord(pack))});
    for (const std::string& map : pack.maps) PrintWords({"map", map});
    for (const PackFileRecord& file : pack.files)
      PrintWords({Bytes(RoleName(file.role)), Bytes(file.path)});
    for (const QString& kept : pack.keptByUser) PrintWords({"kept-yours", Bytes(kept)});
  }
  return kSuccess;
}

// The pack's files are listed once it is in place: a listing lost then leaves it written, and
// the program's end says so.
ExitStatus ExportMapPack(const Request& request) {
  const auto document = OpenInstall(request);
  const ExportPlan plan = ExportMaps(*document, request.maps, request.output, {},
                                     request.allowMissing, request.replaceOutput);
  // Each written member prints a "file" line. Each map file that was not found prints "missing MAP
  // FILE".
  for (const ExportPlan::File& file : plan.files) PrintWords({"file", file.member});
  for (const ExportPlan::Missing& missing : plan.missing)
    PrintWords({"missing", missing.map, Bytes(missing.file)});
  return kSuccess;
}

// Said once the record is written: what is printed cannot stop it, and a listing lost then is
// told at the program's end.
ExitStatus SaveMapProfile(const Request& request) {
  // SaveProfile's result picks between the words "replaced" and "saved", and sets the JSON flag.
  const bool replaced =
      SaveProfile(*OpenInstall(request, request.lockWait), request.profile, request.lockWait);
  if (request.json)
    PrintJson({{"profile", request.profile}, {"replaced", replaced}});
  else
    PrintWords({replaced ? "replaced" : "saved", Bytes(request.profile)});
  return kSuccess;
}

ExitStatus DeleteMapProfile(const Request& request) {
  // The confirmation is printed only after DeleteProfile has returned.
  DeleteProfile(*OpenInstall(request, request.lockWait), request.profile, request.lockWait);
  if (request.json)
    PrintJson({{"profile", request.profile}});
  else
    PrintWords({"deleted", Bytes(request.profile)});
  return kSuccess;
}

ExitStatus ListProfiles(const Request& request) {
  const ProfileListing listing = Profiles(*OpenInstall(request));
  // The current profile is marked "profile*" in plain output and "current": true in JSON.
  const auto isCurrent = [&](std::size_t i) { return listing.current == i; };
  if (request.json) {
    QJsonArray profiles;
    for (std::size_t i = 0; i < listing.profiles.size(); ++i) {
      QJsonArray packs;
      for (const ProfilePack& pack : listing.profiles[i].packs) packs.append(pack.name);
      profiles.append(QJsonObject{
          {"name", listing.profiles[i].name}, {"current", isCurrent(i)}, {"packs", packs}});
    }
    PrintJson({{"profiles", profiles}});
    return kSuccess;
  }
  for (std::size_t i = 0; i < listing.profiles.size(); ++i) {
    PrintWords({isCurrent(i) ? "profile*" : "profile", Bytes(listing.profiles[i].name)});
    for (const ProfilePack& pack : listing.profiles[i].packs)
      PrintWords({"pack", Bytes(pack.name)});
  }
  return kSuccess;
}

}  // namespace rostrel::cli
