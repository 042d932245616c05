#pragma once

#include <QString>

#include "document/entries/mapcheck.h"
#include "localisation/texttable.h"

namespace rostrel {

// The texts of a map check, from the text table, for the window and the command line alike.
QString SeverityText(Severity severity);
// What is wrong and where: the line of the map list or the missing file.
QString ProblemText(const MapProblem& problem, const ValueForm& form = ValuesAsTheyRead());
// How many maps were checked and how many have problems, or that there is nothing to report.
QString CheckSummaryText(const MapCheck& check);

}  // namespace rostrel
