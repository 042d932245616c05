// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sampleinstall.h"

#include <cstdio>
#include <stdexcept>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "document/maplist.h"
#include "support/filebytes.h"
#include "support/maplistlines.h"

namespace rostrel::test {

namespace {

// This is the same path as kMapList in the fixture header.
const QString kMapListFile = QStringLiteral("data/tweak/scripts.xml");

// Every entry is copied, hidden ones included. Each target keeps its path below from, placed below
// to. QFile::copy does not overwrite, so an existing target file makes the copy throw.
void CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + source.mid(from.size());
    // Folders are made as they are met, so empty folders are copied too.
    if (it.fileInfo().isDir())
      QDir().mkpath(target);
    else if (!QFile::copy(source, target))
      throw std::runtime_error("cannot copy " + source.toStdString());
  }
}

}  // namespace

QString OriginalSamplePath(const QString& relative) {
  // ROSTREL_SAMPLE_DIR is a string macro, joined to "/Skarrow/" by literal concatenation at
  // compile time.
  return QStringLiteral(ROSTREL_SAMPLE_DIR "/Skarrow/") + relative;
}

// The root is encoded with the local file encoding and renamed through std::rename on raw bytes,
// so the new name reaches the file system as bytes and not through QString. A failed rename
// throws.
Latin1NamedInstall::Latin1NamedInstall()
    : readable_(QFile::encodeName(install_.Root())), latin1_(readable_ + "-caf\xE9") {
  if (std::rename(readable_.constData(), latin1_.constData()) != 0)
    throw std::runtime_error("cannot rename the sample install");
}

// The folder is renamed back, so the install is found again at its Root path.
Latin1NamedInstall::~Latin1NamedInstall() {
  RenameBack();
}

void Latin1NamedInstall::RenameBack() {
  // The flag makes every call after the first do nothing, so a test that renames back early is not
  // renamed twice by the destructor.
  if (!renamedBack_) std::rename(latin1_.constData(), readable_.constData());
  renamedBack_ = true;
}

// The whole sample tree is copied to Root, inside the temporary folder, under folderName_.
SampleInstall::SampleInstall(const QString& folderName) : folderName_(folderName) {
  CopyTree(QStringLiteral(ROSTREL_SAMPLE_DIR "/Skarrow"), Root());
}

QString SampleInstall::Root() const {
  return dir_.filePath(folderName_);
}

QString SampleInstall::Executable() const {
  return Path(QStringLiteral("Skarrow.exe"));
}

QString SampleInstall::Path(const QString& relative) const {
  // The parts are joined with a slash and nothing is cleaned: an empty relative gives Root()
  // followed by "/".
  return Root() + u'/' + relative;
}

QByteArray SampleInstall::Read(const QString& relative) const {
  return QByteArray::fromStdString(ReadBytes(Path(relative)));
}

void SampleInstall::Write(const QString& relative, const QByteArray& bytes) const {
  WriteBytes(Path(relative), std::string_view(bytes.constData(), bytes.size()));
}

void SampleInstall::Remove(const QString& relative) const {
  const QString path = Path(relative);
  // A folder is removed with all its contents and a file with QFile::remove. Either one failing
  // throws runtime_error naming the path.
  if (QFileInfo(path).isDir() ? !QDir(path).removeRecursively() : !QFile::remove(path))
    throw std::runtime_error("cannot remove " + path.toStdString());
}

std::vector<std::string> SampleInstall::MapListLines() const {
  // The map list is read from disk on each call, so the lines show what is stored at that moment.
  return LinesOf(MapList::FromBytes(ReadBytes(Path(kMapListFile))));
}

}  // namespace rostrel::test
