// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QStringList>

#include "document/install/paths.h"
#include "localisation/programidentity.h"
#include "ui/mainwindow.h"

// Rostrel [game executable]: with an executable, its install is opened at start.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(rostrel::kOrganisationName);
  QApplication::setApplicationName(rostrel::kApplicationName);
  QApplication::setDesktopFileName(rostrel::kDesktopFileName);
  rostrel::MainWindow window;
  window.show();
  const QStringList arguments = rostrel::ProgramArguments(argc, argv);
  if (arguments.size() > 1) window.OpenGameExecutable(arguments.at(1));
  return QApplication::exec();
}
