// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/maplistlines.h"

namespace rostrel::test {

std::vector<std::string> LinesOf(const MapList& list) {
  return list.Lines(0, list.Count());
}

MapList ListOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return MapList::FromBytes(bytes);
}

}  // namespace rostrel::test
