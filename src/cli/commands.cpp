// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/escapes.h"
#include "cli/output.h"
#include "document/entries/addmap.h"
#include "document/entries/mapcheck.h"
#include "document/entries/maprecord.h"
#include "document/gamedocument.h"
#include "document/install/folderset.h"
#include "document/mapexport.h"
#include "document/maplist.h"
#include "document/mappacks.h"
#include "document/packs/packjournal.h"
#include "document/packs/packsource.h"
#include "document/text/textbytes.h"
#include "localisation/failuretexts.h"
#include "localisation/problemtexts.h"

namespace rostrel::cli {
namespace {

// What a failure or a problem names from the map list or from outside, escaped as names are.
constexpr ValueForm kEscapedValues{EscapedBytes, EscapedText};

// The install of the request's GAME. A command that will save holds the install's lock from
// before it reads the map list, and replaces a read-only map list only when told to. A dry run
// leaves a stopped pack step as it is and says so: it changes no file, not even the lock.
std::unique_ptr<GameDocument> OpenInstall(
    const Request& request, std::optional<std::chrono::milliseconds> lockWait = std::nullopt) {
  OpenedInstall opened = OpenGameFolder(
      request.executable, lockWait, request.dryRun ? AtStoppedStep::Leave : AtStoppedStep::Settle);
  if (!opened.document) {
    throw Error(Failure::NotInInstall,
                {PathValue(request.executable), PathValue(opened.missingPart),
                 InstallPartProblem(opened.missingPart)});
  }
  if (opened.packStepLeft)
    PrintFailure(FailureText(
        Error(Failure::PackStepPending, {PathValue(PackJournalPath(opened.document->Folders()))}),
        kEscapedValues));
  opened.document->SetAtReadOnly(request.replaceReadOnly ? AtReadOnly::Replace
                                                         : AtReadOnly::Refuse);
  return std::move(opened.document);
}

void RequireListedMap(const GameDocument& document, std::string_view name) {
  if (!document.Lists(name)) throw Error(Failure::MapNotListed, {QuotedBytesValue(name)});
}

// Given values are what the editor would show; a field not given, or given as it already
// shows, keeps its bytes as they stand in the file. A changed field takes the bytes given, so
// that a byte that is no UTF-8 stays that byte.
void ApplyFieldValues(MapRecord& record, const std::vector<FieldValue>& fields) {
  for (const FieldValue& given : fields) {
    std::string& raw = record[given.field];
    if (TextFromBytes(given.value) != FieldForDisplay(raw)) raw = EscapeXmlText(given.value);
  }
}

void PrintJson(const QJsonObject& object) {
  PrintText(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
}

// The bytes escaped between prefix and suffix; its storage serves every line, so listing
// allocates once.
void PrintEscapedLine(std::string_view prefix, std::string_view bytes,
                      std::string_view suffix = {}) {
  static std::string line;
  line.assign(prefix);
  AppendEscaped(line, bytes);
  line.append(suffix);
  PrintLine(line);
}

void ListMaps(const Request& request) {
  const auto document = OpenInstall(request);
  if (!request.json)
    return document->ListMapNames([](std::string_view name) { PrintEscapedLine({}, name); });
  QJsonArray names;
  document->ListMapNames([&](std::string_view name) { names.append(TextFromBytes(name)); });
  PrintJson({{QStringLiteral("maps"), names}});
}

// The install and the name of one of its listed maps.
struct ListedMap {
  std::unique_ptr<GameDocument> document;
  std::string name;
};

ListedMap OpenListedMap(const Request& request,
                        std::optional<std::chrono::milliseconds> lockWait = std::nullopt) {
  ListedMap map{OpenInstall(request, lockWait), request.map};
  RequireListedMap(*map.document, map.name);
  return map;
}

// The map's name and its fields as the editor shows them.
QJsonObject RecordJson(std::string_view name, const MapRecord& record) {
  QJsonObject fields;
  for (Field field : kFields)
    fields.insert(TextFromBytes(ElementOf(field)), FieldForDisplay(record[field]));
  return {{QStringLiteral("map"), TextFromBytes(name)}, {QStringLiteral("fields"), fields}};
}

void ShowMap(const Request& request) {
  const auto [document, name] = OpenListedMap(request);
  const MapRecord record = document->ReadRecord(name);
  if (request.json) return PrintJson(RecordJson(name, record));
  for (Field field : kFields) {
    const QByteArray shown = FieldForDisplay(record[field]).toUtf8();
    PrintEscapedLine(std::string(ElementOf(field)) + "=",
                     std::string_view(shown.constData(), shown.size()));
  }
}

// A command that writes saves what it changed, or in a dry run prints the diff of what it
// would save and writes nothing; a dry run reads without the install's lock, as a command that
// only reads does.
GameDocument::AndSave SaveOf(const Request& request) {
  return request.dryRun ? GameDocument::AndSave::DryRun : GameDocument::AndSave::Yes;
}

std::optional<std::chrono::milliseconds> LockWaitOf(const Request& request) {
  return request.dryRun ? std::nullopt : std::optional(request.lockWait);
}

void PrintDryRun(const Request& request, const GameDocument& document) {
  if (request.dryRun) PrintBytes(document.SaveDiff());
}

// The map file of a new or changed map gets its databank file, as in the editor.
void AddMap(const Request& request) {
  const auto document = OpenInstall(request, LockWaitOf(request));
  MapRecord record = StarterRecord(request.map);
  ApplyFieldValues(record, request.fields);
  document->AddMap(request.map, record, SaveOf(request));
  PrintDryRun(request, *document);
}

void SetFields(const Request& request) {
  const auto document = OpenInstall(request, LockWaitOf(request));
  const std::vector<std::string> names =
      request.maps.empty() ? std::vector<std::string>{request.map} : request.maps;
  std::vector<std::pair<std::string, MapRecord>> records;
  for (const std::string& name : names) {
    RequireListedMap(*document, name);
    MapRecord record = document->ReadRecord(name);
    ApplyFieldValues(record, request.fields);
    records.emplace_back(name, std::move(record));
  }
  document->StoreRecords(records, SaveOf(request));
  PrintDryRun(request, *document);
}

void DeleteMaps(const Request& request) {
  const auto document = OpenInstall(request, LockWaitOf(request));
  for (const std::string& name : request.maps) RequireListedMap(*document, name);
  document->DeleteMaps(request.maps, SaveOf(request));
  PrintDryRun(request, *document);
}

void RestoreMapList(const Request& request) {
  const Backup which = request.original ? Backup::Original : Backup::Previous;
  const auto document = OpenInstall(request, LockWaitOf(request));
  if (request.dryRun) return PrintBytes(document->RestoreDiff(which));
  document->Restore(which);
}

void DuplicateMap(const Request& request) {
  const auto [document, name] = OpenListedMap(request, LockWaitOf(request));
  document->DuplicateMap(name, request.newName, SaveOf(request));
  PrintDryRun(request, *document);
}

void RenameMap(const Request& request) {
  const auto [document, name] = OpenListedMap(request, LockWaitOf(request));
  document->RenameMap(name, request.newName, SaveOf(request));
  PrintDryRun(request, *document);
}

void MoveMap(const Request& request) {
  const auto [document, name] = OpenListedMap(request, LockWaitOf(request));
  document->MoveMap(name, request.position, SaveOf(request));
  PrintDryRun(request, *document);
}

// A problem's detail as kEscapedValues shows it: escaped, and without a byte order mark at its
// start, which QString::fromUtf8 takes for no character when EscapedBytes reads the escaped
// bytes back.
void AppendEscapedValue(std::string& text, std::string_view bytes) {
  const std::size_t start = text.size();
  AppendEscaped(text, bytes);
  if (std::string_view(text).substr(start).starts_with("\xEF\xBB\xBF")) text.erase(start, 3);
}

// One line a problem, the map's name as list prints it, then the summary. The lines are
// filled in as bytes from the kinds' texts, taken once, so a large check builds no text a
// line.
void PrintCheckLines(const MapCheck& check) {
  // The lines are handed on in pieces of many, as one write a line costs more than its text.
  constexpr std::size_t kFlushBytes = 64 * 1024;
  const ProblemTextsInBytes texts(AppendEscapedValue);
  std::string lines;
  for (const MapProblem& problem : check.problems) {
    AppendEscaped(lines, check.MapName(problem));
    lines += '\t';
    lines += texts.SeverityBytes(problem.severity);
    lines += '\t';
    texts.Append(lines, problem);
    lines += '\n';
    if (lines.size() >= kFlushBytes) {
      PrintBytes(lines);
      lines.clear();
    }
  }
  PrintBytes(lines);
  PrintText(CheckSummaryText(check) + u'\n');
}

// The bytes as TextFromBytes shows them, in UTF-8.
void AppendShown(std::string& text, std::string_view bytes) {
  if (IsAsciiBytes(bytes)) return void(text.append(bytes));
  const QByteArray utf8 = TextFromBytes(bytes).toUtf8();
  text.append(utf8.constData(), std::size_t(utf8.size()));
}

// UTF-8 text as a JSON string, escaped as QJsonDocument escapes it.
void AppendJsonString(std::string& json, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  json += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\b':
        json += "\\b";
        break;
      case '\f':
        json += "\\f";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if ((unsigned char)c >= 0x20) {
          json += c;
        } else {
          json += "\\u00";
          json += kHex[(unsigned char)c >> 4];
          json += kHex[c & 0xf];
        }
    }
  }
  json += '"';
}

// The check's JSON as QJsonDocument writes it, indented, each object's keys in the order it
// gives them (sorted), but written as it goes: a large check builds no document of its
// problems.
class CheckJsonWriter {
 public:
  explicit CheckJsonWriter(const MapCheck& check) : check_(check), texts_(AppendShown) {}

