// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/mapcommands.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include "cli/commandsupport.h"
#include "cli/escapes.h"
#include "cli/output.h"
#include "document/entries/addmap.h"
#include "document/entries/maprecord.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"

namespace rostrel::cli {
namespace {

// Given values are what the editor would show; a field not given, or given as it already
// shows, keeps its bytes as they stand in the file. A changed field takes the bytes given, so
// that a byte that is no UTF-8 stays that byte.
void ApplyFieldValues(MapRecord& record, const std::vector<FieldValue>& fields) {
  for (const FieldValue& given : fields) {
    std::string& raw = record[given.field];
    if (TextFromBytes(given.value) != FieldForDisplay(raw)) raw = EscapeXmlText(given.value);
  }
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

void PrintDryRun(const Request& request, const GameDocument& document) {
  if (request.dryRun) PrintBytes(document.SaveDiff());
}

// The rename's account for scripts: the names and the record id kept, if one was.
QJsonObject RenameJson(const Request& request, const RenameEdit& renamed) {
  return {{"map", TextFromBytes(request.map)},
          {"newName", TextFromBytes(request.newName)},
          {"keptRecordId",
           renamed.keptRecordId ? QJsonValue(TextFromBytes(*renamed.keptRecordId)) : QJsonValue()}};
}

}  // namespace

ExitStatus ListMaps(const Request& request) {
  const auto document = OpenInstall(request);
  if (!request.json) {
    document->ListMapNames([](std::string_view name) { PrintEscapedLine({}, name); });
    return kSuccess;
  }
  QJsonArray names;
  document->ListMapNames([&](std::string_view name) { names.append(TextFromBytes(name)); });
  PrintJson({{QStringLiteral("maps"), names}});
  return kSuccess;
}

ExitStatus ShowMap(const Request& request) {
  const auto [document, name] = OpenListedMap(request);
  const MapRecord record = document->ReadRecord(name);
  if (request.json) {
    PrintJson(RecordJson(name, record));
    return kSuccess;
  }
  for (Field field : kFields) {
    const QByteArray shown = FieldForDisplay(record[field]).toUtf8();
    PrintEscapedLine(std::string(ElementOf(field)) + "=",
                     std::string_view(shown.constData(), shown.size()));
  }
  return kSuccess;
}

// The map file of a new or changed map gets its databank file, as in the editor.
ExitStatus AddMap(const Request& request) {
  const auto document = OpenInstall(request, LockWaitOf(request));
  MapRecord record = StarterRecord(request.map);
  ApplyFieldValues(record, request.fields);
  document->AddMap(request.map, record, SaveOf(request));
  PrintDryRun(request, *document);
  return kSuccess;
}

ExitStatus SetFields(const Request& request) {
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
  return kSuccess;
}

ExitStatus DeleteMaps(const Request& request) {
  const auto document = OpenInstall(request, LockWaitOf(request));
  for (const std::string& name : request.maps) RequireListedMap(*document, name);
  document->DeleteMaps(request.maps, SaveOf(request));
  PrintDryRun(request, *document);
  return kSuccess;
}

ExitStatus RestoreMapList(const Request& request) {
  const Backup which = request.original ? Backup::Original : Backup::Previous;
  const auto document = OpenInstall(request, LockWaitOf(request));
  if (request.dryRun)
    PrintBytes(document->RestoreDiff(which));
  else
    document->Restore(which);
  return kSuccess;
}

ExitStatus DuplicateMap(const Request& request) {
  const auto [document, name] = OpenListedMap(request, LockWaitOf(request));
  document->DuplicateMap(name, request.newName, SaveOf(request));
  PrintDryRun(request, *document);
  return kSuccess;
}

// A record whose id does not follow the map's name keeps it; the user is told so on standard
// error, which leaves standard output to the diff or the JSON.
ExitStatus RenameMap(const Request& request) {
  const auto [document, name] = OpenListedMap(request, LockWaitOf(request));
  const RenameEdit renamed = document->RenameMap(name, request.newName, SaveOf(request));
  if (request.json) {
    const QJsonObject account = RenameJson(request, renamed);
    PrintJson(request.dryRun ? WithDiff(account, document->SaveDiff()) : account);
  } else {
    PrintDryRun(request, *document);
  }
  if (renamed.keptRecordId)
    PrintFailure(GetLangText(u"[Rename record kept]")
                     .arg(EscapedBytes(request.newName), EscapedBytes(*renamed.keptRecordId)));
  return kSuccess;
}

ExitStatus MoveMap(const Request& request) {
  const auto [document, name] = OpenListedMap(request, LockWaitOf(request));
  document->MoveMap(name, request.position, SaveOf(request));
  PrintDryRun(request, *document);
  return kSuccess;
}

}  // namespace rostrel::cli
