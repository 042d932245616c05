// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <functional>

#include <QDir>
#include <QFile>

#include "document/entries/addmap.h"
#include "document/error.h"
#include "document/gamedocument.h"
#include "document/install/folderset.h"
#include "localisation/failuretexts.h"
#include "support/filebytes.h"
#include "support/maplistlines.h"
#include "support/sampleinstall.h"

using namespace rostrel;
using Names = std::vector<std::string>;

// Opening the sample leaves the document unmodified.
TEST(MapIndex, SampleListsItsMapsInFileOrder) {
  test::SampleInstall install;
  const auto document = OpenGameFolder(install.Executable()).document;
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->MapNames(),
            (Names{"ChuteToVictory", "CarpetCapers", "Wild Tin", "Tin", "Caf\xc3\xa9 Chaos"}));
  EXPECT_FALSE(document->IsModified());
}

// name is both the test name and what PrintTo shows for a case. listed holds the names expected in
// order; fails tells whether listing must throw.
struct IndexCase {
  std::string name;
  std::vector<std::string> lines;
  Names listed;
  bool fails;
  // Found by argument-dependent lookup, so gtest prints the case name rather than its bytes.
  friend void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }
};

class MapIndexOf : public ::testing::TestWithParam<IndexCase> {};

TEST_P(MapIndexOf, ListsTheMapIndexsReferences) {
  // An empty FolderSet leaves only the given lines to read, so the index alone decides the names.
  GameDocument document(FolderSet{}, test::ListOf(GetParam().lines));
  Names listed;
  const auto list = [&] {
    document.ListMapNames([&](std::string_view name) { listed.emplace_back(name); });
  };
  if (GetParam().fails)
    EXPECT_THROW(list(), Error);
  else
    EXPECT_NO_THROW(list());
  // Checked after a throw too, so names passed to the callback before the failure must match; the
  // unclosed block still lists A.
  EXPECT_EQ(listed, GetParam().listed);
}

// A reference after the closing marker is not a map, and an unquoted href gives an empty name.
// Only the attribute named exactly href counts, in either quote. Comments hide references and
// markers even across lines, and a closing marker may share its line with a reference.
INSTANTIATE_TEST_SUITE_P(
    MapIndex, MapIndexOf,
    ::testing::Values(
        IndexCase{"ThreeMapsAmongOtherLines",
                  {"<XDataBank id='id-0'>", "<ContainerResources href='A'/>",
                   "<StringResources href='S'/>", "<ContainerResources href='B'/>", "<Section>0",
                   "<ContainerResources href='C'/>", "</XDataBank>"},
                  {"A", "B", "C"},
                  false},
        IndexCase{"ReferencesAfterTheBlockAreNotMaps",
                  {"<XDataBank>", "<ContainerResources href='A'/>", "</XDataBank>",
                   "<ContainerResources href='Late'/>"},
                  {"A"},
                  false},
        IndexCase{"ReferenceWithoutQuotesListsAnEmptyName",
                  {"<XDataBank>", "<ContainerResources href=A/>", "</XDataBank>"},
                  {""},
                  false},
        IndexCase{"NamedByHrefAmongOtherAttributes",
                  {"<XDataBank>", "<ContainerResources xhref='a' href='b'/>",
                   "<ContainerResources type='map' href=\"Wild Tin\"/>", "</XDataBank>"},
                  {"b", "Wild Tin"},
                  false},
        IndexCase{"CommentedReferencesAreNotMaps",
                  {"<XDataBank>", "<!-- <ContainerResources href='Old'/>",
                   "<ContainerResources href='Older'/> --> <ContainerResources "
                   "href='A'/>",
                   "<!-- </XDataBank> -->", "<ContainerResources href='B'/></XDataBank>",
                   "<ContainerResources href='Late'/>"},
                  {"A", "B"},
                  false},
        IndexCase{"EmptyFileFails", {}, {}, true},
        IndexCase{"NoMapIndexFails", {"<xomArchive>", "</xomArchive>"}, {}, true},
        IndexCase{"UnclosedBlockFailsAfterListingWhatItFound",
                  {"<XDataBank>", "<ContainerResources href='A'/>"},
                  {"A"},
                  true}),
    [](const auto& info) { return info.param.name; });