  void Print() {
    json_ = "{\n";
    Number(1, "errors", check_.Count(Severity::Error));
    Number(1, "mapsChecked", check_.mapsChecked);
    Number(1, "mapsWithProblems", check_.MapsWithProblems());
    Key(1, "problems");
    json_ += "[\n";
    for (std::size_t i = 0; i < check_.problems.size(); ++i) {
      Problem(check_.problems[i]);
      json_ += i + 1 < check_.problems.size() ? ",\n" : "\n";
      if (json_.size() >= kFlushBytes) Flush();
    }
    json_ += "    ],\n";
    const QByteArray summary = CheckSummaryText(check_).toUtf8();
    String(1, "summary", std::string_view(summary.constData(), std::size_t(summary.size())));
    Key(1, "warnings");
    json_ += std::to_string(check_.Count(Severity::Warning));
    json_ += "\n}\n";
    Flush();
  }

 private:
  static constexpr std::size_t kFlushBytes = 64 * 1024;

  void Problem(const MapProblem& problem) {
    json_ += "        {\n";
    if (!problem.detail.empty())
      String(3, problem.line > 0 ? "detail" : "file", Shown(problem.detail));
    String(3, "kind", ProblemKindName(problem.kind));
    if (problem.line > 0) Number(3, "line", problem.line);
    String(3, "map", Shown(check_.MapName(problem)));
    text_.clear();
    texts_.Append(text_, problem);
    String(3, "problem", text_);
    Key(3, "severity");
    AppendJsonString(json_, problem.severity == Severity::Error ? "error" : "warning");
    json_ += "\n        }";
  }

