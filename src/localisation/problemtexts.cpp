// SPDX-License-Identifier: GPL-3.0-or-later
#include "localisation/problemtexts.h"

#include <charconv>

#include "document/text/textbytes.h"
#include "localisation/texttable.h"

namespace rostrel {

namespace {

// Each kind's text has the key "[CheckMaps KIND]"; %1 is the line, %2 what it names. A text
// may use either alone.
QString KindText(ProblemKind kind) {
  return GetLangText(QStringLiteral("[CheckMaps %1]").arg(TextFromBytes(ProblemKindName(kind))));
}

// Stand for the values while a kind's text is cut: noncharacters, which no text of the table
// holds, filled in as FilledText fills in the values themselves.
constexpr char16_t kLineMark = u'\uFDD0';
constexpr char16_t kDetailMark = u'\uFDD1';

}  // namespace

QString SeverityText(Severity severity) {
  return GetLangText(severity == Severity::Error ? u"[CheckMaps error]" : u"[CheckMaps warning]");
}

QString ProblemText(const MapProblem& problem, const ValueForm& form) {
  return FilledText(KindText(problem.kind),
                    {QString::number(problem.line), form.bytes(problem.detail)});
}

ProblemTextsInBytes::ProblemTextsInBytes(AppendValue appendValue)
    : appendValue_(appendValue),
      severities_{BytesFromText(SeverityText(Severity::Error)),
                  BytesFromText(SeverityText(Severity::Warning))} {
  for (std::size_t kind = 0; kind < kProblemKindCount; ++kind) {
    const QString marked = FilledText(KindText(ProblemKind(kind)),
                                      {QString(QChar(kLineMark)), QString(QChar(kDetailMark))});
    std::vector<Piece>& pieces = kinds_[kind];
    qsizetype start = 0;
    for (qsizetype at = 0; at < marked.size(); ++at) {
      const char16_t c = marked[at].unicode();
      if (c != kLineMark && c != kDetailMark) continue;
      pieces.push_back({BytesFromText(marked.sliced(start, at - start)),
                        c == kLineMark ? Value::Line : Value::Detail});
      start = at + 1;
    }
    pieces.push_back({BytesFromText(marked.sliced(start)), Value::None});
  }
}

void ProblemTextsInBytes::Append(std::string& text, const MapProblem& problem) const {
  for (const Piece& piece : kinds_[std::size_t(problem.kind)]) {
    text += piece.text;
    if (piece.value == Value::Line) {
      char digits[24];
      text.append(digits, std::to_chars(digits, std::end(digits), problem.line).ptr);
    } else if (piece.value == Value::Detail) {
      appendValue_(text, problem.detail);
    }
  }
}

const std::string& ProblemTextsInBytes::SeverityBytes(Severity severity) const {
  return severities_[severity == Severity::Error ? 0 : 1];
}

QString CheckSummaryText(const MapCheck& check) {
  if (check.problems.empty()) return GetLangText(u"[CheckMaps clean]").arg(check.mapsChecked);
  return GetLangText(u"[CheckMaps summary]")
      .arg(check.mapsChecked)
      .arg(check.MapsWithProblems())
      .arg(check.Count(Severity::Error))
      .arg(check.Count(Severity::Warning));
}

}  // namespace rostrel
