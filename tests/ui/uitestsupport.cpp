/*
 * Helpers for the UI tests: settings redirected into one temporary folder kept for the whole
 * process, a temporary copy of the sample install per SampleInstall object, cleanup of WhenModal
 * timers, and list-widget helpers. The constructor copies the sample tree, and every other
 * SampleInstall member builds its paths under Root() on the assumption that this copy exists. Read
 * gives empty bytes when a file cannot be read, whereas the constructor, Write and Remove stop the
 * run with qFatal.
 */
#include "uitestsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTest>

#include "document/maplist.h"
#include "localisation/programidentity.h"

namespace rostrel::test {

namespace {

// Copies the tree recursively, hidden entries included, and stops at the first failure;
// QFile::copy will not overwrite an existing file, so the target is expected to be new.
bool CopyFolder(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + u'/' + it.fileName();
    const bool copied =
        it.fileInfo().isDir() ? CopyFolder(source, target) : QFile::copy(source, target);
    if (!copied) return false;
  }
  return true;
}

}  // namespace

void IsolateSettings() {
  // Static, so the folder lives for the whole process and outlasts every QSettings that uses it;
  // both formats and both scopes are redirected.
  static QTemporaryDir store;
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, store.filePath(QStringLiteral("user")));
    QSettings::setPath(format, QSettings::SystemScope, store.filePath(QStringLiteral("system")));
  }
}

void ClearSettings() {
  // Opens the user-scope store under the program's organisation and application names; sync writes
  // the clearing out at once.
  QSettings settings(QSettings::UserScope, kOrganisationName, kApplicationName);
  settings.clear();
  settings.sync();
}

SampleInstall::SampleInstall() {
  // The macro is joined to the literal by string concatenation, so it must expand to a string
  // literal. A failed copy ends the run instead of letting tests work on an incomplete install.
  if (!CopyFolder(QStringLiteral(ROSTREL_SAMPLE_DIR "/Skarrow"), Root()))
    qFatal("Cannot copy the sample install to %s", qPrintable(Root()));
}

QString SampleInstall::Root() const {
  return dir_.filePath(QStringLiteral("Skarrow"));
}

QString SampleInstall::Executable() const {
  return Path(QStringLiteral("Skarrow.exe"));
}

QString SampleInstall::Path(const QString& relative) const {
  return Root() + u'/' + relative;
}

QByteArray SampleInstall::Read(const QString& relative) const {
  QFile file(Path(relative));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void SampleInstall::Write(const QString& relative, const QByteArray& bytes) const {
  QFile file(Path(relative));
  // A short write counts as a failure just as a failed open does.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("Cannot write %s", qPrintable(file.fileName()));
}

void SampleInstall::Remove(const QString& relative) const {
  const QString path = Path(relative);
  // A folder is removed with all its contents, a file on its own.
  if (QFileInfo(path).isDir() ? !QDir(path).removeRecursively() : !QFile::remove(path))
    qFatal("Cannot remove %s", qPrintable(path));
}

std::vector<std::string> SampleInstall::MapListLines() const {
  const QByteArray bytes = Read(QStringLiteral("data/tweak/scripts.xml"));
  // Parses the whole file and returns every line, from 0 up to Count.
  const MapList maps = MapList::FromBytes(std::string_view(bytes.constData(), bytes.size()));
  return maps.Lines(0, maps.Count());
}

void DropPendingModalActions() {
  // Finds the timers by the object name WhenModal gives them; deleting a timer also drops its
  // connection, so its action never runs.
  const QList<QTimer*> pending = qApp->findChildren<QTimer*>(QStringLiteral("WhenModal"));
  for (QTimer* timer : pending) delete timer;
}

void DoubleClickRow(QListWidget* list, int row) {
  // A real double-click: the first click selects, the second one opens.
  const QPoint centre = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

QStringList Captions(const QListWidget* list) {
  QStringList captions;
  for (int i = 0; i < list->count(); ++i) captions << list->item(i)->text();
  return captions;
}

}  // namespace rostrel::test
