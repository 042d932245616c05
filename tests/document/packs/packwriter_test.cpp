// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packwriter.h"

#include <random>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "document/error.h"
#include "document/install/filestamp.h"
#include "document/packs/packsource.h"
#include "support/filebytes.h"

namespace rostrel {
namespace {

// A seeded std::mt19937 makes the same bytes for the same seed on every run, so a failure can be
// repeated; char(random()) keeps the low byte of each 32-bit draw.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

// Each test gets a new temporary folder, which QTemporaryDir removes with everything in it when
// the test ends.
class PackWriterTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  // Every name in the folder, to see that no temporary was left.
  QStringList Names() const {
    // Hidden is included so that a temporary whose name starts with a dot is still seen. QDir
    // sorts by name by default, so the expected lists below are written in that order.
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QTemporaryDir dir_;
};

TEST_F(PackWriterTest, ZipReadsBackAsWritten) {
  // 3 << 20 is 3 MiB of random bytes from seed 1, so the test can check a large member byte for
  // byte when it is read back.
  const std::string map = RandomBytes(3 << 20, 1);
  test::WriteBytes(PathOf("Isle.map"), map);
  const QString zip = PathOf("Isle.zip");
  {
    PackWriter writer(zip);
    writer.AddBytes("data/tweak/scripts.xml", "<xomArchive>\r\n</xomArchive>\r\n");
    // This name is given with backslashes, but the expected paths list it as "data/maps/Isle.map",
    // so the writer stores it with forward slashes.
    writer.AddFile("data\\maps\\Isle.map", PathOf("Isle.map"));
    writer.AddBytes("data/scripts/Isle/Empty.lua", "");
    // A non-ASCII member name and non-ASCII JSON text check that UTF-8 comes back unchanged.
    writer.AddBytes("data/frontend/levels/Île.tga", "tga");
    writer.AddBytes("rostrel-pack.json", "{\"name\": \"Isle\", \"author\": \"Zoë\"}");
    writer.Commit();
  }
  const PackSource pack = PackSource::Open(zip);
  std::vector<std::string> paths;
  for (const PackMember& member : pack.Members()) paths.push_back(member.path);
  // The members come back in the order they were added, not sorted.
  EXPECT_EQ(paths, (std::vector<std::string>{"data/tweak/scripts.xml", "data/maps/Isle.map",
                                             "data/scripts/Isle/Empty.lua",
                                             "data/frontend/levels/Île.tga", "rostrel-pack.json"}));
  EXPECT_EQ(pack.ReadWhole(*pack.Find("data/maps/Isle.map")), map);
  EXPECT_EQ(pack.ReadWhole(*pack.Find("rostrel-pack.json")),
            "{\"name\": \"Isle\", \"author\": \"Zoë\"}");
  EXPECT_EQ(pack.ReadWhole(*pack.Find("data/scripts/Isle/Empty.lua")), "");
  // Only the source map and the zip remain, so Commit left no temporary beside them.
  EXPECT_EQ(Names(), (QStringList{"Isle.map", "Isle.zip"}));
}

// The old file stays until Commit; a writer dropped without one leaves it, and no temporary.
TEST_F(PackWriterTest, ExistingFileIsReplacedOnlyAtCommit) {
  const QString zip = PathOf("Isle.zip");
  test::WriteBytes(zip, "old");
  {
    PackWriter writer(zip);
    writer.AddBytes("data/maps/Isle.map", RandomBytes(1 << 20, 2));
    // Before Commit, the zip path still holds the old bytes.
    EXPECT_EQ(test::ReadBytes(zip), "old");
  }
  // The writer was destroyed without a Commit, so the old file is untouched, and the next line
  // finds no temporary.
  EXPECT_EQ(test::ReadBytes(zip), "old");
  EXPECT_EQ(Names(), QStringList{"Isle.zip"});
  // Only AtExisting::Replace lets Commit put the zip over a file that already stands at its path.
  PackWriter writer(zip, PackWriter::AtExisting::Replace);
  writer.AddBytes("data/maps/Isle.map", "new");
  writer.Commit();
  EXPECT_EQ(PackSource::Open(zip).Members().size(), 1u);
}

// A writer not told to replace refuses whatever stands at its path as it puts the zip there: a
// file or a link put there while the zip was written stays as it is, and no temporary is left.
TEST_F(PackWriterTest, AnEntryPutThereWhileWritingIsNotReplaced) {
  test::WriteBytes(PathOf("mine.txt"), "mine");
  // Each pass runs once with a plain file and once with a link. Either one is made after the
  // writer has started.
  for (const bool link : {false, true}) {
    const QString zip = PathOf("Isle.zip");
    {
      PackWriter writer(zip);
      writer.AddBytes("data/maps/Isle.map", RandomBytes(1 << 20, 4));
      if (link) {
        ASSERT_TRUE(QFile::link(PathOf("mine.txt"), zip));
      } else {
        test::WriteBytes(zip, "my only copy");
      }
      try {
        writer.Commit();
        ADD_FAILURE() << "the zip was put over " << (link ? "a link" : "a file");
      } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), Failure::PackOutputExists);
      }
    }
    // The entry must still be a link in the link pass, and its target must still read "mine".
    EXPECT_EQ(QFileInfo(zip).isSymLink(), link);
    EXPECT_EQ(test::ReadBytes(zip), link ? "mine" : "my only copy");
    EXPECT_EQ(test::ReadBytes(PathOf("mine.txt")), "mine");
    EXPECT_EQ(Names(), (QStringList{"Isle.zip", "mine.txt"}));
    // The entry is removed so the next pass starts with nothing at the zip path.
    QFile::remove(zip);
  }
}

// A file that cannot be read half-way through the pack stops it, and leaves nothing.
TEST_F(PackWriterTest, FailureMidWayLeavesNoFile) {
  const QString zip = PathOf("Isle.zip");
  try {
    // The writer lives inside the try block. The throw from AddFile destroys it, and the empty
    // folder at the end shows that the 1 MiB member already written was dropped too.
    PackWriter writer(zip);
    writer.AddBytes("data/maps/Isle.map", RandomBytes(1 << 20, 3));
    writer.AddFile("data/maps/Missing.map", PathOf("Missing.map"));
    ADD_FAILURE() << "a missing file was added";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), Failure::CannotRead);
  }
  EXPECT_EQ(Names(), QStringList());
}

// Each case adds an accepted first name, then a refused second one. The last case is refused only
// because it matches the first once letter case and slashes are folded.
TEST_F(PackWriterTest, NamesAPackWouldRefuseAreRefused) {
  struct Case {
    const char* first;
    const char* second;
    Failure kind;
  };
  for (const Case& c :
       {Case{"data/a", "../b", Failure::PackMemberOutside},
        Case{"data/a", "C:/b", Failure::PackMemberDrive},
        Case{"data/a", "./", Failure::PackMemberNameEmpty},
        Case{"data/maps/A.map", "DATA\\maps\\a.MAP", Failure::PackMembersOneName}}) {
    try {
      PackWriter writer(PathOf("refused.zip"));
      writer.AddBytes(c.first, "a");
      writer.AddBytes(c.second, "b");
      ADD_FAILURE() << c.second << " was written";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), c.kind) << c.second;
    }
  }
  // No case left refused.zip or any temporary in the folder.
  EXPECT_EQ(Names(), QStringList());
}

}  // namespace
}  // namespace rostrel
