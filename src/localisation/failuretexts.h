// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "document/error.h"
#include "localisation/texttable.h"

namespace rostrel {

// A failure in the user's language, from the text table, for the window and the command line
// alike: the kind's text with the failure's values in its placeholders.
QString FailureText(const Error& failure, const ValueForm& form = ValuesAsTheyRead());
QString FailureText(Failure kind, const FailureValues& values,
                    const ValueForm& form = ValuesAsTheyRead());
// The words that stand in a failure's text for a kind of file and for an install part's
// problem ("map list file", "is missing").
QString FileKindText(FileKind kind);
QString PartProblemText(PartProblem problem);

}  // namespace rostrel
