#include <chrono>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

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

TEST(FileChangedElsewhere, SameBytesWithANewTimeAreNoChange) {
  test::SampleInstall install;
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