TEST(GameDocument, MapListThatIsAFolderIsRefused) {
  test::SampleInstall install;
  QFile::remove(install.Path("data/tweak/scripts.xml"));
  // A folder now stands under the map list's name, and opening must yield no document.
  QDir().mkpath(install.Path("data/tweak/scripts.xml"));
  EXPECT_EQ(OpenGameFolder(install.Executable()).document, nullptr);
}

TEST(GameDocument, MapListWithoutMarkersLoadsButCannotBeListed) {
  test::SampleInstall plain;
  // The file has no index markers, yet it still opens; only asking for the names throws.
  test::WriteBytes(plain.Path("data/tweak/scripts.xml"), "<xomArchive/>\n");
  const auto document = OpenGameFolder(plain.Executable()).document;
  ASSERT_NE(document, nullptr);
  EXPECT_THROW(document->MapNames(), Error);
}

// Listing and checking the maps read the index from the map list alone; either failure names
// the file the list was read from.
TEST(GameDocument, UnclosedMapIndexNamesTheMapListFile) {
  test::SampleInstall install;
  const QString mapList = install.Path("data/tweak/scripts.xml");
  // An index that opens but never closes.
  test::WriteBytes(mapList, "<XDataBank>\n<ContainerResources href='A'/>\n");
  const auto document = OpenGameFolder(install.Executable()).document;
  ASSERT_NE(document, nullptr);
  const QString expected =
      "No line with \"</XDataBank>\" closes the map index of " + QDir::toNativeSeparators(mapList);
  // Both reads go through one try block, and each must fail with the same text. That text names
  // the file with native separators.
  for (const std::function<void()>& read :
       {std::function<void()>([&] { document->MapNames(); }),
        std::function<void()>([&] { document->CheckMaps(); })}) {
    try {
      read();
      ADD_FAILURE() << "an unclosed index was read";
    } catch (const Error& e) {
      EXPECT_EQ(FailureText(e).toStdString(), expected.toStdString());
    }
  }
}

TEST(GameDocument, SaveWritesTheMapListAndClearsTheChangeMark) {
  test::SampleInstall install;
  auto document = OpenGameFolder(install.Executable()).document;
  ASSERT_NE(document, nullptr);
  const MapRecord before = document->ReadRecord("Tin");
  // Storing the record just read writes identical lines, so the document stays unmodified.
  document->StoreRecord("Tin", before);
  EXPECT_FALSE(document->IsModified()) << "rewriting the same twelve lines is no change";
  document->AddMap("Fresh");
  EXPECT_TRUE(document->IsModified());
  document->Save();
  EXPECT_FALSE(document->IsModified());
  // Reopening reads the saved bytes from disk, so the new map and its starter record must be in
  // the file itself.
  const auto reopened = OpenGameFolder(install.Executable()).document;
  EXPECT_EQ(reopened->MapNames().back(), "Fresh");
  EXPECT_EQ(reopened->ReadRecord("Fresh"), StarterRecord("Fresh"));
}

