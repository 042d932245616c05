#include "cliharness.h"

#include <algorithm>
#include <ostream>

#include <QDir>
#include <QProcess>

namespace rostrel::cli::test {

ProgramRun RunProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(-1);
  ProgramRun run;
  if (process.error() == QProcess::UnknownError && process.exitStatus() == QProcess::NormalExit) {
    run.status = process.exitCode();
  }
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

QString CliProgram() {
  return QStringLiteral(ROSTREL_CLI);
}

QString SampleInstallTest::InstallPath(const QString& relative) const {
  return install_.Path(relative);
}

QString SampleInstallTest::Executable() const {
  return install_.Executable();
}

QByteArray SampleInstallTest::MapListBytes() const {
  return install_.Read(QStringLiteral("data/tweak/scripts.xml"));
}

void SampleInstallTest::ReplaceInMapList(const QByteArray& from, const QByteArray& to) {
  QByteArray bytes = MapListBytes();
  ASSERT_TRUE(bytes.contains(from)) << from.toStdString();
  install_.Write(QStringLiteral("data/tweak/scripts.xml"), bytes.replace(from, to));
}

QStringList SampleInstallTest::DatabankFiles() const {
  return QDir(InstallPath(QStringLiteral("data/databanks")))
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList SampleInstallTest::WithExecutable(QStringList arguments) const {
  std::replace(arguments.begin(), arguments.end(), QStringLiteral("GAME"), Executable());
  return arguments;
}

ProgramRun SampleInstallTest::Cli(const QStringList& arguments) const {
  return RunProgram(CliProgram(), WithExecutable(arguments));
}

std::unique_ptr<GameDocument> SampleInstallTest::Reopen() const {
  return OpenGameFolder(Executable()).document;
}

}  // namespace rostrel::cli::test

void PrintTo(const QByteArray& bytes, std::ostream* stream) {
  *stream << '"' << bytes.toStdString() << '"';
}
