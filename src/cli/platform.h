// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace rostrel::cli {

// The program's arguments as bytes, its name first: on POSIX as the shell passed them, so that
// a name that is no UTF-8 still means its own bytes; on Windows, where the system passes text,
// as Qt reads them, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// A standard stream started closed gets a descriptor that refuses what is written to it:
// otherwise the first file the program opens (the install's lock, a pack's file) would take
// its number, and what is printed would be written into that file. Windows gives a process no
// such numbers to take.
void KeepStandardStreamsTaken();

}  // namespace rostrel::cli
