// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packcontents.h"

#include <set>
#include <tuple>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/entries/addmap.h"
#include "document/entries/mapentry.h"
#include "document/entries/maprecord.h"
#include "document/error.h"
#include "document/install/filestamp.h"
#include "document/install/layout.h"
#include "document/mapformat.h"
#include "document/packs/packnames.h"
#include "document/packs/packsource.h"
#include "document/text/linevalues.h"
#include "document/text/namefolding.h"
#include "document/text/textbytes.h"

namespace rostrel {

QString MemberPathText(std::string_view path) {
  return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

const PackMember* PackMapListMember(const PackSource& pack) {
  return pack.Find(QString(layout::kMapList).toStdString());
}

// The pack's own description, or its fallback name alone.
PackInfo ReadPackInfo(const PackSource& pack) {
  PackInfo info;
  if (const PackMember* member = pack.Find(kPackInfoMember)) {
    const std::string bytes = pack.ReadWhole(*member);
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), qsizetype(bytes.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
      throw Error(Failure::PackInfoUnreadable,
                  {PathValue(pack.Path()), error.error != QJsonParseError::NoError
                                               ? error.errorString()
                                               : QStringLiteral("it holds no object")});
    const QJsonObject root = document.object();
    for (const auto& [key, text] : {std::pair{"name", &info.name},
                                    {"version", &info.version},
                                    {"author", &info.author},
                                    {"description", &info.description}}) {
      const QJsonValue value = root.value(QLatin1String(key));
      if (!value.isUndefined() && !value.isString())
        throw Error(Failure::PackInfoUnreadable,
                    {PathValue(pack.Path()), QStringLiteral("\"%1\" is no text").arg(key)});
      *text = value.toString().trimmed();
    }
  }
  if (info.name.isEmpty()) info.name = pack.FallbackName();
  return info;
}

// Which of the pack's files the install leaves out: everything outside data/, and the files
// Rostrel keeps beside the map list, which no pack may write.
std::optional<SkippedMember::Why> SkipReason(const QString& path) {
  if (!StartsFolded(path, layout::kData)) return SkippedMember::Why::OutsideData;
  if (IsRostrelsOwnPath(path)) return SkippedMember::Why::RostrelsOwn;
  return std::nullopt;
}

namespace {

std::string BaseName(const QString& path) {
  return QFileInfo(path).completeBaseName().toStdString();
}

// Refuses a pack whose map index lists a map twice, letter case aside.
void RequireEachNameOnce(const PackSource& pack, const std::vector<std::string>& names) {
  FoldedKeys keys;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    std::string key;
    keys.AppendKey(key, name);
    if (!seen.insert(std::move(key)).second)
      throw Error(Failure::PackMapListedTwice, {PathValue(pack.Path()), QuotedBytesValue(name)});
  }
}

// Refuses a map's entry whose lines, going into the install's map list as they stand, would
// reach beyond it: a block that opens or ends inside a comment would take the install's lines
// with it, markup beyond the blocks' own elements would end them early or open others, and a
// character no map list may hold would make the whole file unreadable.
void RequireEntryOfItsOwn(const PackSource& pack, const MapList& list, const std::string& name,
                          const MapEntryLocation& at) {
  for (std::size_t line : {at.containerHeader, at.recordHeader})
    if (list.StateAt(line) != TextState::Markup)
      throw Error(Failure::EntryOpensComment, {QuotedBytesValue(name)});
  for (std::size_t line : {at.containerFooter, at.recordFooter})
    if (list.StateAfterLine(line) != TextState::Markup)
      throw Error(Failure::EntryOpensComment, {QuotedBytesValue(name)});
  for (const auto& [header, footer, block] :
       {std::tuple{at.containerHeader, at.containerFooter, format::kContainer},
        std::tuple{at.recordHeader, at.recordFooter, format::kRecord}}) {
    for (std::size_t line = header; line <= footer; ++line)
      if (const auto character = UnstorableCharacter(list.Line(line)))
        throw Error(Failure::PackEntryCharacterUnfit,
                    {PathValue(pack.Path()), QuotedBytesValue(name), CodePointText(*character),
                     NumberValue(line + 1)});
    if (const auto line = LineBeyondBlock(list, header, footer, block))
      throw Error(Failure::PackEntryBeyondItself,
                  {PathValue(pack.Path()), QuotedBytesValue(name), NumberValue(*line + 1)});
  }
}

// The maps of a pack's own map list, each with its blocks' lines as the pack holds them.
std::vector<PlannedMap> MapsOfMapList(const PackSource& pack, const PackMember& member,
                                      std::vector<std::string>& detailsIds,
                                      std::vector<std::string>& mapFiles) {
  const std::string bytes = pack.ReadWhole(member);
  const MapList list = MapList::FromBytes(bytes);
  std::vector<std::string> names;
  try {
    VisitIndexReferences(list, [&](std::size_t index, const ListedReference& listed) {
      names.push_back(NameOfReference(list, index, listed));
    });
  } catch (Error& failure) {
    if (failure.Kind() == Failure::MapIndexUnclosed)
      failure.Add(PathValue(pack.Path() + u'/' + layout::kMapList));
    throw;
  }
  RequireEachNameOnce(pack, names);
  std::vector<PlannedMap> maps;
  for (const std::string& name : names) {
    const MapEntryLocation at = LocateMapEntry(list, name);
    RequireEntryOfItsOwn(pack, list, name, at);
    PlannedMap map{name, {}, {}};
    for (std::size_t line = at.containerHeader; line <= at.containerFooter; ++line)
      map.lines.emplace_back(list.Line(line));
    for (std::size_t line = at.recordHeader; line <= at.recordFooter; ++line)
      map.lines.emplace_back(list.Line(line));
    detailsIds.push_back(at.detailsId);
    mapFiles.push_back(MapFileName(ReadMapRecord(list, name)));
    maps.push_back(std::move(map));
  }
  return maps;
}

// A pack without a map list of its own: a new map for each map file, with Add's starter
// values, its map file and an image of the same name when the pack has one.
std::vector<PlannedMap> MapsOfMapFiles(const PackSource& pack, std::vector<std::string>& detailsIds,
                                       std::vector<std::string>& mapFiles) {
  std::vector<PlannedMap> maps;
  for (const PackMember& member : pack.Members()) {
    const QString path = MemberPathText(member.path);
    if (!StartsFolded(path, layout::kMaps) ||
        !path.endsWith(layout::kMapFileExtension, Qt::CaseInsensitive))
      continue;
    const std::string name = BaseName(path);
    MapRecord record = StarterRecord(name);
    record[Field::MapFile] = EscapeXmlText(name);
    for (const PackMember& image : pack.Members()) {
      const QString imagePath = MemberPathText(image.path);
      if (StartsFolded(imagePath, layout::kLevels) &&
          SameFileName(MemberPathText(BaseName(imagePath)), MemberPathText(name)))
        record[Field::Image] = EscapeXmlText(QFileInfo(imagePath).fileName().toStdString());
    }
    detailsIds.push_back(NewDetailsId(name));
    mapFiles.push_back(name);
    maps.push_back({name, NewEntryLines(name, record), {}});
  }
  return maps;
}

}  // namespace

// The maps a pack adds: those of its own map list, or one for each map file without one.
std::vector<PlannedMap> MapsOfPack(const PackSource& pack, std::vector<std::string>& detailsIds,
                                   std::vector<std::string>& mapFiles) {
  const PackMember* mapList = PackMapListMember(pack);
  return mapList ? MapsOfMapList(pack, *mapList, detailsIds, mapFiles)
                 : MapsOfMapFiles(pack, detailsIds, mapFiles);
}

std::uint64_t HashOfMembers(const PackSource& pack) {
  ContentHasher hasher;
  for (const PackMember& member : pack.Members()) {
    hasher.Add(member.path);
    const std::uint64_t numbers[] = {member.size, member.hash};
    hasher.Add(std::string_view(reinterpret_cast<const char*>(numbers), sizeof numbers));
  }
  return hasher.Value();
}

// An entry's hashes as the record keeps them, each line without its line break: of all its
// lines and of its record's fields alone.
PackMapRecord EntryAt(const MapList& maps, const std::string& name, const MapEntryLocation& at) {
  ContentHasher all, fields;
  const auto add = [](ContentHasher& hasher, std::string_view line) {
    hasher.Add(line);
    hasher.Add("\n");
  };
  for (std::size_t line = at.containerHeader; line <= at.containerFooter; ++line)
    add(all, maps.Line(line));
  for (std::size_t line = at.recordHeader; line <= at.recordFooter; ++line) {
    add(all, maps.Line(line));
    if (line != at.recordHeader && line != at.recordFooter) add(fields, maps.Line(line));
  }
  return {name, at.detailsId, all.Value(), fields.Value()};
}

PackMapRecord EntryNow(const MapList& maps, const std::string& name) {
  return EntryAt(maps, name, LocateMapEntry(maps, name));
}

// The listed map, none of those named, whose record holds entry's fields: the pack's map under
// a name the user gave it.
std::optional<std::string> RenamedTo(const MapList& maps, const PackMapRecord& entry,
                                     const std::set<std::string>& named) {
  if (entry.fieldsHash == ContentHasher().Value()) return std::nullopt;  // no field to know it by
  const EntryIndex index(maps, EntryIndex::Headers);
  std::optional<std::string> found;
  VisitMapIndex(maps, [&](std::size_t, std::string_view listed) {
    const std::string name(listed);
    if (found || named.contains(name)) return;
    try {
      if (EntryAt(maps, name, LocateMapEntry(maps, name, index.Finder())).fieldsHash ==
          entry.fieldsHash)
        found = name;
    } catch (const Error&) {
      // An entry that cannot be read whole is no pack's map.
    }
  });
  return found;
}

// A minimal map list holding the given entries, as a pack carries its maps.
std::string PackMapListBytes(const std::vector<std::string>& names,
                             const std::vector<std::string>& entryLines) {
  using namespace format;
  const auto named = [](std::string_view marker, std::string_view value, std::string_view end) {
    return std::string(marker) + ' ' + std::string(NamingAttribute(marker)) + "='" +
           std::string(value) + '\'' + std::string(end);
  };
  std::vector<std::string> lines = {std::string(kDeclaration), std::string(kArchiveHeader),
                                    "  " + std::string(kObjectsHeader),
                                    "    " + named(kMapIndexHeader, kDataBankId, ">")};
  for (const std::string& name : names) lines.push_back(ReferenceLine(name));
  lines.push_back("    " + std::string(kMapIndexFooter));
  lines.insert(lines.end(), entryLines.begin(), entryLines.end());
  lines.push_back("  " + std::string(kObjectsFooter));
  lines.push_back(std::string(kArchiveFooter));
  std::string bytes;
  for (const std::string& line : lines) (bytes += line) += "\r\n";
  return bytes;
}

// The entries a pack's install wrote, read again from the pack it came from while that still
// holds the very members installed: the record of an earlier version keeps none, and without
// them no map of the pack could be told from one the user made or changed since.
std::vector<PackMapRecord> EntriesFromSource(const InstalledPack& pack) {
  // Only a file or a folder is read: a FIFO named there would never answer.
  const QFileInfo source(pack.source);
  if (!source.isFile() && !source.isDir()) return {};
  try {
    const PackSource opened = PackSource::Open(pack.source);
    if (HashOfMembers(opened) != pack.sourceHash) return {};
    std::vector<std::string> detailsIds;
    std::vector<std::string> mapFiles;
    std::vector<PackMapRecord> entries;
    for (const PlannedMap& map : MapsOfPack(opened, detailsIds, mapFiles))
      entries.push_back(
          EntryNow(MapList::FromBytes(PackMapListBytes({map.name}, map.lines)), map.name));
    return entries;
  } catch (const Error&) {
    // A pack that cannot be read now tells nothing: its maps stay, as unknown.
    return {};
  }
}

}  // namespace rostrel
