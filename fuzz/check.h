// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/maplist.h"

namespace rostrel::fuzz {

// A broken invariant is a crash the fuzzer keeps, with the reason on stderr.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline std::vector<std::string> AllLines(const MapList& list) {
  return list.Lines(0, list.Count());
}

// Saving a document and loading the bytes again must give back exactly its lines.
inline void CheckSavedLinesReadBack(const MapList& list) {
  if (AllLines(MapList::FromBytes(list.ToBytes())) != AllLines(list))
    Broken("saved lines do not read back as they were");
}

}  // namespace rostrel::fuzz
