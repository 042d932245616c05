// SPDX-License-Identifier: GPL-3.0-or-later
// One pack step of several plans run as a front end runs one, for the fault tests to kill at
// each of its steps: takes out the pack named and puts in each pack given, taking the pack's
// side of every conflict. The front ends have no command for such a step yet.
#include <iostream>

#include <QCoreApplication>
#include <QStringList>

#include "document/error.h"
#include "document/gamedocument.h"
#include "document/mappacks.h"
#include "document/packs/packsource.h"

int main(int argc, char** argv) {
  using namespace rostrel;
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() < 4) {
    std::cerr << "usage: packstepdriver GAME PACK-TO-TAKE-OUT PACK-TO-PUT-IN...\n";
    return 2;
  }
  try {
    const OpenedInstall opened = OpenGameFolder(arguments[1]);
    if (!opened.document) return 3;
    std::vector<PackSource> packs;
    for (const QString& path : arguments.mid(3)) packs.push_back(PackSource::Open(path));
    PackStepOrder order{{arguments[2]}, {}};
    for (const PackSource& pack : packs)
      order.in.push_back({&pack, {ConflictChoice::TakePack, {}}});
    RunPackStep(*opened.document, order);
  } catch (const Error& failure) {
    std::cerr << FailureName(failure.Kind()) << '\n';
    return 1;
  }
  return 0;
}
