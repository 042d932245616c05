// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/entries/movemap.h"

#include <string>
#include <vector>

#include "document/entries/mapentry.h"
#include "document/mapformat.h"
#include "document/text/linevalues.h"
#include "document/text/textbytes.h"

namespace rostrel {

namespace {

using namespace format;

// A name is copied: the index hands on views that last only while it looks at their line.
struct Listed {
  std::size_t line;
  std::string name;
};

// Whether the line is one reference and nothing else, outside any comment.
bool HoldsOneReferenceAlone(const MapList& maps, std::size_t index) {
  const std::string_view line = maps.Line(index);
  if (maps.LiveLine(index).size() != line.size() || maps.StateAt(index) != TextState::Markup ||
      maps.StateAfterLine(index) != TextState::Markup)
    return false;
  const auto reference = ListedReferenceOn(line);
  return reference && reference->closes && IsBlankText(line.substr(0, reference->start)) &&
         IsBlankText(line.substr(reference->end));
}

}  // namespace

void MoveMapReference(MapList& maps, std::string_view name, std::size_t position) {
  std::vector<Listed> listed;
  VisitMapIndex(maps, [&](std::size_t line, std::string_view each) {
    listed.push_back({line, std::string(each)});
  });
  std::size_t from = listed.size();
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (listed[i].name != name) continue;
    if (from != listed.size()) throw Error(Failure::MoveListedTwice, {QuotedBytesValue(name)});
    from = i;
  }
  if (from == listed.size())
    throw Error(Failure::EntryLineNotFound, {QuotedBytesValue(kReference), QuotedBytesValue(name)});
  if (position < 1 || position > listed.size())
    throw Error(Failure::MoveOutOfRange,
                {QuotedBytesValue(name), NumberValue(position), NumberValue(listed.size())});
  const std::size_t to = position - 1;
  if (to == from) return;
  const std::size_t line = listed[from].line;
  const std::size_t next = listed[to].line;
  for (std::size_t index : {line, next})
    if (!HoldsOneReferenceAlone(maps, index))
      throw Error(Failure::MoveReferenceShared, {QuotedBytesValue(name), NumberValue(index + 1)});
  std::string moved(maps.Line(line));
  // The later line changes first, so the index of the earlier one still holds.
  if (to < from) {
    maps.Erase(line, 1);
    maps.Insert(next, {std::move(moved)});
  } else {
    maps.Insert(next + 1, {std::move(moved)});
    maps.Erase(line, 1);
  }
}

}  // namespace rostrel
