// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/commandline.h"

namespace rostrel::cli {

// Runs the command on the install: results go to standard output, a refusal to standard
// error with nothing saved.
ExitStatus RunRequest(const Request& request);
// Whether the request, done, has changed files: a command that writes, run for real.
bool ChangesFiles(const Request& request);

}  // namespace rostrel::cli
