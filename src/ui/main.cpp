// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <optional>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include "document/install/paths.h"
#include "localisation/programidentity.h"
#include "ui/mainwindow.h"

namespace {

// What the command line asks for: help or the version printed, a usage error, or the window
// with the install of GAME, if given, opened at start.
struct StartRequest {
  enum class Kind { Window, Print, UsageError } kind = Kind::Window;
  QString text;  // printed, or the error
  QString game;
};

QString VersionText() {
  return QStringLiteral("rostrel %1\n").arg(rostrel::kVersion);
}

StartRequest ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "The map list editor for Skarrow: lists the maps of data\\tweak\\scripts.xml, edits, adds "
      "and deletes them, and saves the file back, keeping every byte it does not mean to "
      "change."));
  // Qt's own help option brings --help-all, which lists Qt's options; they are named in the
  // man page instead.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Displays help on commandline options."));
  parser.addOption(help);
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Displays version information."));
  parser.addOption(version);
  parser.addPositionalArgument(
      QStringLiteral("GAME"),
      QStringLiteral("The game's executable or its install folder, opened at start."),
      QStringLiteral("[GAME]"));
  const bool parsed = parser.parse(arguments);
  // Help and the version are answered whatever else the line holds.
  if (parser.isSet(help)) return {StartRequest::Kind::Print, parser.helpText(), {}};
  if (parser.isSet(version)) return {StartRequest::Kind::Print, VersionText(), {}};
  const QString usage = parser.helpText().section(u'\n', 0, 0);
  if (!parsed) return {StartRequest::Kind::UsageError, parser.errorText() + u'\n' + usage, {}};
  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1) {
    return {StartRequest::Kind::UsageError,
            QStringLiteral("Only one GAME can be opened\n") + usage,
            {}};
  }
  return {StartRequest::Kind::Window, {}, positional.value(0)};
}

void Print(FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

void SetProgramNames() {
  QCoreApplication::setOrganizationName(rostrel::kOrganisationName);
  QCoreApplication::setApplicationName(rostrel::kApplicationName);
  QCoreApplication::setApplicationVersion(rostrel::kVersion);
}

// Help or the version, when the command line asks for one: they need no window, nor a
// display, so they are answered before Qt looks for one.
std::optional<QString> EarlyAnswer(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  StartRequest request = ParseCommandLine(rostrel::ProgramArguments(argc, argv));
  if (request.kind != StartRequest::Kind::Print) return std::nullopt;
  return std::move(request.text);
}

}  // namespace

// rostrel [--help | --version] [GAME]: with GAME, an executable or an install folder, that
// install is opened at start.
int main(int argc, char* argv[]) {
  SetProgramNames();
  if (const std::optional<QString> answer = EarlyAnswer(argc, argv)) {
    Print(stdout, *answer);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  QApplication app(argc, argv);
  QApplication::setDesktopFileName(rostrel::kDesktopFileName);
  // Parsed again once Qt has taken its own options (-platform, -style) out of the line.
  const StartRequest request = ParseCommandLine(rostrel::ProgramArguments(argc, argv));
  if (request.kind == StartRequest::Kind::UsageError) {
    Print(stderr, QStringLiteral("rostrel: %1\n").arg(request.text));
    return 2;
  }
  rostrel::MainWindow window;
  window.show();
  if (!request.game.isEmpty()) window.OpenGameExecutable(request.game);
  return QApplication::exec();
}
