// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/platform.h"

#include <QCoreApplication>
#include <QStringList>

namespace rostrel::cli {

// argc and argv go unused, since QCoreApplication::arguments gives the system's text.
std::vector<std::string> ProgramArguments(int, char*[]) {
  std::vector<std::string> arguments;
  // toStdString converts each argument to UTF-8.
  for (const QString& argument : QCoreApplication::arguments())
    arguments.push_back(argument.toStdString());
  return arguments;
}

void KeepStandardStreamsTaken() {}

}  // namespace rostrel::cli