// Undo takes each edit back byte for byte and redo makes it again, in either order of
// edits, also where the lines cross the blocks the list is held in.
TEST(GameDocument, UndoAndRedoRestoreEveryLine) {
  test::SampleInstall install;
  const FolderSet folders = OpenGameFolder(install.Executable()).document->Folders();
  std::string text = install.Read("data/tweak/scripts.xml").toStdString();
  // A reference on the index's closing line is cut out of that line by a delete.
  const std::string lastReference = "Chaos'/>\r\n";
  // find gives the start of "Chaos'/>\r\n"; adding its size minus two points at the "\r", and
  // erasing two bytes joins the last reference to the closing marker's line.
  text.erase(text.find(lastReference) + lastReference.size() - 2, 2);
  // 64-byte chunks make edited lines cross chunk boundaries; the default size covers the ordinary
  // layout.
  for (const std::size_t chunkBytes : {std::size_t(64), MapList::kChunkBytes}) {
    GameDocument document(folders, MapList::FromBytes(text, chunkBytes));
    MapRecord changed = document.ReadRecord("Tin");
    changed[Field::Briefing] = "A new briefing";
    // states[0] holds the bytes before any edit, and states[i + 1] the bytes after step i.
    std::vector<std::string> states{document.Maps().ToBytes()};
    std::vector<DocumentEdit> edits;
    // Fresh is added and later deleted, and two maps are deleted around an edit of Tin's record,
    // so undo and redo must handle adding, deleting and storing in an interleaved order.
    const std::vector<std::function<DocumentEdit()>> steps{
        [&] { return document.DeleteMap("CarpetCapers"); },
        [&] { return document.AddMap("Fresh"); },
        [&] { return document.StoreRecord("Tin", changed); },
        [&] { return document.DeleteMap("Caf\xc3\xa9 Chaos"); },
        [&] { return document.DeleteMap("Fresh"); },
    };
    for (const auto& step : steps) {
      edits.push_back(step());
      EXPECT_FALSE(edits.back().Empty());
      states.push_back(document.Maps().ToBytes());
    }
    // Counts down from the last edit to 0 without an unsigned wrap. Undoing edit i must bring back
    // exactly states[i].
    for (std::size_t i = edits.size(); i-- > 0;) {
      document.Undo(edits[i]);
      ASSERT_EQ(document.Maps().ToBytes(), states[i]) << "after undoing step " << i;
    }
    // Redo runs forwards from the fully undone state, and redoing edit i must give states[i + 1].
    for (std::size_t i = 0; i < edits.size(); ++i) {
      document.Redo(edits[i]);
      ASSERT_EQ(document.Maps().ToBytes(), states[i + 1]) << "after redoing step " << i;
    }
    // After every edit is redone, CarpetCapers and Café Chaos are deleted and Fresh is added and
    // removed again, leaving three maps.
    EXPECT_EQ(document.MapNames(), (Names{"ChuteToVictory", "Wild Tin", "Tin"}));
  }
}

TEST(GameDocument, AnEditThatChangesNothingHasNothingToUndo) {
  test::SampleInstall install;
  auto document = OpenGameFolder(install.Executable()).document;
  // Storing an unchanged record must give an empty edit, and the document must stay unmodified.
  EXPECT_TRUE(document->StoreRecord("Tin", document->ReadRecord("Tin")).Empty());
  EXPECT_FALSE(document->IsModified());
}

// The document is modified exactly when it differs from the state last saved: undoing back
// to that state clears the mark, and a new edit made after an undo is a change even though
// as many edits stand in the history as when it was saved.
TEST(GameDocument, ModifiedFollowsTheHistoryBackToTheSavedState) {
  test::SampleInstall install;
  auto document = OpenGameFolder(install.Executable()).document;
  const DocumentEdit added = document->AddMap("Fresh");
  document->Save();
  EXPECT_FALSE(document->IsModified());
  // The file on disk still holds Fresh, so undoing its addition is a change.
  document->Undo(added);
  EXPECT_TRUE(document->IsModified()) << "the saved file holds the map the undo took away";
  document->Redo(added);
  EXPECT_FALSE(document->IsModified()) << "redone back to what was saved";
  document->Undo(added);
  // Same number of edits as at saving, but a different state, so the document counts as modified.
  document->AddMap("Other");
  EXPECT_TRUE(document->IsModified()) << "a new edit in place of the saved one";
}

// A name to check and the verdict CheckNewMapName must give.
struct TakenCase {
  std::string name;
  NameCheck check;
};

