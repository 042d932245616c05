// SPDX-License-Identifier: GPL-3.0-or-later
// The document's commands that work on a map's name, its place or several maps at once, and
// the diff of what a save would write.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/error.h"
#include "document/gamedocument.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

using namespace rostrel;
using Names = std::vector<std::string>;
using AndSave = GameDocument::AndSave;

namespace {

class EditCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = OpenGameFolder(install_.Executable()).document;
    ASSERT_NE(document_, nullptr);
    before_ = document_->Maps().ToBytes();
  }

  std::string MapListOnDisk() const {
    return test::ReadBytes(install_.Path("data/tweak/scripts.xml"));
  }
  QStringList Databanks() const {
    return QDir(install_.Path("data/databanks")).entryList(QDir::Files | QDir::Hidden);
  }
  // Undo gives back every byte, and redo the edit's.
  void ExpectUndoable(const DocumentEdit& edit) {
    const std::string after = document_->Maps().ToBytes();
    document_->Undo(edit);
    EXPECT_EQ(document_->Maps().ToBytes(), before_);
    document_->Redo(edit);
    EXPECT_EQ(document_->Maps().ToBytes(), after);
  }
  Failure KindOf(const std::function<void()>& command) {
    try {
      command();
    } catch (const Error& e) {
      return e.Kind();
    }
    ADD_FAILURE() << "no failure";
    return Failure::LinesOutOfRange;
  }

  test::SampleInstall install_;
  std::unique_ptr<GameDocument> document_;
  std::string before_;
};

TEST_F(EditCommands, DuplicateCopiesTheRecordUnderIdsOfItsOwn) {
  const DocumentEdit edit = document_->DuplicateMap("Wild Tin", "Wild Twin", AndSave::Yes);
  EXPECT_EQ(document_->MapNames(), (Names{"ChuteToVictory", "CarpetCapers", "Wild Tin", "Tin",
                                          "Caf\xc3\xa9 Chaos", "Wild Twin"}));
  EXPECT_EQ(document_->ReadRecord("Wild Twin"), document_->ReadRecord("Wild Tin"));
  EXPECT_NE(MapListOnDisk().find("<WXFE_LevelDetails id='Wild Twin-0'>"), std::string::npos);
  ExpectUndoable(edit);
}

TEST_F(EditCommands, RenameAndMoveAreOneUndoableStepEach) {
  const DocumentEdit renamed = document_->RenameMap("Tin", "Tinny");
  EXPECT_EQ(document_->MapNames(),
            (Names{"ChuteToVictory", "CarpetCapers", "Wild Tin", "Tinny", "Caf\xc3\xa9 Chaos"}));
  ExpectUndoable(renamed);
  document_->Undo(renamed);
  const DocumentEdit moved = document_->MoveMap("Tin", 1);
  EXPECT_EQ(document_->MapNames(),
            (Names{"Tin", "ChuteToVictory", "CarpetCapers", "Wild Tin", "Caf\xc3\xa9 Chaos"}));
  ExpectUndoable(moved);
  EXPECT_TRUE(document_->MoveMap("Tin", 1).Empty());
}

// A new name is checked as Add checks one, the map's own names aside.
TEST_F(EditCommands, RenameRefusesATakenNameButTakesItsOwnInOtherLetters) {
  EXPECT_EQ(KindOf([&] { document_->RenameMap("Tin", "carpetcapers"); }), Failure::MapNameTaken);
  EXPECT_EQ(KindOf([&] { document_->RenameMap("Tin", "Tin's"); }), Failure::MapNameUnsafe);
  EXPECT_EQ(KindOf([&] { document_->DuplicateMap("Tin", "TIN"); }), Failure::MapNameTaken);
  EXPECT_EQ(document_->Maps().ToBytes(), before_);
  EXPECT_TRUE(document_->RenameMap("Tin", "Tin").Empty());
  document_->RenameMap("Tin", "TIN");
  EXPECT_EQ(document_->MapNames()[3], "TIN");
}

// The game finds every object of the file by its id, whatever its element: a new map's
// container (NAME) or record (NAME-0) may take no id that the map index, a string resource or
// any other element holds, letter case aside. The sample's FE.Version is a string resource,
// id-0 its map index.
TEST_F(EditCommands, AddDuplicateAndRenameRefuseAnIdAnyElementHolds) {
  for (const char* taken : {"FE.Version", "fe.version", "id-0", "ID", "Id-0"}) {
    EXPECT_EQ(KindOf([&] { document_->AddMap(taken); }), Failure::MapNameTaken) << taken;
    EXPECT_EQ(KindOf([&] { document_->DuplicateMap("Tin", taken); }), Failure::MapNameTaken)
        << taken;
    EXPECT_EQ(KindOf([&] { document_->RenameMap("Tin", taken); }), Failure::MapNameTaken) << taken;
  }
  EXPECT_EQ(document_->Maps().ToBytes(), before_);
  // A name that only starts or ends like one of them is free.
  document_->AddMap("FE.Version2");
  document_->AddMap("id-00");
}

