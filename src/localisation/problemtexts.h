// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "document/entries/mapcheck.h"
#include "localisation/texttable.h"

namespace rostrel {

// The texts of a map check, from the text table, for the window and the command line alike.
QString SeverityText(Severity severity);
// What is wrong and where: the line of the map list or the missing file.
QString ProblemText(const MapProblem& problem, const ValueForm& form = ValuesAsTheyRead());
// The texts of every problem kind and severity taken from the text table once, to fill in the
// problems of a large check in UTF-8 without building a text for each.
class ProblemTextsInBytes {
 public:
  // Appends a value from the map list (the detail a problem names) as the output shows it.
  using AppendValue = void (*)(std::string& text, std::string_view bytes);
  explicit ProblemTextsInBytes(AppendValue appendValue);

  // Appends ProblemText(problem) in UTF-8, its detail appended by appendValue.
  void Append(std::string& text, const MapProblem& problem) const;
  // SeverityText(severity) in UTF-8.
  const std::string& SeverityBytes(Severity severity) const;

 private:
  // A kind's text cut where its values go: each piece's text, then the value it is followed
  // by, if any.
  enum class Value { None, Line, Detail };
  struct Piece {
    std::string text;
    Value value = Value::None;
  };
  AppendValue appendValue_;
  std::array<std::vector<Piece>, kProblemKindCount> kinds_;
  std::array<std::string, 2> severities_;
};

// How many maps were checked and how many have problems, or that there is nothing to report.
QString CheckSummaryText(const MapCheck& check);

}  // namespace rostrel
