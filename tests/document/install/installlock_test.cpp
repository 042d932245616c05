// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "document/gamedocument.h"
#include "document/install/filestamp.h"
#include "document/install/installlock.h"
#include "localisation/failuretexts.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

using namespace rostrel;
using namespace std::chrono_literals;

namespace {

std::unique_ptr<GameDocument> Open(const test::SampleInstall& install) {
  return OpenGameFolder(install.Executable()).document;
}

QString MapListPath(const test::SampleInstall& install) {
  return install.Path("data/tweak/scripts.xml");
}

struct OtherProcess {
  int status = -1;  // -1 when it did not run to its end
  QString err;
};

// A save by another process: rostrel-cli adding a map without waiting for the lock.
OtherProcess SaveFromAnotherProcess(const test::SampleInstall& install) {
  QProcess cli;
  cli.start(QStringLiteral(ROSTREL_CLI), {"--wait", "0", "add", install.Executable(), "Other"});
  if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit) return {};
  return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardError())};
}

}  // namespace

TEST(InstallLock, OneHolderAtATimeAndTheHolderIsNamed) {
  test::SampleInstall install;
  InstallLock first(MapListPath(install));
  first.Acquire(0ms);
  EXPECT_TRUE(QFileInfo::exists(InstallLock::PathFor(MapListPath(install))));
  InstallLock second(MapListPath(install));
  try {
    second.Acquire(0ms);
    FAIL() << "a second holder was let in";
  } catch (const Error& e) {
    EXPECT_NE(FailureText(e).indexOf(QString::number(QCoreApplication::applicationPid())), -1)
        << FailureText(e).toStdString();
  }
  first.Release();
  EXPECT_NO_THROW(second.Acquire(0ms));
}

TEST(InstallLock, ASaveWaitsForTheLockAndLeavesItFree) {
  test::SampleInstall install;
  auto document = Open(install);
  document->AddMap("Fresh");
  InstallLock other(MapListPath(install));
  other.Acquire(0ms);
  EXPECT_THROW(document->Save(GameDocument::SaveMode::RefuseChangedFile, 50ms), Error)
      << "saved while another held the lock";
  EXPECT_TRUE(document->IsModified());
  other.Release();
  document->Save();
  EXPECT_FALSE(QFileInfo::exists(InstallLock::PathFor(MapListPath(install))));
}

// A document opened with the lock keeps it from its load to its end: its own saves, those that
// fail too, never give it up on the way, so no other process saves in between.
TEST(InstallLock, ADocumentOpenedWithTheLockHoldsItThroughEverySave) {
  test::SampleInstall install;
  {
    auto document = OpenGameFolder(install.Executable(), 0ms).document;
    ASSERT_NE(document, nullptr);
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"the load", [] {}},
        {"a save",
         [&] {
           document->AddMap("Fresh");
           document->Save();
         }},
        {"an add that saves", [&] { document->AddMap("Second", GameDocument::AndSave::Yes); }},
        {"a restore", [&] { document->Restore(Backup::Previous); }},
        {"a save refused for a change made elsewhere",
         [&] {
           test::WriteBytes(MapListPath(install), test::ReadBytes(MapListPath(install)) + " ");
           document->AddMap("Third");
           EXPECT_THROW(document->Save(), FileChangedElsewhere);
         }},
    };
    for (const auto& [label, step] : steps) {
      step();
      EXPECT_TRUE(QFileInfo::exists(InstallLock::PathFor(MapListPath(install)))) << label;
      // Refused for the lock, whose holder it names: this process.
      const OtherProcess other = SaveFromAnotherProcess(install);
      EXPECT_EQ(other.status, 1) << "another process saved after " << label;
      EXPECT_TRUE(other.err.contains(QString::number(QCoreApplication::applicationPid())))
          << label << ": " << other.err.toStdString();
      EXPECT_EQ(test::ReadBytes(MapListPath(install)).find("'Other'"), std::string::npos) << label;
    }
  }
  EXPECT_EQ(SaveFromAnotherProcess(install).status, 0) << "the lock outlived its document";
  EXPECT_NE(test::ReadBytes(MapListPath(install)).find("'Other'"), std::string::npos);
}

TEST(FileChangedElsewhere, ASaveRefusesToOverwriteAChangeMadeElsewhere) {
  test::SampleInstall install;
  auto document = Open(install);
  document->AddMap("Fresh");
  const std::string elsewhere =
      test::ReadBytes(MapListPath(install)) + "<!-- added by hand -->\r\n";
  test::WriteBytes(MapListPath(install), elsewhere);
  EXPECT_TRUE(document->LooksChangedOnDisk());
  EXPECT_THROW(document->Save(), FileChangedElsewhere);
  EXPECT_EQ(test::ReadBytes(MapListPath(install)), elsewhere);
  EXPECT_TRUE(document->IsModified());
  document->Save(GameDocument::SaveMode::Overwrite);
  EXPECT_EQ(test::ReadBytes(MapListPath(install)), document->Maps().ToBytes());
  // What this document saved is what it remembers now: saving again needs no overwrite.
  EXPECT_FALSE(document->ChangedOnDisk());
  document->DeleteMap("Fresh");
  EXPECT_NO_THROW(document->Save());
}

