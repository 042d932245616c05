// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace rostrel::test {

// A path below the original sample install in the repo, which no test may change.
QString OriginalSamplePath(const QString& relative);

// A fresh copy of the sample install in a temporary folder, removed afterwards. Each method
// throws when the file system refuses it.
class SampleInstall {
 public:
  // The install goes into a folder of this name within the temporary folder.
  explicit SampleInstall(const QString& folderName = QStringLiteral("Skarrow"));
  // The install's folder, without a separator at its end.
  QString Root() const;
  QString Executable() const;
  // A path below the install, e.g. "data/tweak/scripts.xml".
  QString Path(const QString& relative) const;
  QByteArray Read(const QString& relative) const;
  void Write(const QString& relative, const QByteArray& bytes) const;
  // Removes a file or a whole folder.
  void Remove(const QString& relative) const;
  // The map list file's lines, without their breaks.
  std::vector<std::string> MapListLines() const;

 private:
  QTemporaryDir dir_;
  QString folderName_;
};

// A fresh sample install in a folder whose name is no UTF-8: its own name followed by "-caf" and
// the byte 0xE9, as a Latin-1 system spells "café". The folder gets its readable name back at the
// end, so that its temporary folder can go.
class Latin1NamedInstall {
 public:
  Latin1NamedInstall();
  ~Latin1NamedInstall();
  Latin1NamedInstall(const Latin1NamedInstall&) = delete;
  Latin1NamedInstall& operator=(const Latin1NamedInstall&) = delete;

  const SampleInstall& Install() const { return install_; }
  // The folder's name now, and the readable name it had and gets back.
  const QByteArray& Latin1() const { return latin1_; }
  const QByteArray& Readable() const { return readable_; }
  // Gives the folder its readable name back before the end.
  void RenameBack();

 private:
  SampleInstall install_;
  QByteArray readable_;
  QByteArray latin1_;
  bool renamedBack_ = false;
};

}  // namespace rostrel::test