TEST_F(EditCommands, DeleteOfSeveralIsOneEditOrNothing) {
  EXPECT_EQ(KindOf([&] {
              document_->DeleteMaps({"Tin", "CarpetCapers", "Nowhere"});
            }),
            Failure::EntryLineNotFound);
  EXPECT_EQ(document_->Maps().ToBytes(), before_);
  EXPECT_FALSE(document_->IsModified());
  const DocumentEdit edit = document_->DeleteMaps({"Tin", "CarpetCapers", "Tin"});
  EXPECT_EQ(document_->MapNames(), (Names{"ChuteToVictory", "Wild Tin", "Caf\xc3\xa9 Chaos"}));
  ExpectUndoable(edit);
}

TEST_F(EditCommands, OneFieldAcrossSeveralMapsIsOneEditOrNothing) {
  const QStringList databanks = Databanks();
  // The third record's field line is not one Rostrel can write, so none changes and no
  // databank file is made.
  install_.Write("data/tweak/scripts.xml",
                 install_.Read("data/tweak/scripts.xml")
                     .replace("<Level_FileName>Tin</Level_FileName>",
                              "<Level_FileName>Tin</Level_FileName><!-- x -->"));
  auto document = OpenGameFolder(install_.Executable()).document;
  const std::string before = document->Maps().ToBytes();
  EXPECT_NE(
      KindOf([&] {
        document->StoreField({"ChuteToVictory", "CarpetCapers", "Tin"}, Field::MapFile, "Joint");
      }),
      Failure::LinesOutOfRange);
  EXPECT_EQ(document->Maps().ToBytes(), before);
  EXPECT_EQ(Databanks(), databanks);

  const DocumentEdit edit =
      document_->StoreField({"ChuteToVictory", "CarpetCapers"}, Field::MapFile, "Joint");
  EXPECT_EQ(document_->ReadRecord("ChuteToVictory")[Field::MapFile], "Joint");
  EXPECT_EQ(document_->ReadRecord("CarpetCapers")[Field::MapFile], "Joint");
  EXPECT_TRUE(Databanks().contains("Joint.xml"));
  ExpectUndoable(edit);
}

// A dry run changes the document alone: no databank file, no save, and its diff says what a
// save would write.
TEST_F(EditCommands, ADryRunWritesNoFileAndItsDiffIsTheSaves) {
  const QStringList databanks = Databanks();
  const std::string onDisk = MapListOnDisk();
  EXPECT_EQ(document_->SaveDiff(), "");
  document_->AddMap("Fresh", AndSave::DryRun);
  document_->StoreField({"Fresh"}, Field::MapFile, "Elsewhere", AndSave::DryRun);
  EXPECT_EQ(Databanks(), databanks);
  EXPECT_EQ(MapListOnDisk(), onDisk);
  const std::string diff = document_->SaveDiff();
  EXPECT_NE(diff.find("\n+      <ContainerResources href='Fresh'/>\r\n"), std::string::npos)
      << diff;
  EXPECT_NE(diff.find("\n+      <Level_FileName>Elsewhere</Level_FileName>\r\n"), std::string::npos)
      << diff;
  // After a save the diff is taken against the file as it now stands.
  document_->Save();
  EXPECT_EQ(document_->SaveDiff(), "");
  document_->MoveMap("Fresh", 1);
  EXPECT_NE(document_->SaveDiff().find("\n-      <ContainerResources href='Fresh'/>\r\n"),
            std::string::npos);
}

TEST_F(EditCommands, AChangesDiffLeavesTheDocumentAsItWas) {
  const std::string diff = document_->ChangeDiff([](MapList& maps) { maps.Erase(0, 1); });
  EXPECT_TRUE(diff.find("\n-<?xml") != std::string::npos) << diff;
  EXPECT_EQ(document_->Maps().ToBytes(), before_);
  EXPECT_FALSE(document_->IsModified());
}

TEST(OpenGameFolder, TakesTheInstallFolderAsItsExecutable) {
  test::SampleInstall install;
  const auto byFolder = OpenGameFolder(install.Root()).document;
  ASSERT_NE(byFolder, nullptr);
  EXPECT_EQ(byFolder->MapNames(), OpenGameFolder(install.Executable()).document->MapNames());
  EXPECT_EQ(byFolder->Folders().MapListFile, install.Path("data/tweak/scripts.xml"));
  EXPECT_EQ(OpenGameFolder(install.Path("data")).document, nullptr);
}

}  // namespace