  // The bytes as text, in storage that lasts until the next call.
  std::string_view Shown(std::string_view bytes) {
    shown_.clear();
    AppendShown(shown_, bytes);
    return shown_;
  }

  void Key(int depth, std::string_view key) {
    json_.append(std::size_t(4 * depth), ' ');
    AppendJsonString(json_, key);
    json_ += ": ";
  }
  // A member that is not the object's last.
  void String(int depth, std::string_view key, std::string_view text) {
    Key(depth, key);
    AppendJsonString(json_, text);
    json_ += ",\n";
  }
  void Number(int depth, std::string_view key, std::size_t value) {
    Key(depth, key);
    json_ += std::to_string(value);
    json_ += ",\n";
  }

  void Flush() {
    PrintBytes(json_);
    json_.clear();
  }

  const MapCheck& check_;
  const ProblemTextsInBytes texts_;
  std::string json_;
  std::string text_;
  std::string shown_;
};

// The words of a pack's plan, the same in every language, for scripts to read.
QString KindWord(const PlannedFile& file) {
  switch (file.kind) {
    case PlannedFile::Kind::New:
      return QStringLiteral("new");
    case PlannedFile::Kind::Shared:
      return QStringLiteral("shared");
    case PlannedFile::Kind::Conflict:
      return QStringLiteral("conflict");
  }
  return {};
}

QString ChoiceWord(ConflictChoice choice) {
  switch (choice) {
    case ConflictChoice::Undecided:
      return QStringLiteral("undecided");
    case ConflictChoice::TakePack:
      return QStringLiteral("take-pack");
    case ConflictChoice::KeepMine:
      return QStringLiteral("keep-mine");
  }
  return {};
}

QString ActionWord(PlannedRemoval::Action action) {
  switch (action) {
    case PlannedRemoval::Action::Remove:
      return QStringLiteral("remove");
    case PlannedRemoval::Action::PutBack:
      return QStringLiteral("put-back");
    case PlannedRemoval::Action::Keep:
      return QStringLiteral("keep-shared");
    case PlannedRemoval::Action::HandOver:
      return QStringLiteral("hand-over");
    case PlannedRemoval::Action::KeepChanged:
      return QStringLiteral("keep-changed");
    case PlannedRemoval::Action::KeepUsed:
      return QStringLiteral("keep-used");
    case PlannedRemoval::Action::Gone:
      return QStringLiteral("gone");
  }
  return {};
}

QString MapActionWord(PlannedMapRemoval::Action action) {
  switch (action) {
    case PlannedMapRemoval::Action::Remove:
      return QStringLiteral("remove");
    case PlannedMapRemoval::Action::KeepChanged:
      return QStringLiteral("keep-changed");
    case PlannedMapRemoval::Action::KeepUnknown:
      return QStringLiteral("keep-unknown");
    case PlannedMapRemoval::Action::HandOver:
      return QStringLiteral("hand-over");
    case PlannedMapRemoval::Action::Gone:
      return QStringLiteral("gone");
  }
  return {};
}

QString RoleWord(FileRole role) {
  switch (role) {
    case FileRole::New:
      return QStringLiteral("new");
    case FileRole::Replaced:
      return QStringLiteral("replaced");
    case FileRole::Shared:
      return QStringLiteral("shared");
  }
  return {};
}

std::string Bytes(const QString& text) {
  return text.toUtf8().toStdString();
}

// One line of tab-separated words, each escaped as names are.
void PrintWords(std::initializer_list<std::string> words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += '\t';
    AppendEscaped(line, word);
  }
  PrintLine(line);
}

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

