// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/platform.h"

#include <fcntl.h>

namespace rostrel::cli {

std::vector<std::string> ProgramArguments(int argc, char* argv[]) {
  // The bytes pass through unconverted.
  return {argv, argv + argc};
}

void KeepStandardStreamsTaken() {
  // F_GETFD fails on a closed descriptor, and open takes the lowest free number, which is that
  // one.
  for (const int stream : {0, 1, 2})
    if (fcntl(stream, F_GETFD) == -1) open("/dev/null", O_RDONLY);
}

}  // namespace rostrel::cli
