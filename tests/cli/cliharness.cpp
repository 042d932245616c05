// SPDX-License-Identifier: GPL-3.0-or-later
#include "cliharness.h"

#include <algorithm>
#include <ostream>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/filebytes.h"

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// The calling process's environment, handed unchanged to the spawned child so it sees the same
// variables as the test.
extern char** environ;
#endif

namespace rostrel::cli::test {

// Waits with no time limit. The exit code is kept only when the process started without error and
// ended normally. A failed start or a crash leaves status at -1, but whatever output was read is
// still returned.
ProgramRun RunProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(-1);
  ProgramRun run;
  // Two checks are needed because they catch different failures: a failed start sets error() to
  // FailedToStart, while a crash sets exitStatus() to CrashExit. UnknownError is the value that
  // means no error happened.
  if (process.error() == QProcess::UnknownError && process.exitStatus() == QProcess::NormalExit) {
    run.status = process.exitCode();
  }
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

#ifdef Q_OS_WIN
ProgramRun RunProgramWithBytes(const QString& program, const std::vector<QByteArray>& arguments) {
  QStringList texts;
  // Bytes that are not UTF-8 are replaced during this conversion, so on Windows such an argument
  // reaches the program changed.
  for (const QByteArray& argument : arguments) texts << QString::fromUtf8(argument);
  return RunProgram(program, texts);
}
#else
// QProcess passes arguments as text, which cannot hold a byte that is no UTF-8; the program is
// spawned here with its output in files, so that neither stream can fill and block it.
ProgramRun RunProgramWithBytes(const QString& program, const std::vector<QByteArray>& arguments) {
  ProgramRun run;
  // The folder and both output files are deleted when dir goes out of scope at the return, which
  // happens after both files have been read back.
  QTemporaryDir dir;
  QFile outFile(dir.filePath(QStringLiteral("out")));
  QFile errFile(dir.filePath(QStringLiteral("err")));
  const QByteArray out = QFile::encodeName(outFile.fileName());
  const QByteArray err = QFile::encodeName(errFile.fileName());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null, so a child that reads input gets end-of-file at once
  // instead of waiting for the test.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT, 0600);
  // argv[0] is the program path itself. The list must end with nullptr, and path and copies must
  // stay alive until posix_spawn has returned.
  QByteArray path = QFile::encodeName(program);
  std::vector<char*> argv{path.data()};
  // The copy is made because data() needs a non-const QByteArray to give out a writable char*; the
  // caller's arguments are left untouched.
  std::vector<QByteArray> copies = arguments;
  for (QByteArray& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, path.constData(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int wait = 0;
  // If the spawn fails or the wait fails, the function returns with status -1 and no output.
  if (spawned != 0 || waitpid(child, &wait, 0) != child) return run;
  // A child killed by a signal leaves status at -1, but its output is still read.
  if (WIFEXITED(wait)) run.status = WEXITSTATUS(wait);
  if (outFile.open(QIODevice::ReadOnly)) run.out = outFile.readAll();
  if (errFile.open(QIODevice::ReadOnly)) run.err = errFile.readAll();
  return run;
}
#endif

QString CliProgram() {
  return QStringLiteral(ROSTREL_CLI);
}

// Each key is the full path with root's prefix removed. For example, root "/tmp/x" and entry
// "/tmp/x/a/b" give the key "/a/b".
std::map<QString, std::string> EntriesBelow(const QString& root) {
  std::map<QString, std::string> entries;
  QDirIterator found(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
  while (found.hasNext()) {
    const QString path = found.next();
    const QFileInfo entry(path);
    // Symbolic links are tested first, so a link to a file or to a folder is recorded as a link,
    // not by what it points to.
    entries[path.mid(root.size())] = entry.isSymLink()
                                         ? "link to " + entry.symLinkTarget().toStdString()
                                     : entry.isFile() ? rostrel::test::ReadBytes(path)
                                                      : "folder";
  }
  return entries;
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

// If the text to replace is missing, ASSERT_TRUE leaves this function before the write, so the
// file stays as it was. replace() changes every occurrence, not just the first.
void SampleInstallTest::ReplaceInMapList(const QByteArray& from, const QByteArray& to) {
  QByteArray bytes = MapListBytes();
  ASSERT_TRUE(bytes.contains(from)) << from.toStdString();
  install_.Write(QStringLiteral("data/tweak/scripts.xml"), bytes.replace(from, to));
}

// Hidden entries such as ".keep" are included, and the list is sorted by name so it can be
// compared with a fixed list.
QStringList SampleInstallTest::DatabankFiles() const {
  return QDir(InstallPath(QStringLiteral("data/databanks")))
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Only an argument that is exactly "GAME" is replaced; an argument like "--map=GAME" is kept as it
// stands.
QStringList SampleInstallTest::WithExecutable(QStringList arguments) const {
  std::replace(arguments.begin(), arguments.end(), QStringLiteral("GAME"), Executable());
  return arguments;
}

ProgramRun SampleInstallTest::Cli(const QStringList& arguments) const {
  return RunProgram(CliProgram(), WithExecutable(arguments));
}

ProgramRun SampleInstallTest::CliWithBytes(std::vector<QByteArray> arguments) const {
  std::replace(arguments.begin(), arguments.end(), QByteArray("GAME"),
               QFile::encodeName(Executable()));
  return RunProgramWithBytes(CliProgram(), arguments);
}

// Each call reads the files on disk again, so the result shows what the last command actually
// saved.
std::unique_ptr<GameDocument> SampleInstallTest::Reopen() const {
  return OpenGameFolder(Executable()).document;
}

}  // namespace rostrel::cli::test

// This sits in the global namespace, next to QByteArray, so gtest finds it by argument lookup. It
// prints the raw bytes inside quotes.
void PrintTo(const QByteArray& bytes, std::ostream* stream) {
  *stream << '"' << bytes.toStdString() << '"';
}