QJsonObject InstallJson(const InstallPlan& plan) {
  QJsonArray maps;
  for (const PlannedMap& map : plan.maps) maps.append(TextFromBytes(map.name));
  QJsonArray files;
  for (const PlannedFile& planned : plan.files) {
    QJsonObject file{{"path", planned.path}, {"state", KindWord(planned)}};
    if (!planned.member.empty()) file.insert("member", QString::fromStdString(planned.member));
    if (planned.kind == PlannedFile::Kind::Conflict)
      file.insert("choice", ChoiceWord(planned.choice));
    files.append(file);
  }
  QJsonArray skipped;
  for (const SkippedMember& member : plan.skipped)
    skipped.append(QJsonObject{
        {"member", QString::fromStdString(member.member)},
        {"why", member.why == SkippedMember::Why::OutsideData ? "outside-data" : "rostrels-own"}});
  QJsonObject info = InfoJson(plan.info);
  info.insert("source", plan.source);
  return {{"pack", info},
          {"maps", maps},
          {"files", files},
          {"folders", QJsonArray::fromStringList(plan.folders)},
          {"skipped", skipped},
          {"update", plan.update ? QJsonValue(UninstallJson(*plan.update)) : QJsonValue()}};
}

// A dry run's plan with the map list's diff, as text: the bytes shown as the map list's are.
QJsonObject WithDiff(QJsonObject plan, const std::string& diff) {
  plan.insert("diff", TextFromBytes(diff));
  return plan;
}

