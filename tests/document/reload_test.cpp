// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the map list file anew while the document holds edits of its own: one step of the
// history, whose undo gives the edits back without letting a save overwrite what was read.
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include <QFile>

#include "document/error.h"
#include "document/gamedocument.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

using namespace rostrel;

namespace {

constexpr const char* kMapList = "data/tweak/scripts.xml";

class Reload : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = OpenGameFolder(install_.Executable()).document;
    ASSERT_NE(document_, nullptr);
  }

  // Another program adds a map to the file and saves it, as rostrel-cli would.
  std::string ChangeElsewhere(const std::string& name = "From Elsewhere") {
    auto other = OpenGameFolder(install_.Executable()).document;
    other->AddMap(name);
    other->Save();
    return OnDisk();
  }

  std::string OnDisk() const { return test::ReadBytes(install_.Path(kMapList)); }

  test::SampleInstall install_;
  std::unique_ptr<GameDocument> document_;
};

}  // namespace

// The reload shows the file; its undo gives back the list with the edit made here, which a
// save then refuses to write over the file read, until told to overwrite it; the redo is the
// file again, with nothing to save.
TEST_F(Reload, UndoGivesTheEditsBackAndTheSaveStillAsks) {
  document_->DeleteMap("Tin");
  const std::string edited = document_->Maps().ToBytes();
  const std::string changed = ChangeElsewhere();

  const DocumentEdit reload = document_->Reload();
  EXPECT_EQ(document_->Maps().ToBytes(), changed);
  EXPECT_FALSE(document_->IsModified());
  EXPECT_EQ(document_->SaveDiff(), "");

  document_->Undo(reload);
  EXPECT_EQ(document_->Maps().ToBytes(), edited);
  EXPECT_TRUE(document_->IsModified());
  EXPECT_THROW(document_->Save(), FileChangedElsewhere);
  EXPECT_EQ(OnDisk(), changed) << "the change read was overwritten unasked";

  document_->Redo(reload);
  EXPECT_EQ(document_->Maps().ToBytes(), changed);
  EXPECT_FALSE(document_->IsModified());
  document_->AddMap("After Reload");
  document_->Save();
  EXPECT_NE(OnDisk().find("From Elsewhere"), std::string::npos);
  EXPECT_NE(OnDisk().find("After Reload"), std::string::npos);
}

// A save made after the reload is the file the document knows from then on, whichever way the
// history goes: undoing the reload and the save after it asks nothing, since the file holds only
// what this document wrote; and the redo after a save over the list read is a change to save.
TEST_F(Reload, ASaveSinceTheReloadIsTheFileKnown) {
  document_->DeleteMap("Tin");
  ChangeElsewhere();
  const DocumentEdit reload = document_->Reload();
  const DocumentEdit added = document_->AddMap("After Reload");
  document_->Save();
  document_->Undo(added);
  document_->Undo(reload);
  document_->Save();
  EXPECT_EQ(OnDisk(), document_->Maps().ToBytes());
  EXPECT_EQ(OnDisk().find("From Elsewhere"), std::string::npos);

  document_->Redo(reload);
  EXPECT_TRUE(document_->IsModified());
  document_->Save();
  EXPECT_NE(OnDisk().find("From Elsewhere"), std::string::npos);
}

// A file that cannot be read leaves the document as it was, its edits and its history.
TEST_F(Reload, FileThatCannotBeReadChangesNothing) {
  const DocumentEdit deleted = document_->DeleteMap("Tin");
  const std::string edited = document_->Maps().ToBytes();
  ASSERT_TRUE(QFile::remove(install_.Path(kMapList)));
  EXPECT_THROW(document_->Reload(), Error);
  EXPECT_EQ(document_->Maps().ToBytes(), edited);
  EXPECT_TRUE(document_->IsModified());
  document_->Undo(deleted);
  EXPECT_FALSE(document_->IsModified());
}
