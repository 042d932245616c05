// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a language file: the bytes of the input are the file.

#include <cstddef>
#include <cstdint>

#include "check.h"
#include "fuzzscript.h"
#include "localisation/languagefile.h"
#include "localisation/texttable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rostrel;
  TextTable table;
  const std::vector<QString> keys = table.Keys();
  ApplyLanguageText(table, fuzz::AsText(data, size));
  // A file translates texts; it never adds or removes a key.
  if (table.Keys() != keys) fuzz::Broken("a language file changed the table's keys");
  for (const QString& key : keys) table.GetLangText(key);
  return 0;
}
