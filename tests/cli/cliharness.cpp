#include "cliharness.h"

#include <algorithm>
#include <ostream>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace rostrel::cli::test {
namespace {

void CopyFolder(const QString& from, const QString& to) {
  QDirIterator entries(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    const QFileInfo entry(entries.next());
    const QString target = to + u'/' + QDir(from).relativeFilePath(entry.filePath());
    const bool copied =
        entry.isDir() ? QDir().mkpath(target) : QFile::copy(entry.filePath(), target);
    ASSERT_TRUE(copied) << target.toStdString();
  }
}

QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

}  // namespace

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

void SampleInstallTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  CopyFolder(QStringLiteral(ROSTREL_SAMPLE_DIR "/Skarrow"), InstallPath({}));
}

QString SampleInstallTest::InstallPath(const QString& relative) const {
  return dir_.filePath(QStringLiteral("Skarrow/") + relative);
}

QString SampleInstallTest::Executable() const {
  return InstallPath(QStringLiteral("Skarrow.exe"));
}

QByteArray SampleInstallTest::MapListBytes() const {
  return ReadWhole(InstallPath(QStringLiteral("data/tweak/scripts.xml")));
}

void SampleInstallTest::ReplaceInMapList(const QByteArray& from, const QByteArray& to) {
  QByteArray bytes = MapListBytes();
  ASSERT_TRUE(bytes.contains(from)) << from.toStdString();
  QFile file(InstallPath(QStringLiteral("data/tweak/scripts.xml")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.replace(from, to));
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
  return OpenGameFolder(Executable());
}

}  // namespace rostrel::cli::test

void PrintTo(const QByteArray& bytes, std::ostream* stream) {
  *stream << '"' << bytes.toStdString() << '"';
}
