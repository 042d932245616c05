// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing records and adding and deleting maps on a fuzzed map list file. The
// input is the file up to its first NUL (so the fuzzed file holds none), then a script of
// operations: a kind byte, a name (a listed map chosen by a byte below 0x80, else a text of
// the script) and, for a write, twelve field texts. Each operation must leave the other maps'
// entries as they stood, and a failed one the whole file. Then every edit is undone, last
// first, each giving back the file as it was before it, and redone, each giving back the file
// as it was after it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "document/entries/addmap.h"
#include "document/gamedocument.h"
#include "document/text/textbytes.h"
#include "entrysnapshot.h"
#include "fuzzscript.h"

namespace {

using namespace rostrel;

constexpr std::size_t kMaxOperations = 32;

std::vector<std::string> ListedNames(const GameDocument& document) {
  std::vector<std::string> names;
  try {
    document.ListMapNames([&](std::string_view name) { names.emplace_back(name); });
  } catch (const Error&) {
    // The names before the failure are still the index as far as it goes.
  }
  return names;
}

std::string TakeName(fuzz::FuzzScript& script, const std::vector<std::string>& listed) {
  const std::uint8_t choice = script.Byte();
  if (choice < 0x80 && !listed.empty()) return listed[choice % listed.size()];
  return std::string(script.Text());
}

// The edits made, each with the file as it stood after it; the first holds the file as loaded.
struct History {
  std::vector<DocumentEdit> edits;
  std::vector<std::string> states;

  void Keep(DocumentEdit edit, const GameDocument& document) {
    if (edit.Empty()) return;
    edits.push_back(std::move(edit));
    states.push_back(document.Maps().ToBytes());
  }
  void UndoAndRedo(GameDocument& document) const {
    for (std::size_t i = edits.size(); i-- > 0;) {
      document.Undo(edits[i]);
      if (document.Maps().ToBytes() != states[i]) fuzz::Broken("an undo gives back another file");
    }
    for (std::size_t i = 0; i < edits.size(); ++i) {
      document.Redo(edits[i]);
      if (document.Maps().ToBytes() != states[i + 1]) fuzz::Broken("a redo gives another file");
    }
  }
};

// Texts are escaped as the editor stores them, so a written record must read back exactly.
void WriteAndReadBack(GameDocument& document, const std::string& name, fuzz::FuzzScript& script,
                      History& history) {
  MapRecord record;
  for (std::string& field : record.texts) field = EscapeXmlText(script.Text());
  history.Keep(document.StoreRecord(name, record), document);
  // The write found the whole record, so a read that fails now means the write broke it.
  try {
    if (document.ReadRecord(name) != record) fuzz::Broken("a written record reads back otherwise");
  } catch (const Error&) {
    fuzz::Broken("a written record no longer reads");
  }
}

void AddIfNew(GameDocument& document, const std::string& name, History& history) {
  if (document.CheckNewMapName(name) == NameCheck::Accepted)
    history.Keep(document.AddMap(name), document);
}

void RunScriptedOperation(GameDocument& document, std::uint8_t kind, const std::string& name,
                          fuzz::FuzzScript& script, History& history) {
  switch (kind) {
    case 0:
      document.ReadRecord(name);
      break;
    case 1:
      WriteAndReadBack(document, name, script, history);
      break;
    case 2:
      AddIfNew(document, name, history);
      break;
    case 3:
      history.Keep(document.DeleteMap(name), document);
      break;
  }
}

void RunOperation(GameDocument& document, fuzz::FuzzScript& script, History& history) {
  const std::vector<std::string> listed = ListedNames(document);
  const std::uint8_t kind = script.Byte() % 4;
  const std::string name = TakeName(script, listed);
  const test::Target target = kind == 2 ? test::Target::New : test::Target::Existing;
  try {
    test::RunOnOneMap(
        document, listed, name, target,
        [&] { RunScriptedOperation(document, kind, name, script, history); },
        [](const std::string& what) { fuzz::Broken(what.c_str()); });
  } catch (const Error&) {
    // A scan that finds nothing stops the operation, as it stops the editor's command.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  const std::size_t nul = input.find('\0');
  GameDocument document({}, MapList::FromBytes(input.substr(0, nul)));
  fuzz::FuzzScript script(nul == std::string_view::npos ? std::string_view()
                                                        : input.substr(nul + 1));
  History history{{}, {document.Maps().ToBytes()}};
  for (std::size_t i = 0; i < kMaxOperations && !script.Done(); ++i)
    RunOperation(document, script, history);
  fuzz::CheckSavedLinesReadBack(document.Maps());
  history.UndoAndRedo(document);
  return 0;
}
