#include "cli/commands.h"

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
#include "document/maplist.h"
#include "document/text/textbytes.h"
#include "localisation/failuretexts.h"
#include "localisation/problemtexts.h"

namespace rostrel::cli {
namespace {

// What a failure or a problem names from the map list or from outside, escaped as names are.
constexpr ValueForm kEscapedValues{EscapedBytes, EscapedText};

// A command that will save holds the install's lock from before it reads the map list.
std::unique_ptr<GameDocument> OpenInstall(
    const QString& executable, std::optional<std::chrono::milliseconds> lockWait = std::nullopt) {
  OpenedInstall opened = OpenGameFolder(executable, lockWait);
  if (!opened.document) {
    throw Error(Failure::NotInInstall, {PathValue(executable), PathValue(opened.missingPart),
                                        InstallPartProblem(opened.missingPart)});
  }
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
  const auto document = OpenInstall(request.executable);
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
  ListedMap map{OpenInstall(request.executable, lockWait), request.map};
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

// The map file of a new or changed map gets its databank file, as in the editor.
void AddMap(const Request& request) {
  const auto document = OpenInstall(request.executable, request.lockWait);
  MapRecord record = StarterRecord(request.map);
  ApplyFieldValues(record, request.fields);
  document->AddMap(request.map, record, GameDocument::AndSave::Yes);
}

void SetFields(const Request& request) {
  const auto [document, name] = OpenListedMap(request, request.lockWait);
  MapRecord record = document->ReadRecord(name);
  ApplyFieldValues(record, request.fields);
  document->StoreRecord(name, record, GameDocument::AndSave::Yes);
}

void DeleteMap(const Request& request) {
  const auto [document, name] = OpenListedMap(request, request.lockWait);
  document->DeleteMap(name, GameDocument::AndSave::Yes);
}

void RestoreMapList(const Request& request) {
  OpenInstall(request.executable, request.lockWait)
      ->Restore(request.original ? Backup::Original : Backup::Previous);
}

// One line a problem, the map's name as list prints it, then the summary.
void PrintCheckLines(const MapCheck& check) {
  for (const MapProblem& problem : check.problems) {
    const QString texts =
        u'\t' + SeverityText(problem.severity) + u'\t' + ProblemText(problem, kEscapedValues);
    PrintEscapedLine({}, problem.map, texts.toStdString());
  }
  PrintText(CheckSummaryText(check) + u'\n');
}

QJsonObject ProblemJson(const MapProblem& problem) {
  QJsonObject object{
      {QStringLiteral("map"), TextFromBytes(problem.map)},
      {QStringLiteral("severity"),
       problem.severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning")},
      {QStringLiteral("kind"), TextFromBytes(ProblemKindName(problem.kind))},
      {QStringLiteral("problem"), ProblemText(problem)},
  };
  if (problem.line > 0) object.insert(QStringLiteral("line"), qint64(problem.line));
  if (!problem.detail.empty())
    object.insert(problem.line > 0 ? QStringLiteral("detail") : QStringLiteral("file"),
                  TextFromBytes(problem.detail));
  return object;
}

void PrintCheckJson(const MapCheck& check) {
  QJsonArray problems;
  for (const MapProblem& problem : check.problems) problems.append(ProblemJson(problem));
  const QJsonObject document{
      {QStringLiteral("mapsChecked"), qint64(check.mapsChecked)},
      {QStringLiteral("mapsWithProblems"), qint64(check.MapsWithProblems())},
      {QStringLiteral("errors"), qint64(check.Count(Severity::Error))},
      {QStringLiteral("warnings"), qint64(check.Count(Severity::Warning))},
      {QStringLiteral("summary"), CheckSummaryText(check)},
      {QStringLiteral("problems"), problems},
  };
  PrintText(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
}

ExitStatus CheckInstall(const Request& request) {
  const MapCheck check = OpenInstall(request.executable)->CheckMaps();
  if (request.json)
    PrintCheckJson(check);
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
      DeleteMap(request);
      break;
    case Command::Restore:
      RestoreMapList(request);
      break;
    case Command::Check:
      return CheckInstall(request);
  }
  return kSuccess;
}

}  // namespace

ExitStatus RunRequest(const Request& request) {
  try {
    return Dispatch(request);
  } catch (const std::bad_alloc&) {
    PrintFailure(FailureText(Error(Failure::NoMemoryForCommand)));
    return kRefused;
  } catch (const Error& failure) {
    PrintFailure(FailureText(failure, kEscapedValues));
    return kRefused;
  } catch (const std::exception& failure) {
    PrintFailure(EscapedBytes(failure.what()));
    return kRefused;
  }
}

}  // namespace rostrel::cli
