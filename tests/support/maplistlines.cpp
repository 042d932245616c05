// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/maplistlines.h"

#include "document/entries/addmap.h"
#include "document/entries/fields.h"

namespace rostrel::test {

std::vector<std::string> LinesOf(const MapList& list) {
  // Takes every line, from the first through Count, without its line break.
  return list.Lines(0, list.Count());
}

MapList ListOf(const std::vector<std::string>& lines) {
  std::string bytes;
  // Every line gets "\n", the last one included: {"a","b"} becomes "a\nb\n".
  for (const std::string& line : lines) bytes += line + "\n";
  return MapList::FromBytes(bytes);
}

// The values come from the name: "M1" gives the record name "M1 by hand", the image "M1.tga" and
// the map file "M1". Every other field is fixed.
std::string HandMadeEntry(const std::string& name) {
  MapRecord record;
  record[Field::Name] = name + " by hand";
  record[Field::Briefing] = "FETXT.Brief";
  record[Field::Image] = name + ".tga";
  record[Field::Scripts] = "stdvs";
  record[Field::MapFile] = name;
  record[Field::Objectives] = "M.Obj";
  record[Field::Number] = "9";
  record[Field::Type] = "0";
  record[Field::Lock] = "0";
  record[Field::ThemeType] = "2";
  record[Field::PreviewType] = "0";
  record[Field::BonusTime] = "600";
  std::string bytes;
  // Each line is joined with CR LF, unlike ListOf, which joins its lines with LF only.
  for (const std::string& line : NewEntryLines(name, record)) bytes += line + "\r\n";
  return bytes;
}

}  // namespace rostrel::test