namespace {

// How another program changes the map list behind an open document.
struct ChangeCase {
  const char* name;
  std::function<void(const QString& path)> change;
  friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

void ReplaceBytes(const QString& path, const std::string& from, const std::string& to) {
  std::string bytes = test::ReadBytes(path);
  const std::size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  test::WriteBytes(path, bytes.replace(at, from.size(), to));
}

// One digit changed in place: the same size, other bytes.
void ChangeADigit(const QString& path) {
  ReplaceBytes(path, "<Flags>64</Flags>", "<Flags>65</Flags>");
}

// The same, with the times it had put back, so that only the bytes tell.
void ChangeADigitKeepingTheTime(const QString& path) {
  struct stat before {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &before), 0);
  ChangeADigit(path);
  const timespec times[] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

const ChangeCase kChanges[] = {
    {"LineAdded",
     [](const QString& path) {
       test::WriteBytes(path, test::ReadBytes(path) + "<!-- added by hand -->\r\n");
     }},
    {"DigitChanged", ChangeADigit},
    {"DigitChangedWithTheOldTime", ChangeADigitKeepingTheTime},
};

// What the document does once the file changed under it. Each starts from a document that
// has saved once, so that there is a backup to restore, unless it is the first save.
struct CommandCase {
  const char* name;
  bool savedBefore;
  std::function<void(GameDocument&)> run;
  friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
};

const CommandCase kCommands[] = {
    {"FirstSave", false,
     [](GameDocument& document) {
       document.AddMap("Fresh");
       document.Save();
     }},
    {"LaterSave", true,
     [](GameDocument& document) {
       document.AddMap("Fresh");
       document.Save();
     }},
    {"AddThatSaves", true,
     [](GameDocument& document) { document.AddMap("Fresh", GameDocument::AndSave::Yes); }},
    {"RestoreOfThePrevious", true,
     [](GameDocument& document) { document.Restore(Backup::Previous); }},
};

// Sets the file's times an hour back, so that the version the document opens is one it may hold
// to without reading the file again.
void AgeFile(const QString& path) {
  const timespec times[] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 1}};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A change, a command, and whether the file was aged before it was opened.
using ChangeAndCommand = std::tuple<ChangeCase, CommandCase, bool>;

class ChangedElsewhere : public ::testing::TestWithParam<ChangeAndCommand> {};

// The bytes of every file in the map list's folder, by name.
std::map<QString, std::string> FolderBytes(const QString& folder) {
  std::map<QString, std::string> files;
  for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    files[name] = test::ReadBytes(folder + u'/' + name);
  return files;
}

// A change another program made is never overwritten: the command fails and every file of
// the folder, the map list and its backups, stays as it was.
TEST_P(ChangedElsewhere, IsRefusedAndEveryFileStays) {
  const auto& [change, command, aged] = GetParam();
  test::SampleInstall install;
  if (aged) AgeFile(MapListPath(install));
  auto document = Open(install);
  ASSERT_NE(document, nullptr);
  if (command.savedBefore) {
    document->AddMap("Saved");
    document->Save();
  }
  change.change(MapListPath(install));
  const auto before = FolderBytes(install.Path("data/tweak"));
  EXPECT_TRUE(document->ChangedOnDisk());
  EXPECT_THROW(command.run(*document), FileChangedElsewhere);
  EXPECT_EQ(FolderBytes(install.Path("data/tweak")), before);
}

INSTANTIATE_TEST_SUITE_P(FileChangedElsewhere, ChangedElsewhere,
                         ::testing::Combine(::testing::ValuesIn(kChanges),
                                            ::testing::ValuesIn(kCommands), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name +
                                  (std::get<2>(info.param) ? "OfAnAgedFile" : "");
                         });

}  // namespace

// A version stands for the bytes only once a change within the same tick of the file system's
// clock can no longer hide behind it: a twentieth of a second for times kept finer than a
// second, two seconds for times in whole seconds, as FAT keeps them.
TEST(FileChangedElsewhere, AVersionIsTrustedOnlyOnceItsTimeIsPast) {
  constexpr qint64 kSecond = 1'000'000'000;
  const qint64 fine = 1000 * kSecond + 123'456'789;
  const qint64 whole = 1000 * kSecond;
  const struct {
    qint64 modified;
    qint64 takenAfter;
    bool trusted;
  } cases[] = {
      {fine, fine, false},
      {fine, fine + kSecond / 25, false},
      {fine, fine + kSecond / 10, true},
      {whole, whole + kSecond, false},
      {whole, whole + 3 * kSecond, true},
  };
  for (const auto& c : cases) {
    const FileVersion version{1, 2, 3, c.modified, c.modified};
    EXPECT_EQ(TrustedSince(version, c.takenAfter).Known(), c.trusted)
        << c.modified << " taken after " << c.takenAfter;
  }
  // A version that does not say which file it is (no inode) is never enough.
  EXPECT_FALSE(TrustedSince({0, 0, 3, fine, fine}, fine + kSecond).Known());
}

TEST(FileChangedElsewhere, SameBytesWithANewTimeAreNoChange) {
  test::SampleInstall install;
  AgeFile(MapListPath(install));
  auto document = Open(install);
  QFile file(MapListPath(install));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                               QFileDevice::FileModificationTime));
  file.close();
  EXPECT_TRUE(document->LooksChangedOnDisk());
  EXPECT_FALSE(document->ChangedOnDisk());
  EXPECT_NO_THROW(document->Save());
}

TEST(ContentHasher, SameStreamSameHashHoweverItIsCut) {
  const std::string text = "<XDataBank id='id-0'>\r\n  <ContainerResources href='A'/>\r\n";
  ContentHasher whole;
  whole.Add(text);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    ContentHasher pieces;
    pieces.Add(std::string_view(text).substr(0, cut));
    pieces.Add(std::string_view(text).substr(cut));
    EXPECT_EQ(pieces.Value(), whole.Value()) << cut;
  }
  ContentHasher other;
  other.Add(text.substr(0, text.size() - 1) + "x");
  EXPECT_NE(other.Value(), whole.Value());
  ContentHasher longer;
  longer.Add(text + std::string(1, '\0'));
  EXPECT_NE(longer.Value(), whole.Value());
}
