// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "document/gamedocument.h"
#include "support/sampleinstall.h"

namespace rostrel::cli::test {

struct ProgramRun {
  int status = -1;  // -1 when the program could not be started or crashed
  QByteArray out;
  QByteArray err;
};

// Runs a program to its end, without a time limit.
ProgramRun RunProgram(const QString& program, const QStringList& arguments);
// The same with each argument as the bytes a shell passes, UTF-8 or not; where the system
// passes arguments as text, each is read as UTF-8.
ProgramRun RunProgramWithBytes(const QString& program, const std::vector<QByteArray>& arguments);
QString CliProgram();
// Every entry below the folder root, Rostrel's own files too, by its path
// from root, and what it is: a link's target, a file's bytes or a folder; no link is followed.
std::map<QString, std::string> EntriesBelow(const QString& root);

// Each test gets its own copy of the sample install, so the committed one never changes.
class SampleInstallTest : public ::testing::Test {
 protected:
  QString Executable() const;
  QString InstallPath(const QString& relative) const;
  QByteArray MapListBytes() const;
  void ReplaceInMapList(const QByteArray& from, const QByteArray& to);
  QStringList DatabankFiles() const;
  // The arguments with each "GAME" replaced by the copy's executable.
  QStringList WithExecutable(QStringList arguments) const;
  // Runs rostrel-cli with WithExecutable(arguments).
  ProgramRun Cli(const QStringList& arguments) const;
  // Runs rostrel-cli with arguments as bytes, each "GAME" replaced by the copy's executable.
  ProgramRun CliWithBytes(std::vector<QByteArray> arguments) const;
  // Opens the copy in the core, as the editor would.
  std::unique_ptr<GameDocument> Reopen() const;

 private:
  rostrel::test::SampleInstall install_;
};

}  // namespace rostrel::cli::test

// Lets failures print the program's output as text.
void PrintTo(const QByteArray& bytes, std::ostream* stream);
