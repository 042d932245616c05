// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/commandline.h"

// The map check's output, as lines or as one JSON document written as it goes.
namespace rostrel::cli {

// Exits kRefused when the check finds errors, kOnlyWarnings when it finds warnings only.
ExitStatus CheckInstall(const Request& request);

}  // namespace rostrel::cli
