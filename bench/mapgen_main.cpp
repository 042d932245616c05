// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "mapgen.h"

// rostrel-mapgen MAPS FILE: writes a generated map list file of MAPS maps.
int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MAPS FILE\n", argv[0]);
    return 2;
  }
  try {
    rostrel::bench::WriteMapList(argv[2], std::stoul(argv[1]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
