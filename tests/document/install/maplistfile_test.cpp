// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/maplistfile.h"
#include "localisation/failuretexts.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/filebytes.h"
#include "support/maplistlines.h"
#include "support/sampleinstall.h"

using rostrel::Error;
using rostrel::kMaxMapListBytes;
using rostrel::LoadMapListFile;
using rostrel::MapList;
using rostrel::SaveMapListFile;
using rostrel::test::LinesOf;
using rostrel::test::ListOf;
using Lines = std::vector<std::string>;

// Tests loading the map list file with LoadMapListFile and saving it with SaveMapListFile, and the
// MapList built from its bytes. A save writes every line with CR LF, the last line too, whatever
// breaks the file was loaded with. It keeps edited and unedited chunks in order. On a failed save
// the list stays ready for another save. Loading names the path when the file is missing or cannot
// be read. It refuses a file over kMaxMapListBytes and gives its size, and it reports a failed
// allocation as too little memory. It keeps long lines whole and splits binary junk at any CR or
// LF. A pipe read in pieces gives the same list as the whole text.
TEST(MapListSave, EveryLineEndsInCrLfTheLastOneToo) {
  rostrel::test::SampleInstall install;
  const QString path = install.Path("lf.xml");
  // The file has LF breaks and no break after its last line, so both conversions are shown at
  // once.
  rostrel::test::WriteBytes(path, "<a>\n  <b/>\n</a>");
  SaveMapListFile(LoadMapListFile(path), path);
  EXPECT_EQ(rostrel::test::ReadBytes(path), "<a>\r\n  <b/>\r\n</a>\r\n");
}

TEST(MapListSave, UnchangedFileChangesOnlyItsLineBreaks) {
  rostrel::test::SampleInstall install;
  const QString path = install.Path("data/tweak/scripts.xml");
  const std::string original = rostrel::test::ReadBytes(path);
  std::string mixed = original;
  // Give the copy every kind of line break; saving must bring back the CR LF original.
  for (std::size_t at = 0, n = 0; (at = mixed.find("\r\n", at)) != std::string::npos; ++n) {
    // n counts the CR LF pairs. Pairs 0, 1 and 2 stay CR LF, become LF and become a lone CR, and
    // the pattern repeats every three pairs.
    if (n % 3 == 1) mixed.replace(at, 2, "\n");
    if (n % 3 == 2) mixed.replace(at, 2, "\r");
    // Stepping one past the start skips the one-byte replacement. On a pair that was kept it lands
    // on the LF, which cannot start a match, so the search moves on to the next pair.
    at += 1;
  }
  // The sample must hold at least two pairs, or no break was changed and the test would prove
  // nothing.
  ASSERT_NE(mixed, original);
  rostrel::test::WriteBytes(path, mixed);
  SaveMapListFile(LoadMapListFile(path), path);
  // The loaded lines are the same as the original's, so saving them with CR LF gives back the
  // original bytes.
  EXPECT_EQ(rostrel::test::ReadBytes(path), original);
}

// A file of several chunks: edited chunks and chunks written as loaded must go out in order.
TEST(MapListSave, EditedAndUnchangedChunksKeepTheirOrder) {
  rostrel::test::SampleInstall install;
  const QString path = install.Path("big.xml");
  Lines lines;
  // Each line is over 40 bytes, so counting 40 per line stops only after more than four chunks of
  // text.
  for (std::size_t i = 0; lines.size() * 40 < 4 * MapList::kChunkBytes; ++i)
    lines.push_back("  <Line n='" + std::to_string(i) + "'>" + std::string(20, 'x') + "</Line>");
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  rostrel::test::WriteBytes(path, bytes);
  MapList list = LoadMapListFile(path);
  // One change in the first chunk and one in the third; the others stay as loaded.
  list.Insert(1, {"<Inserted/>"});
  // The expected lines take each edit made on the list, so both stay in step.
  lines.insert(lines.begin() + 1, "<Inserted/>");
  // Five eighths of lines of near-equal size lies past half the text. In more than four chunks of
  // text that falls after the second chunk.
  const std::size_t third = lines.size() * 5 / 8;
  list.Erase(third, 1);
  lines.erase(lines.begin() + std::ptrdiff_t(third));
  SaveMapListFile(list, path);
  // A reload that compares every line catches chunks written out of order.
  EXPECT_EQ(LinesOf(LoadMapListFile(path)), lines);
}

TEST(MapListSave, FailureLeavesDocumentReadyToSaveAgain) {
  rostrel::test::SampleInstall install;
  MapList list = ListOf({"<x>", "</x>"});
  // The folder does not exist, so the file cannot be created there.
  const QString missingFolder = install.Path("no/such/folder/scripts.xml");
  try {
    SaveMapListFile(list, missingFolder);
    FAIL() << "saving into a missing folder succeeded";
  } catch (const Error& e) {
    EXPECT_NE(FailureText(e).toStdString().find("scripts.xml"), std::string::npos)
        << FailureText(e).toStdString();
  }
  // The failed save left the list's lines as they were.
  EXPECT_EQ(LinesOf(list), (Lines{"<x>", "</x>"}));
  const QString good = install.Path("again.xml");
  SaveMapListFile(list, good);
  // The same list then saves to a writable path, with CR LF after each line.
  EXPECT_EQ(rostrel::test::ReadBytes(good), "<x>\r\n</x>\r\n");
}

