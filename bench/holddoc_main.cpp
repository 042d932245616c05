// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>

#include <QString>

#include "document/gamedocument.h"
#include "document/maplist.h"
#include "localisation/failuretexts.h"
#include "peakmemory.h"

// rostrel-holddoc FILE: loads and indexes a map list file as the editor does, then reports
// the peak memory of the process before and while it holds the document.
int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const long before = rostrel::bench::PeakResidentKiB();
  try {
    rostrel::FolderSet folders;
    folders.MapListFile = QString::fromLocal8Bit(argv[1]);
    const rostrel::GameDocument document = rostrel::LoadMapList(folders);
    const std::size_t maps = document.MapNames().size();
    std::printf("lines %zu\nmaps %zu\n", document.Maps().Count(), maps);
  } catch (const rostrel::Error& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], rostrel::FailureText(e).toUtf8().constData());
    return 1;
  }
  std::printf("peak_before_kib %ld\npeak_kib %ld\n", before, rostrel::bench::PeakResidentKiB());
  return 0;
}
