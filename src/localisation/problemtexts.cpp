#include "localisation/problemtexts.h"

#include "document/text/textbytes.h"
#include "localisation/texttable.h"

namespace rostrel {

QString SeverityText(Severity severity) {
  return GetLangText(severity == Severity::Error ? u"[CheckMaps error]" : u"[CheckMaps warning]");
}

QString ProblemText(const MapProblem& problem, const ValueForm& form) {
  // Each kind's text has the key "[CheckMaps KIND]"; %1 is the line, %2 what it names. A text
  // may use either alone.
  const QString key =
      QStringLiteral("[CheckMaps %1]").arg(TextFromBytes(ProblemKindName(problem.kind)));
  return FilledText(GetLangText(key), {QString::number(problem.line), form.bytes(problem.detail)});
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
