// SPDX-License-Identifier: GPL-3.0-or-later
// The line document against a plain list of strings: loading, inserting, erasing and both
// scans must give the same lines and indexes however the text falls into chunks. The input's
// first byte sets the chunk size (small, so that edits and scans cross chunks), the file
// follows up to its first NUL, then a script of operations: a kind byte and its arguments.
// Comments and CDATA sections in the file and in inserted lines hide what they hold from both
// scans.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "document/text/comments.h"
#include "fuzzscript.h"

namespace {

using namespace rostrel;
using Lines = std::vector<std::string>;

constexpr std::size_t kMaxOperations = 64;

// The rule of the file's breaks, one character at a time: LF, CR or CR LF end a line, and a
// break at the very end makes no empty last line.
Lines ReferenceSplit(std::string_view text) {
  Lines lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      line += text[i];
      continue;
    }
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The first line from start on whose markup holds marker (and names name),
// reading every line in turn.
std::size_t ReferenceFind(const Lines& lines, std::size_t start, std::string_view marker,
                          std::string_view name, bool byName) {
  TextState state = TextState::Markup;
  LiveStorage storage;
  if (byName) start = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view live = LiveText(lines[i], state, storage).markup;
    if (i >= start && Contains(live, marker) && (!byName || LineMatchesName(live, marker, name)))
      return i;
  }
  return std::string_view::npos;
}

template <typename Scan>
std::size_t FoundOrNpos(Scan scan) {
  try {
    return scan();
  } catch (const Error&) {
    return std::string_view::npos;
  }
}

// A line never holds a break: that would end it.
std::string LineText(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

// Indexes are taken modulo one more than the number of lines, so some lie past the end.
std::size_t TakeIndex(fuzz::FuzzScript& script, std::size_t count) {
  return (std::size_t(script.Byte()) << 8 | script.Byte()) % (count + 2);
}

void RunOperation(MapList& list, Lines& model, fuzz::FuzzScript& script) {
  switch (script.Byte() % 4) {
    case 0: {
      const std::size_t at = TakeIndex(script, model.size());
      if (at > model.size()) return;
      Lines lines(script.Byte() % 8);
      for (std::string& line : lines) line = LineText(script.Text());
      model.insert(model.begin() + std::ptrdiff_t(at), lines.begin(), lines.end());
      list.Insert(at, std::move(lines));
      return;
    }
    case 1: {
      const std::size_t first = TakeIndex(script, model.size());
      const std::size_t count = script.Byte() % 32;
      if (first + count > model.size()) return;
      model.erase(model.begin() + std::ptrdiff_t(first),
                  model.begin() + std::ptrdiff_t(first + count));
      list.Erase(first, count);
      return;
    }
    case 2: {
      const std::size_t start = TakeIndex(script, model.size());
      const std::string_view marker = script.Text();
      // No marker holds the byte CDATA text is masked with, so the masked text matches none.
      if (marker.find(kCdataMask) != std::string_view::npos) return;
      if (FoundOrNpos([&] { return list.FindMarkedLine(marker, start); }) !=
          ReferenceFind(model, start, marker, {}, false))
        fuzz::Broken("FindMarkedLine disagrees with a plain scan");
      return;
    }
    default: {
      const std::string_view marker = script.Text();
      const std::string_view name = script.Text();
      if (FoundOrNpos([&] { return list.FindEntryLine(marker, name); }) !=
          ReferenceFind(model, 0, marker, name, true))
        fuzz::Broken("FindEntryLine disagrees with a plain scan");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = fuzz::AsText(data + 1, size - 1);
  const std::size_t nul = input.find('\0');
  MapList list = MapList::FromBytes(input.substr(0, nul), 1 + data[0] % 64);
  Lines model = ReferenceSplit(input.substr(0, nul));
  fuzz::FuzzScript script(nul == std::string_view::npos ? std::string_view()
                                                        : input.substr(nul + 1));
  for (std::size_t i = 0; i < kMaxOperations; ++i) {
    if (fuzz::AllLines(list) != model || list.Count() != model.size())
      fuzz::Broken("the document's lines differ from the plain list");
    if (script.Done()) break;
    RunOperation(list, model, script);
  }
  fuzz::CheckSavedLinesReadBack(list);
  return 0;
}
