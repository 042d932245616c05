/*
 * Test helpers shared by the core's tests: each TempInstall copies the sample install into its own
 * temporary folder, ReadBytes and WriteBytes move whole files as byte strings, and LinesOf and
 * ListOf convert between a MapList and a vector of lines. A global gtest environment points every
 * QSettings path into a temporary folder before any test runs.
 */
#include "testsupport.h"

#include <stdexcept>

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>

namespace rostrel::test {

namespace {

// Walks the tree recursively, hidden entries included, and builds each target by swapping the from
// prefix: from "/s/Skarrow" and source "/s/Skarrow/data/maps/Tin.xan" give to +
// "/data/maps/Tin.xan". A file that cannot be copied, for instance because the target already
// exists, throws.
void CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + source.mid(from.size());
    if (it.fileInfo().isDir())
      QDir().mkpath(target);
    else if (!QFile::copy(source, target))
      throw std::runtime_error("cannot copy " + source.toStdString());
  }
}

// Keeps every test away from the user's real settings.
class IsolatedSettings : public ::testing::Environment {
 public:
  void SetUp() override {
    // Both formats and both scopes point into dir_, so any QSettings a test creates reads and
    // writes only there.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope, dir_.path() + "/user");
      QSettings::setPath(format, QSettings::SystemScope, dir_.path() + "/system");
    }
  }

 private:
  QTemporaryDir dir_;
};

// Runs at static initialisation, before main, so the environment is registered before the tests
// start; gtest takes ownership of the object.
[[maybe_unused]] auto* const kIsolatedSettings =
    ::testing::AddGlobalTestEnvironment(new IsolatedSettings);

}  // namespace

QString SampleInstall() {
  // ROSTREL_SAMPLE_DIR must be a string literal, as it is joined to "/Skarrow" at compile time.
  return QStringLiteral(ROSTREL_SAMPLE_DIR "/Skarrow");
}

TempInstall::TempInstall() {
  // The copy goes into "<temp>/Skarrow", the folder Root() returns.
  CopyTree(SampleInstall(), dir_.path() + "/Skarrow");
}

std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  // The bytes go into the string unchanged, zero bytes included.
  return file.readAll().toStdString();
}

void WriteBytes(const QString& path, std::string_view bytes) {
  QFile file(path);
  // Fails when the file cannot be opened or fewer bytes are written than given; opening WriteOnly
  // truncates an existing file.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
    throw std::runtime_error("cannot write " + path.toStdString());
}

std::vector<std::string> LinesOf(const MapList& list) {
  // Asks the list for its lines from 0 through Count().
  return list.Lines(0, list.Count());
}

MapList ListOf(const std::vector<std::string>& lines) {
  std::string bytes;
  // Every line, the last included, gets "\n": {"a", "b"} becomes "a\nb\n", and an empty vector
  // gives empty bytes.
  for (const std::string& line : lines) bytes += line + "\n";
  return MapList::FromBytes(bytes);
}

}  // namespace rostrel::test