TEST(MapListLoad, MissingOrUnreadableFileNamesThePath) {
  rostrel::test::SampleInstall install;
  // One path does not exist and the other is a folder, not a file; both must fail and name what
  // was asked for.
  for (const QString& path : {install.Path("absent.xml"), install.Path("data/tweak")}) {
    try {
      LoadMapListFile(path);
      FAIL() << "loading " << path.toStdString() << " succeeded";
    } catch (const Error& e) {
      EXPECT_NE(FailureText(e).indexOf(QFileInfo(path).fileName()), -1)
          << FailureText(e).toStdString();
    }
  }
}

TEST(MapListLoad, FileLargerThanAnyMapListIsRefusedWithItsSize) {
  rostrel::test::SampleInstall install;
  const QString path = install.Path("huge.xml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file is one byte over the limit. The expected 1073741825 in the message is that size.
  ASSERT_TRUE(file.resize(qint64(kMaxMapListBytes) + 1));  // sparse: costs no disk
  file.close();
  try {
    LoadMapListFile(path);
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(FailureText(e).toStdString().find("1073741825 bytes"), std::string::npos)
        << FailureText(e).toStdString();
  }
}

TEST(MapListLoad, FailedAllocationIsReportedAsNotEnoughMemory) {
  try {
    // The std::bad_alloc thrown inside WithMemoryFor must come out as an Error with the given
    // failure, naming the given path.
    rostrel::WithMemoryFor(rostrel::Failure::NoMemoryToLoadMapList, {rostrel::PathValue("x")},
                           []() -> int { throw std::bad_alloc(); });
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(FailureText(e), "There is not enough memory to load the map list file x");
  }
}

TEST(MapListLoad, LineOfSeveralMegabytesStaysWhole) {
  // 5 << 20 is 5,242,880 bytes on a single line.
  const std::string longLine(5 << 20, 'x');
  const MapList list = MapList::FromBytes("<a>\r\n" + longLine + "\r\n</a>");
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Line(1), longLine);
  EXPECT_EQ(list.Line(2), "</a>");
}

TEST(MapListLoad, BinaryJunkLoadsAsLinesWithoutBreaksAndScansFailCleanly) {
  // The fixed seed makes the junk the same on every run.
  std::mt19937 random(7);
  std::string junk(1 << 16, '\0');
  // 1 + random() % 255 gives bytes from 1 to 255.
  for (char& c : junk) c = char(1 + random() % 255);  // no NUL, so every byte is kept
  const MapList list = MapList::FromBytes(junk);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Line(i).find_first_of("\r\n"), std::string_view::npos);
    kept += list.Line(i).size();
  }
  // Every byte other than CR and LF must survive the split, so the kept byte counts match.
  EXPECT_EQ(kept, std::size_t(std::count_if(junk.begin(), junk.end(),
                                            [](char c) { return c != '\r' && c != '\n'; })));
  // The junk holds no marked line, so the scan throws Error.
  EXPECT_THROW(list.FindMarkedLine("<XDataBank id='id-0'>", 0), Error);
}

#ifndef _WIN32  // a named pipe
// A file whose size is not known ahead (a pipe), handed over in pieces, one of which ends
// between the CR and the LF of a pair: the chunks are cut as the pieces come and move with the
// buffer as it grows, and the list is the one the whole text makes.
TEST(MapListLoad, TextReadInPiecesAsItComesIsTheWholeText) {
  QTemporaryDir folder;
  const QString pipe = folder.filePath("scripts.xml");
  // The named pipe has no size known ahead, so the loader must read until the writer closes it.
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  std::string text;
  // The text passes three chunks and mixes break kinds: LF when i is a multiple of 7 (i = 0
  // included), a lone CR for other multiples of 11, and CR LF otherwise.
  for (int i = 0; text.size() < 3 * MapList::kChunkBytes; ++i)
    text += "      <ContainerResources href='Map" + std::to_string(i) + "'/>" +
            (i % 7 == 0    ? "\n"
             : i % 11 == 0 ? "\r"
                           : "\r\n");
  // find gives the CR of the first pair from just before the chunk size; one past it, the first
  // piece ends between that CR and its LF.
  const std::size_t cut = text.find("\r\n", MapList::kChunkBytes - 10) + 1;
  std::thread writer([&] {
    QFile file(pipe);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    file.write(text.data(), qint64(cut));
    // The pause lets the reader take in the first piece before the rest arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    file.write(text.data() + cut, qint64(text.size() - cut));
  });
  // The writer's QFile closes as its thread ends, and only that ends the load.
  const MapList loaded = LoadMapListFile(pipe);
  writer.join();
  const MapList whole = MapList::FromBytes(text);
  // LoadedText must hold exactly the bytes sent, across both pieces.
  EXPECT_EQ(loaded.LoadedText(), text);
  EXPECT_EQ(LinesOf(loaded), LinesOf(whole));
  EXPECT_EQ(loaded.ToBytes(), whole.ToBytes());
  EXPECT_EQ(loaded.FindEntryLine("<ContainerResources", "Map2000"),
            whole.FindEntryLine("<ContainerResources", "Map2000"));
}
#endif
