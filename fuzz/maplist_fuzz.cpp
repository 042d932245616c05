// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and indexing a map list file: the bytes of the input are the file.

#include <cstddef>
#include <cstdint>

#include "check.h"
#include "document/gamedocument.h"
#include "fuzzscript.h"

namespace {

// Reading every record of a large fuzzed index would make one input quadratic.
constexpr std::size_t kRecordsRead = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rostrel;
  MapList list = MapList::FromBytes(fuzz::AsText(data, size));
  fuzz::CheckSavedLinesReadBack(list);
  const GameDocument document({}, std::move(list));
  try {
    const std::vector<std::string> names = document.MapNames();
    for (std::size_t i = 0; i < names.size() && i < kRecordsRead; ++i) {
      try {
        document.ReadRecord(names[i]);
      } catch (const Error&) {
        // A map whose entry is broken cannot be read; the others still can.
      }
    }
  } catch (const Error&) {
    // A file without a complete map index lists no maps.
  }
  return 0;
}