void PrintUninstallPlan(const UninstallPlan& plan) {
  PrintWords({"uninstall", Bytes(plan.pack.info.name), Bytes(plan.pack.info.version)});
  for (const PlannedMapRemoval& map : plan.maps) {
    if (map.action == PlannedMapRemoval::Action::Remove) {
      PrintWords({"map-out", map.name});
      continue;
    }
    const std::string word = "map-" + Bytes(MapActionWord(map.action));
    if (!map.nowNamed.empty())
      PrintWords({word, map.name, map.nowNamed});
    else if (!map.heir.isEmpty())
      PrintWords({word, map.name, Bytes(map.heir)});
    else
      PrintWords({word, map.name});
  }
  for (const PlannedRemoval& removal : plan.files) {
    if (removal.heir.isEmpty())
      PrintWords({Bytes(ActionWord(removal.action)), Bytes(removal.file.path)});
    else
      PrintWords(
          {Bytes(ActionWord(removal.action)), Bytes(removal.file.path), Bytes(removal.heir)});
  }
}

void PrintInstallPlan(const InstallPlan& plan) {
  if (plan.update) PrintUninstallPlan(*plan.update);
  PrintWords({"install", Bytes(plan.info.name), Bytes(plan.info.version)});
  for (const PlannedMap& map : plan.maps) PrintWords({"map", map.name});
  for (const QString& folder : plan.folders) PrintWords({"folder", Bytes(folder)});
  for (const PlannedFile& file : plan.files) {
    if (file.kind == PlannedFile::Kind::Conflict)
      PrintWords({"conflict", Bytes(file.path), Bytes(ChoiceWord(file.choice))});
    else
      PrintWords({Bytes(KindWord(file)), Bytes(file.path)});
  }
  for (const SkippedMember& member : plan.skipped) PrintWords({"skipped", member.member});
}

// Output that could not be written, met before the command changed anything.
struct OutputLost {
  QString why;
};

// What a command prints before it changes anything is what it will do: a script reads it as
// the command's account, so a command whose account is lost stops with nothing done.
void RequireOutputWritten() {
  if (QString why = OutputFailure(); !why.isEmpty()) throw OutputLost{why};
}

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

ExitStatus InstallMapPack(const Request& request) {
  const PackSource pack = PackSource::Open(request.pack);
  if (!request.dryRun) {
    const auto document = OpenInstall(request, request.lockWait);
    InstallPack(*document, pack, ChoicesOf(request), request.lockWait, nullptr,
                [&](const InstallPlan& plan) {
                  request.json ? PrintJson(InstallJson(plan)) : PrintInstallPlan(plan);
                  RequireOutputWritten();
                });
    return kSuccess;
  }
  const auto document = OpenInstall(request);
  const InstallPlan plan = PlanPackInstall(*document, pack, ChoicesOf(request));
  const std::string diff = document->ChangeDiff([&](MapList& maps) { ChangeMapList(maps, plan); });
  if (request.json) {
    PrintJson(WithDiff(InstallJson(plan), diff));
  } else {
    PrintInstallPlan(plan);
    PrintBytes(diff);
  }
  if (plan.Conflicts(ConflictChoice::Undecided) > 0) {
    const auto first = std::find_if(plan.files.begin(), plan.files.end(), [](const PlannedFile& f) {
      return f.kind == PlannedFile::Kind::Conflict && f.choice == ConflictChoice::Undecided;
    });
    PrintFailure(
        FailureText(Error(Failure::PackConflicts,
                          {plan.info.name, NumberValue(plan.Conflicts(ConflictChoice::Undecided)),
                           PathValue(document->Folders().GameDir + first->path)}),
                    kEscapedValues));
    return kRefused;
  }
  return kSuccess;
}

void UninstallMapPack(const Request& request) {
  if (request.dryRun) {
    const auto document = OpenInstall(request);
    const UninstallPlan plan = PlanPackUninstall(*document, request.pack);
    const std::string diff =
        document->ChangeDiff([&](MapList& maps) { ChangeMapList(maps, plan); });
    if (request.json) return PrintJson(WithDiff(UninstallJson(plan), diff));
    PrintUninstallPlan(plan);
    return PrintBytes(diff);
  }
  const auto document = OpenInstall(request, request.lockWait);
  UninstallPack(*document, request.pack, request.lockWait, [&](const UninstallPlan& plan) {
    request.json ? PrintJson(UninstallJson(plan)) : PrintUninstallPlan(plan);
    RequireOutputWritten();
  });
}

