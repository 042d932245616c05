// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packsource.h"

#include <sys/stat.h>

#include <random>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "archivemaker.h"
#include "document/error.h"
#include "document/install/filestamp.h"
#include "support/filebytes.h"

namespace rostrel {
namespace {

using test::ArchiveEntry;
using test::ArchiveFormat;
using Kind = ArchiveEntry::Kind;

// Seeding std::mt19937 makes the bytes depend on size and seed alone, so ExpectIsleMembers can
// rebuild the 300,000 bytes of seed 1 and compare them with what the pack hands back. Each draw is
// cut to its low byte by the char conversion.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

// The hash a member should report is the ContentHasher value after one Add of all its bytes; the
// tests compare it with PackMember::hash.
std::uint64_t HashOf(std::string_view bytes) {
  ContentHasher hasher;
  hasher.Add(bytes);
  return hasher.Value();
}

// The member names a refusal quotes.
std::vector<std::string> QuotedIn(const Error& e) {
  // Only the QuotedBytes alternatives are kept, in the error's own order. The FailurePath the
  // refusal also carries is left out, so the result can be compared with a plain list of member
  // names.
  std::vector<std::string> quoted;
  for (const FailureValue& value : e.Values())
    if (const auto* bytes = std::get_if<QuotedBytes>(&value)) quoted.push_back(bytes->bytes);
  return quoted;
}

// Each test gets a fresh QTemporaryDir, which removes itself and everything the test wrote when
// the fixture is destroyed.
class PackSourceTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  QString Make(const QString& stem, ArchiveFormat format, const std::vector<ArchiveEntry>& entries,
               const char* password = nullptr) const {
    // The path is the stem plus the format's ending. The password, when given, goes straight to
    // MakeArchive; only the encrypted refusal passes one.
    const QString path = PathOf(stem + test::EndingOf(format));
    test::MakeArchive(path, format, entries, password);
    return path;
  }
  QTemporaryDir dir_;
};

// The files of a pack as a modder makes one: inside a top folder, a readme beside data.
const std::vector<ArchiveEntry>& IslePack() {
  // Built once and kept for every test. The names mix backslash separators, "./" segments, an
  // empty file, a name beyond ASCII and bare folder entries, all under the top folder "Isle" that
  // reading is expected to take off.
  static const std::vector<ArchiveEntry> entries = {
      {"Isle/", {}, Kind::Folder},
      {"Isle/data/", {}, Kind::Folder},
      {"Isle/data/Maps/Isle.map", RandomBytes(300'000, 1)},
      {"Isle\\data\\tweak\\scripts.xml", "<xomArchive>\r\n</xomArchive>\r\n"},
      {"./Isle/./data/frontend/levels/Isle.tga", RandomBytes(5'000, 2)},
      {"Isle/Readme.txt", "Hi"},
      {"Isle/data/scripts/empty.lua", ""},
      {"Isle/data/scripts/Café.lua", "-- é"},
  };
  return entries;
}

// Checks a pack built from IslePack from four sides: the set of member paths, each member's size,
// hash and whole bytes, lookups by Find, and the streamed Read. The label names the archive or
// folder in every failure message.
void ExpectIsleMembers(const PackSource& pack, const std::string& label) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"data/Maps/Isle.map", RandomBytes(300'000, 1)},
      {"data/tweak/scripts.xml", "<xomArchive>\r\n</xomArchive>\r\n"},
      {"data/frontend/levels/Isle.tga", RandomBytes(5'000, 2)},
      {"Readme.txt", "Hi"},
      {"data/scripts/empty.lua", ""},
      {"data/scripts/Café.lua", "-- é"},
  };
  // In the pack's order, which a folder's listing and a 7z's writer choose for themselves.
  std::vector<std::string> shown;
  for (const PackMember& member : pack.Members()) shown.push_back(member.path);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : expected) names.push_back(name);
  // Sorting both lists compares the members as a set and leaves their order to the check after
  // Read.
  std::sort(shown.begin(), shown.end());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(shown, names) << label;
  for (const auto& [name, bytes] : expected) {
    const PackMember* member = pack.Find(name);
    ASSERT_NE(member, nullptr) << label << " " << name;
    EXPECT_EQ(member->size, bytes.size()) << label << " " << name;
    EXPECT_EQ(member->hash, HashOf(bytes)) << label << " " << name;
    EXPECT_EQ(pack.ReadWhole(*member), bytes) << label << " " << name;
  }
  // Find ignores letter case: a path spelled in other cases lands on the very same member pointer.
  EXPECT_EQ(pack.Find("DATA/maps/isle.MAP"), pack.Find("data/Maps/Isle.map")) << label;
  // Folders are not members: a path that only names a folder finds nothing.
  EXPECT_EQ(pack.Find("data/maps"), nullptr) << label;
  // Read hands each wanted member's bytes in order and says when it is whole.
  std::map<std::string, std::string> read;
  std::vector<std::string> done;
  // The filter turns down only Readme.txt, so five of the six members are read and finished.
  pack.Read([](const PackMember& m) { return m.path != "Readme.txt"; },
            [&](const PackMember& m, std::string_view part) {
              // A member's bytes must not arrive after the end callback has already reported that
              // member whole.
              EXPECT_TRUE(done.empty() || done.back() != m.path);
              read[m.path] += part;
            },
            [&](const PackMember& m) { done.push_back(m.path); });
  EXPECT_EQ(done.size(), 5u) << label;
  // The check compares the pointers Find returns and relies on them pointing into one list in pack
  // order. Each finished member must therefore stand after the one finished before it.
  for (std::size_t i = 1; i < done.size(); ++i)
    EXPECT_LT(pack.Find(done[i - 1]), pack.Find(done[i])) << label << ": not in pack order";
  for (const auto& [name, bytes] : expected)
    if (name != "Readme.txt") {
      EXPECT_EQ(read[name], bytes) << label << " " << name;
    }
}

// Each format in kArchiveFormats is built from the same entries and must read alike. FallbackName
// is the archive's name without its ending, "Isle" for every format here.
TEST_F(PackSourceTest, EveryFormatReadsItsMembersWithTheTopFolderTakenOff) {
  for (const ArchiveFormat format : test::kArchiveFormats) {
    const QString path = Make(QStringLiteral("Isle"), format, IslePack());
    const PackSource pack = PackSource::Open(path);
    ExpectIsleMembers(pack, path.toStdString());
    EXPECT_EQ(pack.FallbackName(), QStringLiteral("Isle")) << path.toStdString();
  }
}

TEST_F(PackSourceTest, FolderReadsAsAnArchiveDoes) {
  const QString root = PathOf(QStringLiteral("Isle Folder"));
  for (const ArchiveEntry& entry : IslePack()) {
    // Backslashes become slashes so that "Isle\data\tweak\scripts.xml" lands in nested folders.
    // The "./" segments resolve through the file system, and the bare folder entries are made with
    // mkpath.
    QString name = QString::fromStdString(entry.name).replace(u'\\', u'/');
    if (entry.kind == Kind::Folder)
      ASSERT_TRUE(QDir().mkpath(root + u'/' + name));
    else {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(root + u'/' + name).path()));
      test::WriteBytes(root + u'/' + name, entry.bytes);
    }
  }
  const PackSource pack = PackSource::Open(root);
  ExpectIsleMembers(pack, "folder");
  // The folder's fallback name is its full name with the space kept. The inner top folder "Isle"
  // is still taken off the members.
  EXPECT_EQ(pack.FallbackName(), QStringLiteral("Isle Folder"));
}

TEST_F(PackSourceTest, TopFolderStaysWhenItIsDataOrNotTheOnlyOne) {
  struct Case {
    const char* label;
    std::vector<ArchiveEntry> entries;
    std::vector<std::string> paths;
  };
  // The top folder comes off only when it is the sole one and is not named data in any case. In
  // "an empty second folder" an empty Other/ still counts as a second top folder, yet as a folder
  // it is not a member. In "one folder in two spellings", Isle, ISLE and the spelling with U+017F
  // are taken as one folder, so it comes off.
  const std::vector<Case> cases = {
      {"data on top",
       {{"DATA/maps/a.map", "a"}, {"DATA/b.txt", "b"}},
       {"DATA/maps/a.map", "DATA/b.txt"}},
      {"a file on top", {{"Isle/data/a.map", "a"}, {"readme", "r"}}, {"Isle/data/a.map", "readme"}},
      {"two top folders",
       {{"Isle/data/a.map", "a"}, {"Other/b", "b"}},
       {"Isle/data/a.map", "Other/b"}},
      {"an empty second folder",
       {{"Isle/data/a.map", "a"}, {"Other/", {}, Kind::Folder}},
       {"Isle/data/a.map"}},
      {"one folder in two spellings",
       {{"Isle/data/a.map", "a"}, {"ISLE/data/b.map", "b"}, {"I\u017fle/data/c.map", "c"}},
       {"data/a.map", "data/b.map", "data/c.map"}},
  };
  for (const Case& c : cases) {
    const PackSource pack =
        PackSource::Open(Make(QStringLiteral("top"), ArchiveFormat::Zip, c.entries));
    std::vector<std::string> paths;
    for (const PackMember& member : pack.Members()) paths.push_back(member.path);
    // The paths are compared in order, so zip members must come back in the order they were
    // written.
    EXPECT_EQ(paths, c.paths) << c.label;
  }
}

// One refused pack holds its entries, the kind expected, and the member names the error must quote
// in order. It also gives the password and limits to use, by default none and a default-built
// PackLimits.
struct Refusal {
  const char* label;
  ArchiveFormat format;
  std::vector<ArchiveEntry> entries;
  Failure kind;
  std::vector<std::string> named;
  const char* password = nullptr;
  PackLimits limits = {};
};

// Each unsafe pack is refused whole with the kind that says why, naming its members.
TEST_F(PackSourceTest, UnsafePacksAreRefusedNamingTheMember) {
  // 6 << 20 is 6,291,456 zero bytes. Such a run packs to a tiny fraction of its size, and the
  // three bomb cases rely on that.
  const std::string zeros(6 << 20, '\0');
  const ArchiveEntry map{"data/maps/Isle.map", "map"};
  // With memberBytes 1000, RandomBytes(1001, 3) is one byte over. With packBytes 3000, data/1 to
  // data/3 make exactly 3000 and pass. data/4 brings the total to 4000, so only it is named: the
  // limit may be reached but not passed.
  PackLimits small;
  small.memberBytes = 1000;
  small.packBytes = 3000;
  // In "a file and a folder", the folder data/maps implied by the second member clashes with the
  // file data/Maps and is quoted first. "The same name twice" quotes the one name twice.
  const std::vector<Refusal> cases = {
      {"climbs out",
       ArchiveFormat::Zip,
       {map, {"../evil.map", "x"}},
       Failure::PackMemberOutside,
       {"../evil.map"}},
      {"climbs out inside",
       ArchiveFormat::Tar,
       {{"data/../../evil", "x"}},
       Failure::PackMemberOutside,
       {"data/../../evil"}},
      {"climbs out by backslash",
       ArchiveFormat::SevenZip,
       {{"data\\..\\..\\evil", "x"}},
       Failure::PackMemberOutside,
       {"data\\..\\..\\evil"}},
      {"absolute",
       ArchiveFormat::Tar,
       {{"/etc/evil", "x"}},
       Failure::PackMemberAbsolute,
       {"/etc/evil"}},
      {"absolute by backslash",
       ArchiveFormat::Tar,
       {{"\\evil", "x"}},
       Failure::PackMemberAbsolute,
       {"\\evil"}},
      {"drive", ArchiveFormat::Zip, {{"C:/evil", "x"}}, Failure::PackMemberDrive, {"C:/evil"}},
      {"drive's folder",
       ArchiveFormat::Tar,
       {{"c:evil", "x"}},
       Failure::PackMemberDrive,
       {"c:evil"}},
      {"device name",
       ArchiveFormat::Zip,
       {{"data/maps/con.map", "x"}},
       Failure::PackMemberNameUnfit,
       {"data/maps/con.map"}},
      {"stream",
       ArchiveFormat::Zip,
       {{"data/maps/a.map:hidden", "x"}},
       Failure::PackMemberNameUnfit,
       {"data/maps/a.map:hidden"}},
      {"no name", ArchiveFormat::Zip, {{".", "x"}}, Failure::PackMemberNameEmpty, {"."}},
      {"symbolic link",
       ArchiveFormat::Tar,
       {map, {"data/maps/Link.map", {}, Kind::SymbolicLink, "/etc/passwd"}},
       Failure::PackMemberLink,
       {"data/maps/Link.map"}},
      {"symbolic link in a zip",
       ArchiveFormat::Zip,
       {{"data/maps", {}, Kind::SymbolicLink, "/tmp"}},
       Failure::PackMemberLink,
       {"data/maps"}},
      {"hard link",
       ArchiveFormat::Tar,
       {map, {"data/maps/Hard.map", {}, Kind::HardLink, "data/maps/Isle.map"}},
       Failure::PackMemberLink,
       {"data/maps/Hard.map"}},
      {"fifo",
       ArchiveFormat::Tar,
       {{"data/maps/Pipe.map", {}, Kind::Fifo}},
       Failure::PackMemberNotFile,
       {"data/maps/Pipe.map"}},
      {"device",
       ArchiveFormat::TarGz,
       {{"data/maps/Disk.map", {}, Kind::Device}},
       Failure::PackMemberNotFile,
       {"data/maps/Disk.map"}},
      {"one name in two cases",
       ArchiveFormat::Zip,
       {{"data/maps/A.map", "a"}, {"DATA/maps/a.MAP", "b"}},
       Failure::PackMembersOneName,
       {"data/maps/A.map", "DATA/maps/a.MAP"}},
      {"one name in two cases, 7z",
       ArchiveFormat::SevenZip,
       {{"data/maps/A.map", "a"}, {"DATA/maps/a.MAP", "b"}},
       Failure::PackMembersOneName,
       {"data/maps/A.map", "DATA/maps/a.MAP"}},
      {"one name beyond ASCII",
       ArchiveFormat::Tar,
       {{"data/maps/Île.map", "a"}, {"data/maps/île.map", "b"}},
       Failure::PackMembersOneName,
       {"data/maps/Île.map", "data/maps/île.map"}},
      {"a file and a folder",
       ArchiveFormat::Tar,
       {{"data/Maps", "a"}, {"data/maps/a.map", "b"}},
       Failure::PackMembersOneName,
       {"data/maps", "data/Maps"}},
      {"the same name twice",
       ArchiveFormat::Tar,
       {map, map},
       Failure::PackMembersOneName,
       {"data/maps/Isle.map", "data/maps/Isle.map"}},
      {"encrypted",
       ArchiveFormat::Zip,
       {{"data/maps/Secret.map", "secret"}},
       Failure::PackMemberEncrypted,
       {"data/maps/Secret.map"},
       "password"},
      {"zip bomb",
       ArchiveFormat::Zip,
       {map, {"data/maps/Zeros.map", zeros}},
       Failure::PackMemberPackedTooTightly,
       {"data/maps/Zeros.map"}},
      {"tar bomb",
       ArchiveFormat::TarGz,
       {map, {"data/maps/Zeros.map", zeros}},
       Failure::PackMemberPackedTooTightly,
       {"data/maps/Zeros.map"}},
      {"7z bomb",
       ArchiveFormat::SevenZip,
       {{"data/maps/Zeros.map", zeros}},
       Failure::PackMemberPackedTooTightly,
       {"data/maps/Zeros.map"}},
      {"file too large",
       ArchiveFormat::Tar,
       {{"data/maps/Big.map", RandomBytes(1001, 3)}},
       Failure::PackMemberTooLarge,
       {"data/maps/Big.map"},
       nullptr,
       small},
      {"file too large by its bytes",
       ArchiveFormat::Zip,
       {{"data/maps/Big.map", RandomBytes(1001, 3)}},
       Failure::PackMemberTooLarge,
       {"data/maps/Big.map"},
       nullptr,
       small},
      {"pack too large",
       ArchiveFormat::TarXz,
       {{"data/1", RandomBytes(1000, 4)},
        {"data/2", RandomBytes(1000, 5)},
        {"data/3", RandomBytes(1000, 6)},
        {"data/4", RandomBytes(1000, 7)}},
       Failure::PackTooLarge,
       {"data/4"},
       nullptr,
       small},
  };
  // Every case uses the same stem, and each archive is removed afterwards, so no case's file stays
  // beside the next.
  for (const Refusal& c : cases) {
    const QString path = Make(QStringLiteral("refused"), c.format, c.entries, c.password);
    try {
      PackSource::Open(path, c.limits);
      ADD_FAILURE() << c.label << ": opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), c.kind) << c.label << ": " << e.what();
      EXPECT_EQ(QuotedIn(e), c.named) << c.label;
      // Values() must hold something before front() is taken, so this stops the case rather than
      // read from an empty list.
      ASSERT_FALSE(e.Values().empty());
      // The first value must be a FailurePath naming the archive. std::get throws
      // std::bad_variant_access if it holds another alternative, and the thrown exception fails
      // the test.
      EXPECT_EQ(std::get<FailurePath>(e.Values().front()).path, path) << c.label;
    }
    QFile::remove(path);
  }
}

// A small file of zeros, or one that packs a good deal but not a hundred times, is no bomb.
TEST_F(PackSourceTest, WellPackedFilesAreNoBombs) {
  // Lines with random numbers below 100,000 are repeated until the text reaches 3 << 20 =
  // 3,145,728 bytes, which packs well. It sits beside 900,000 zeros and 3 << 19 = 1,572,864 random
  // bytes that hardly pack at all.
  std::mt19937 random(7);
  std::string text;
  while (text.size() < (3 << 20))
    text += "<Level_FileName>map" + std::to_string(random() % 100'000) + "</Level_FileName>\r\n";
  for (const ArchiveFormat format : test::kArchiveFormats) {
    const QString path = Make(QStringLiteral("packed"), format,
                              {{"data/zeros", std::string(900'000, '\0')},
                               {"data/text", text},
                               {"data/random", RandomBytes(3 << 19, 8)}});
    // Open with its default limits must accept this pack in every format.
    EXPECT_NO_THROW(PackSource::Open(path)) << path.toStdString();
  }
}

// A cut or damaged archive is refused, never read as far as it goes. A tar has no sums of its
// files' bytes and libarchive does not check a gzip stream's, so only the formats with sums are
// damaged in the middle; a plain tar's end holds nothing but padding.
TEST_F(PackSourceTest, DamagedArchivesAreRefused) {
  // The two random members hold 200,000 bytes each, so the flipped bytes at 100,000 lie well
  // inside the packed data, away from either end of the archive.
  const std::vector<ArchiveEntry> entries = {{"data/maps/A.map", RandomBytes(200'000, 9)},
                                             {"data/maps/B.map", RandomBytes(200'000, 10)}};
  // Which kind comes out depends on where each format notices the harm. Any of these five is
  // accepted; a read that succeeds is not.
  const std::vector<Failure> damaged = {Failure::PackDamaged, Failure::PackDamagedAfter,
                                        Failure::PackMemberDamaged, Failure::PackMemberCutShort,
                                        Failure::PackNotArchive};
  for (const ArchiveFormat format : test::kArchiveFormats) {
    const QString path = Make(QStringLiteral("whole"), format, entries);
    const std::string bytes = test::ReadBytes(path);
    std::vector<std::pair<const char*, std::string>> spoilt = {
        {"cut in the middle", bytes.substr(0, bytes.size() * 3 / 4)}};
    if (format != ArchiveFormat::Tar)
      spoilt.push_back({"cut at the end", bytes.substr(0, bytes.size() - 40)});
    if (format == ArchiveFormat::Zip || format == ArchiveFormat::SevenZip ||
        format == ArchiveFormat::TarXz) {
      std::string flipped = bytes;
      // Inverting 16 bytes in a row changes every bit of each of them.
      for (std::size_t at = 100'000; at < 100'016; ++at) flipped[at] = char(~flipped[at]);
      spoilt.push_back({"flipped", flipped});
    }
    for (const auto& [how, spoiltBytes] : spoilt) {
      // Each spoilt version is written over the one before under the same name.
      const QString cut = PathOf(QStringLiteral("spoilt") + test::EndingOf(format));
      test::WriteBytes(cut, spoiltBytes);
      try {
        PackSource::Open(cut);
        ADD_FAILURE() << how << " " << cut.toStdString() << " opened";
      } catch (const Error& e) {
        EXPECT_NE(std::find(damaged.begin(), damaged.end(), e.Kind()), damaged.end())
            << how << " " << cut.toStdString() << ": " << e.what();
      }
    }
  }
}

TEST_F(PackSourceTest, WhatIsNoArchiveIsRefused) {
  test::WriteBytes(PathOf("text.zip"), "This is no archive at all, only a text.\n");
  test::WriteBytes(PathOf("empty.7z"), "");
  test::WriteBytes(PathOf("pack.rar"), "Rar!");
  // The ending does not decide. A text named .zip, an empty .7z and a four-byte .rar each fail as
  // PackNotArchive, while a file that does not exist fails as CannotRead, a different kind.
  for (const char* name : {"text.zip", "empty.7z", "pack.rar"}) {
    try {
      PackSource::Open(PathOf(name));
      ADD_FAILURE() << name << " opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), Failure::PackNotArchive) << name << ": " << e.what();
    }
  }
  try {
    PackSource::Open(PathOf("missing.zip"));
    ADD_FAILURE() << "a missing pack opened";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), Failure::CannotRead);
  }
}

// A member whose name is no UTF-8 cannot be spelled for the install, and is refused.
TEST_F(PackSourceTest, NameThatIsNoTextIsRefused) {
  // 0xE9 opens a three-byte UTF-8 sequence, and the '.' after it cannot continue one, so the name
  // is no valid UTF-8.
  const QString path =
      Make(QStringLiteral("latin1"), ArchiveFormat::Tar, {{"data/caf\xe9.map", "x"}});
  try {
    PackSource::Open(path);
    ADD_FAILURE() << "opened";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), Failure::PackMemberNameNotText) << e.what();
  }
}

// Read finds the pack as Open left it, or throws: a member's bytes, or the members, changed.
TEST_F(PackSourceTest, PackChangedSinceOpenIsRefusedOnRead) {
  // Each change rewrites the archive at the same path after Open. The pack object then holds the
  // members and hashes of the first version while the file on disk is the second.
  const std::vector<ArchiveEntry> entries = {{"data/maps/A.map", "first"},
                                             {"data/maps/B.map", "second"}};
  struct Change {
    const char* how;
    std::vector<ArchiveEntry> entries;
  };
  const std::vector<Change> changes = {
      {"other bytes", {{"data/maps/A.map", "first"}, {"data/maps/B.map", "SECOND"}}},
      {"a member before", {{"data/maps/0.map", "new"}, entries[0], entries[1]}},
      {"a member less", {entries[0]}},
      {"a link in its place", {entries[0], {"data/maps/B.map", {}, Kind::SymbolicLink, "A.map"}}},
  };
  for (const Change& change : changes) {
    // A fresh archive is made for each change, since the last round left the changed one behind.
    const QString path = Make(QStringLiteral("changing"), ArchiveFormat::Tar, entries);
    const PackSource pack = PackSource::Open(path);
    test::MakeArchive(path, ArchiveFormat::Tar, change.entries);
    std::vector<std::string> done;
    try {
      pack.Read([](const PackMember&) { return true; }, [](const PackMember&, std::string_view) {},
                [&](const PackMember& m) { done.push_back(m.path); });
      ADD_FAILURE() << change.how << ": read";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), Failure::PackChanged) << change.how << ": " << e.what();
    }
    // In every change the second member differs, moves or goes, so it must never be reported
    // whole, whatever became of the first.
    EXPECT_TRUE(std::find(done.begin(), done.end(), "data/maps/B.map") == done.end()) << change.how;
    // ReadWhole of a single member must refuse the changed archive too, not only the streaming
    // Read.
    EXPECT_THROW(pack.ReadWhole(pack.Members()[1]), Error) << change.how;
  }
}

// Each test starts from a folder holding one plain file, data/maps/Isle.map, so any refusal comes
// from what the test adds. ExpectRefused wants exactly one member quoted.
class FolderPackTest : public PackSourceTest {
 protected:
  void SetUp() override {
    root_ = PathOf(QStringLiteral("Folder"));
    ASSERT_TRUE(QDir().mkpath(root_ + "/data/maps"));
    test::WriteBytes(root_ + "/data/maps/Isle.map", "map");
  }
  void ExpectRefused(Failure kind, const std::string& member) {
    try {
      PackSource::Open(root_);
      ADD_FAILURE() << member << ": opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), kind) << e.what();
      EXPECT_EQ(QuotedIn(e), std::vector<std::string>{member});
    }
  }
  QString root_;
};

TEST_F(FolderPackTest, SymbolicLinkToAFileIsRefused) {
  // The link points at a member of the pack itself and is still refused.
  ASSERT_TRUE(QFile::link(root_ + "/data/maps/Isle.map", root_ + "/data/maps/Other.map"));
  ExpectRefused(Failure::PackMemberLink, "data/maps/Other.map");
}

TEST_F(FolderPackTest, SymbolicLinkToAFolderIsRefusedAndNotFollowed) {
  const QString outside = PathOf(QStringLiteral("Outside"));
  ASSERT_TRUE(QDir().mkpath(outside));
  test::WriteBytes(outside + "/secret", "secret");
  // The link is quoted by its own name, data/scripts, and not by anything inside the folder it
  // points to.
  ASSERT_TRUE(QFile::link(outside, root_ + "/data/scripts"));
  ExpectRefused(Failure::PackMemberLink, "data/scripts");
}

TEST_F(FolderPackTest, FifoIsRefused) {
  // mkfifo returns 0 once the named pipe exists; mode 0644 gives it plain read and write rights.
  ASSERT_EQ(mkfifo(QFile::encodeName(root_ + "/data/maps/Pipe.map").constData(), 0644), 0);
  ExpectRefused(Failure::PackMemberNotFile, "data/maps/Pipe.map");
}

// A file replaced by a link between the check and the read is not read through it.
TEST_F(FolderPackTest, LinkPutInAFilesPlaceAfterOpenIsNotRead) {
  const PackSource pack = PackSource::Open(root_);
  const QString secret = PathOf(QStringLiteral("secret"));
  // The secret holds the same three bytes "map" as the file it replaces. Size and hash therefore
  // match, and only the link itself can give the change away.
  test::WriteBytes(secret, "map");
  ASSERT_TRUE(QFile::remove(root_ + "/data/maps/Isle.map"));
  ASSERT_TRUE(QFile::link(secret, root_ + "/data/maps/Isle.map"));
  // Members()[0] is the folder's only member, data/maps/Isle.map.
  EXPECT_THROW(pack.ReadWhole(pack.Members()[0]), Error);
}

// A folder's listing comes in whatever order its file system keeps (hashed on ext4, newest
// first on tmpfs, where the two folders below list in opposite orders): the members come in one
// order whatever it is, so that a plan, the record and an export are the same on every machine.
TEST_F(PackSourceTest, AFoldersMembersComeSortedWhateverOrderTheyWereMadeIn) {
  // std::sort compares bytes, and these names make byte order differ from other orders.
  // "Readme.txt" comes first since 'R' is below 'd'. "data-notes.txt" comes before "data/..."
  // since '-' is 0x2D and '/' is 0x2F. "data/Zeta.lua" comes before "data/frontend" since 'Z' is
  // below 'f'.
  std::vector<std::string> names = {"Readme.txt",         "data/maps/Crag.map",
                                    "data/maps/Isle.map", "data/maps/isle-2.map",
                                    "data/Zeta.lua",      "data/scripts/a.lua",
                                    "data/scripts/B.lua", "data/scripts/nested/c.lua",
                                    "data-notes.txt",     "data/frontend/levels/Isle.tga"};
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // The /dev/shm roots are added only when a temporary folder can be made there; otherwise the
  // test runs on the two roots in the fixture's folder.
  QTemporaryDir onTmpfs(QStringLiteral("/dev/shm/rostrel-test-XXXXXX"));
  std::vector<QString> roots = {PathOf(QStringLiteral("Made first first")),
                                PathOf(QStringLiteral("Made last first"))};
  if (onTmpfs.isValid())
    roots.insert(roots.end(), {onTmpfs.filePath(QStringLiteral("Made first first")),
                               onTmpfs.filePath(QStringLiteral("Made last first"))});
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const QString& root = roots[i];
    std::vector<std::string> made = sorted;
    // Odd roots get their files made in reverse byte order, so each pair of roots is made in
    // opposite orders.
    if (i % 2 == 1) std::reverse(made.begin(), made.end());
    for (const std::string& name : made) {
      const QString path = root + u'/' + QString::fromStdString(name);
      ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
      // Each file's bytes are its own name, so no two files share contents.
      test::WriteBytes(path, name);
    }
    const PackSource pack = PackSource::Open(root);
    std::vector<std::string> shown;
    for (const PackMember& member : pack.Members()) shown.push_back(member.path);
    // The same byte-sorted list is expected from every root, whatever order its files were made
    // in.
    EXPECT_EQ(shown, sorted) << root.toStdString();
  }
}

}  // namespace
}  // namespace rostrel
