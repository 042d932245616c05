// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of the map list saved to a file of the user's choosing: the bytes a save would write,
// and nothing of the install touched.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "document/error.h"
#include "document/gamedocument.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

using namespace rostrel;

namespace {

// Every entry below the folder with its bytes (a link as where it leads), so that a file added,
// removed or changed anywhere in it shows.
std::map<QString, std::string> Tree(const QString& folder) {
  std::map<QString, std::string> tree;
  QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QFileInfo entry(walk.next());
    tree[entry.filePath()] = entry.isSymLink() ? entry.symLinkTarget().toStdString()
                             : entry.isFile()  ? test::ReadBytes(entry.filePath())
                                               : std::string("folder");
  }
  return tree;
}

class SaveCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = OpenGameFolder(install_.Executable()).document;
    ASSERT_NE(document_, nullptr);
    document_->DeleteMap("Tin");
    document_->AddMap("Copied Map");
  }

  QString Tweak(const QString& name) const { return install_.Path("data/tweak/" + name); }

  test::SampleInstall install_;
  std::unique_ptr<GameDocument> document_;
  QTemporaryDir elsewhere_;
};

}  // namespace

// The copy holds byte for byte what a save would write; the install, its backups and the
// document's unsaved state stay as they were; a file or a link at the chosen name is replaced,
// never written through.
TEST_F(SaveCopy, HoldsWhatASaveWritesAndLeavesTheInstall) {
  const auto before = Tree(install_.Root());
  const QString copy = elsewhere_.filePath("copy.xml");
  const QString linked = elsewhere_.filePath("linked.xml");
  test::WriteBytes(elsewhere_.filePath("old.xml"), "old bytes");
  ASSERT_TRUE(QFile::link(elsewhere_.filePath("old.xml"), linked));
  for (const QString& path : {copy, copy, linked}) {
    document_->SaveCopy(path);
    EXPECT_EQ(test::ReadBytes(path), document_->Maps().ToBytes());
  }
  EXPECT_FALSE(QFileInfo(linked).isSymLink());
  EXPECT_EQ(test::ReadBytes(elsewhere_.filePath("old.xml")), "old bytes");
  EXPECT_EQ(QDir(elsewhere_.path()).entryList(QDir::Files | QDir::Hidden).size(), 3)
      << "a temporary was left beside the copy";
  EXPECT_EQ(Tree(install_.Root()), before);
  EXPECT_TRUE(document_->IsModified());
  EXPECT_NE(document_->SaveDiff(), "") << "the copy counts for no save";
}

// The map list file, under any name the file system takes for it, and the files saves keep
// beside it are the install's own: a copy there is refused and writes nothing. A name that only
// begins like them is the user's.
TEST_F(SaveCopy, RefusesTheMapListAndTheFilesKeptBesideIt) {
  const QString viaLink = elsewhere_.filePath("tweak-link");
  ASSERT_TRUE(QFile::link(install_.Path("data/tweak"), viaLink));
  const auto before = Tree(install_.Root());
  for (const QString& path :
       {Tweak("scripts.xml"), Tweak("SCRIPTS.XML"), Tweak("scripts.xml.orig"),
        Tweak("scripts.xml.bak"), Tweak("scripts.xml.lock"),
        Tweak("scripts.xml.rostrel-save-Ab12Cd"), Tweak("scripts.xml.bak.rostrel-save-Ab12Cd"),
        viaLink + "/scripts.xml", install_.Path("data/../data/tweak/scripts.xml")}) {
    try {
      document_->SaveCopy(path);
      ADD_FAILURE() << path.toStdString() << " was written";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), Failure::CopyOverInstallFile) << path.toStdString();
    }
  }
  EXPECT_EQ(Tree(install_.Root()), before);

  document_->SaveCopy(Tweak("scripts.xml.mine"));
  EXPECT_EQ(test::ReadBytes(Tweak("scripts.xml.mine")), document_->Maps().ToBytes());
}

// A map list that is a link is the file it leads to as well: a copy is refused over that file,
// its lock and its temporaries, named directly or through a folder link, and over the backups
// that stand beside the install's name; the file the link leads to keeps its bytes.
TEST_F(SaveCopy, RefusesTheFileTheMapListLinksTo) {
  const QString real = elsewhere_.filePath("real");
  ASSERT_TRUE(QDir().mkpath(real));
  ASSERT_TRUE(QFile::rename(Tweak("scripts.xml"), real + "/kept.xml"));
  ASSERT_TRUE(QFile::link(real + "/kept.xml", Tweak("scripts.xml")));
  const QString viaLink = elsewhere_.filePath("real-link");
  ASSERT_TRUE(QFile::link(real, viaLink));
  document_ = OpenGameFolder(install_.Executable()).document;
  ASSERT_NE(document_, nullptr);
  document_->DeleteMap("Tin");
  const std::string kept = test::ReadBytes(real + "/kept.xml");
  for (const QString& path :
       {real + "/kept.xml", real + "/KEPT.XML", real + "/kept.xml.lock",
        real + "/kept.xml.rostrel-save-Ab12Cd", viaLink + "/kept.xml", Tweak("scripts.xml.bak")}) {
    try {
      document_->SaveCopy(path);
      ADD_FAILURE() << path.toStdString() << " was written";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), Failure::CopyOverInstallFile) << path.toStdString();
    }
  }
  EXPECT_EQ(test::ReadBytes(real + "/kept.xml"), kept);
  EXPECT_TRUE(QFileInfo(Tweak("scripts.xml")).isSymLink());
}

// A copy that cannot be written says which file and why, and leaves nothing behind.
TEST_F(SaveCopy, FolderThatIsMissingIsNamedWithTheReason) {
  const QString copy = elsewhere_.filePath("missing/copy.xml");
  try {
    document_->SaveCopy(copy);
    ADD_FAILURE() << "a copy was written into a missing folder";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), Failure::CannotWrite);
    ASSERT_EQ(e.Values().size(), 3u);
    EXPECT_EQ(std::get<FileKind>(e.Values()[0]), FileKind::MapListCopy);
    EXPECT_EQ(std::get<FailurePath>(e.Values()[1]).path, copy);
    EXPECT_FALSE(std::get<QString>(e.Values()[2]).isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(elsewhere_.filePath("missing")));
}