// The check of a new name reads only the parts of a large list that may hold it, and still
// finds every name that takes it, in whatever block and letter case.
TEST(GameDocument, NewNameIsCheckedAgainstEveryPartOfALargeList) {
  std::vector<std::string> lines{"<xomObjects>", "<XDataBank id='id-0'>"};
  // 300 references, Map0 to Map299, make the list long enough to span many 64-byte chunks.
  for (int i = 0; i < 300; ++i)
    lines.push_back("<ContainerResources href='Map" + std::to_string(i) + "'/>");
  // Last shares the closing marker's line, and Outside follows the index, so only Last counts as a
  // listed map.
  lines.push_back("<ContainerResources href='Last'/></XDataBank>");
  lines.push_back("<ContainerResources href='Outside'/>");
  // Ids of details elements take a name even when no listed map uses them. The level details id
  // Orphan-0 takes "orphan", and the commented id Hidden takes nothing.
  lines.push_back("<XContainerResourceDetails id='Leftover'>");
  lines.push_back("</XContainerResourceDetails>");
  lines.push_back("<WXFE_LevelDetails id='Orphan-0'>");
  lines.push_back("</WXFE_LevelDetails>");
  lines.push_back("<XContainerResourceDetails id='M\xc4\xb1ne'>");
  lines.push_back("</XContainerResourceDetails>");
  lines.push_back("<!-- <XContainerResourceDetails id='Hidden'> -->");
  lines.push_back("</xomObjects>");
  std::string text;
  // Lines joined with CRLF, as the sample's map list uses.
  for (const std::string& line : lines) text += line + "\r\n";
  for (const std::size_t chunkBytes : {std::size_t(64), MapList::kChunkBytes}) {
    const GameDocument document(FolderSet{}, MapList::FromBytes(text, chunkBytes));
    // Case differences are ignored, the id beyond ASCII included. Map300 is free because the maps
    // stop at Map299, and Outside is free because it stands after the index.
    for (const TakenCase& c : std::vector<TakenCase>{{"map7", NameCheck::Taken},
                                                     {"MAP299", NameCheck::Taken},
                                                     {"last", NameCheck::Taken},
                                                     {"LEFTOVER", NameCheck::Taken},
                                                     {"orphan", NameCheck::Taken},
                                                     {"MINE", NameCheck::Taken},
                                                     {"Outside", NameCheck::Accepted},
                                                     {"Hidden", NameCheck::Accepted},
                                                     {"Map300", NameCheck::Accepted}})
      EXPECT_EQ(document.CheckNewMapName(c.name), c.check)
          << c.name << " in blocks of " << chunkBytes;
  }
}

// A name beyond ASCII is checked against every id of the file, however it is spelled.
TEST(GameDocument, NewNameBeyondAsciiIsCheckedAgainstEveryElementsId) {
  // Ids of string resource details count as well, in single or double quotes, and a commented
  // element's id does not.
  const std::string text =
      "<xomObjects>\r\n<XDataBank id='id-0'>\r\n</XDataBank>\r\n"
      "<XStringResourceDetails id='Caf\xc3\xa9.Text'>\r\n</XStringResourceDetails>\r\n"
      "<XStringResourceDetails id=\"\xc3\x84rger-0\"/>\r\n"
      "<!-- <XStringResourceDetails id='Gr\xc3\xbcn'/> -->\r\n</xomObjects>\r\n";
  const GameDocument document(FolderSet{}, MapList::FromBytes(text));
  // The first id spelled in upper case is taken, and so is the second id's name without its -0
  // suffix. Gr\xc3\xbcn is free because only a comment holds it. The bare Caf\xc3\xa9 is free
  // because it is only the start of an id, not the whole id.
  for (const auto& [name, check] :
       std::vector<std::pair<std::string, NameCheck>>{{"CAF\xc3\x89.TEXT", NameCheck::Taken},
                                                      {"\xc3\xa4rger", NameCheck::Taken},
                                                      {"Gr\xc3\xbcn", NameCheck::Accepted},
                                                      {"Caf\xc3\xa9", NameCheck::Accepted}})
    EXPECT_EQ(document.CheckNewMapName(name), check) << name;
}