void ListPacks(const Request& request) {
  const PackRecord record = InstalledPacks(*OpenInstall(request));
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
            {"path", file.path}, {"role", RoleWord(file.role)}, {"size", double(file.size)}});
      json.insert("files", files);
      json.insert("keptByUser", QJsonArray::fromStringList(pack.keptByUser));
      packs.append(json);
    }
    return PrintJson({{"packs", packs}});
  }
  for (const InstalledPack& pack : record.packs) {
    PrintWords({"pack", Bytes(pack.info.name), Bytes(pack.info.version), Bytes(pack.installed),
                Bytes(pack.source)});
    for (const std::string& map : pack.maps) PrintWords({"map", map});
    for (const PackFileRecord& file : pack.files)
      PrintWords({Bytes(RoleWord(file.role)), Bytes(file.path)});
    for (const QString& kept : pack.keptByUser) PrintWords({"kept-yours", Bytes(kept)});
  }
}

// The pack's files are listed once it is in place: a listing lost then leaves it written, and
// the program's end says so.
void ExportMapPack(const Request& request) {
  const auto document = OpenInstall(request);
  const ExportPlan plan = ExportMaps(*document, request.maps, request.output, {},
                                     request.allowMissing, request.replaceOutput);
  for (const ExportPlan::File& file : plan.files) PrintWords({"file", file.member});
  for (const ExportPlan::Missing& missing : plan.missing)
    PrintWords({"missing", missing.map, Bytes(missing.file)});
}

ExitStatus CheckInstall(const Request& request) {
  const MapCheck check = OpenInstall(request)->CheckMaps();
  if (request.json)
    CheckJsonWriter(check).Print();
  else
    PrintCheckLines(check);
  if (check.Count(Severity::Error) > 0) return kRefused;
  return check.problems.empty() ? kSuccess : kOnlyWarnings;
}

// Runs the command; only check has more to say than success.
ExitStatus Dispatch(const Request& request) {
  switch (request.command) {
    case Command::List:
      ListMaps(request);
      break;
    case Command::Show:
      ShowMap(request);
      break;
    case Command::Add:
      AddMap(request);
      break;
    case Command::Set:
      SetFields(request);
      break;
    case Command::Delete:
      DeleteMaps(request);
      break;
    case Command::Duplicate:
      DuplicateMap(request);
      break;
    case Command::Rename:
      RenameMap(request);
      break;
    case Command::Move:
      MoveMap(request);
      break;
    case Command::Restore:
      RestoreMapList(request);
      break;
    case Command::Check:
      return CheckInstall(request);
    case Command::Install:
      return InstallMapPack(request);
    case Command::Uninstall:
      UninstallMapPack(request);
      break;
    case Command::Packs:
      ListPacks(request);
      break;
    case Command::Export:
      ExportMapPack(request);
      break;
  }
  return kSuccess;
}

}  // namespace

bool ChangesFiles(const Request& request) {
  switch (request.command) {
    case Command::List:
    case Command::Show:
    case Command::Check:
    case Command::Packs:
      return false;
    default:
      return !request.dryRun;
  }
}

ExitStatus RunRequest(const Request& request) {
  try {
    return Dispatch(request);
  } catch (const std::bad_alloc&) {
    PrintFailure(FailureText(Error(Failure::NoMemoryForCommand)));
    return kRefused;
  } catch (const Error& failure) {
    QString message = FailureText(failure, kEscapedValues);
    // The way past the refusal is this program's own option.
    if (failure.Kind() == Failure::FileReadOnly)
      message += QStringLiteral(" (--replace-read-only saves over it)");
    if (failure.Kind() == Failure::PackOutputExists)
      message += QStringLiteral(" (--replace-output writes over it)");
    PrintFailure(message);
    return failure.Kind() == Failure::PackUnfinished ? kDoneUnfinished : kRefused;
  } catch (const OutputLost& lost) {
    PrintFailure(QStringLiteral("Cannot write the output: %1; nothing was changed").arg(lost.why));
    return kRefused;
  } catch (const std::exception& failure) {
    PrintFailure(EscapedBytes(failure.what()));
    return kRefused;
  }
}

}  // namespace rostrel::cli
