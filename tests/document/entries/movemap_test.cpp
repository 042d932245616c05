// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include <gtest/gtest.h>

#include "document/entries/mapentry.h"
#include "document/entries/movemap.h"
#include "support/maplistlines.h"

using namespace rostrel;
using test::LinesOf;
using test::ListOf;
using Lines = std::vector<std::string>;

namespace {

// Four map references, A to D, with a string resource S between A and B. S is no map, so a
// position counts only the four maps. C's line starts with a tab and has a type attribute, so a
// move must carry a line exactly as it stands.
const Lines kIndex = {"<XDataBank>",
                      "  <ContainerResources href='A'/>",
                      "  <StringResources href='S'/>",
                      "  <ContainerResources href='B'/>",
                      "\t<ContainerResources type='map' href='C'/>",
                      "  <ContainerResources href='D'/>",
                      "</XDataBank>"};

// Collects the names in the order VisitMapIndex reports them. The index it passes is ignored, so
// the vector's own order is the order checked.
std::vector<std::string> Order(const MapList& maps) {
  std::vector<std::string> names;
  VisitMapIndex(maps, [&](std::size_t, std::string_view name) { names.emplace_back(name); });
  return names;
}

// One move: the map named, the 1-based place among the maps it should take, and the names expected
// afterwards.
struct MoveCase {
  std::string map;
  std::size_t position;
  std::vector<std::string> order;
};

class MoveMap : public ::testing::TestWithParam<MoveCase> {};

// The line moves as it stands, next to the map whose place it takes, and only it moves.
TEST_P(MoveMap, TakesThePlaceGivenMovingItsLineAlone) {
  MapList maps = ListOf(kIndex);
  MoveMapReference(maps, GetParam().map, GetParam().position);
  EXPECT_EQ(Order(maps), GetParam().order);
  // Sorting both sides compares the lines as a set. Equal sets mean no line was added, dropped or
  // rewritten, only reordered.
  Lines sorted = LinesOf(maps);
  Lines expected = kIndex;
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
}

// A to 1 is a move onto its own place and changes nothing; A to 4 takes the last place. C to 2 and
// B to 3 reach the same order, one moving up and one moving down.
INSTANTIATE_TEST_SUITE_P(Places, MoveMap,
                         ::testing::Values(MoveCase{"A", 1, {"A", "B", "C", "D"}},
                                           MoveCase{"A", 2, {"B", "A", "C", "D"}},
                                           MoveCase{"A", 4, {"B", "C", "D", "A"}},
                                           MoveCase{"D", 1, {"D", "A", "B", "C"}},
                                           MoveCase{"C", 2, {"A", "C", "B", "D"}},
                                           MoveCase{"B", 3, {"A", "C", "B", "D"}}));

// D takes place 2, where B stands. Its line goes directly before B's line, so it lands after S,
// not right after A.
TEST(MoveMap, MovingUpGoesBeforeTheLineOfTheMapThere) {
  MapList maps = ListOf(kIndex);
  MoveMapReference(maps, "D", 2);
  EXPECT_EQ(
      LinesOf(maps),
      (Lines{"<XDataBank>", "  <ContainerResources href='A'/>", "  <StringResources href='S'/>",
             "  <ContainerResources href='D'/>", "  <ContainerResources href='B'/>",
             "\t<ContainerResources type='map' href='C'/>", "</XDataBank>"}));
}

// what names the case and becomes the test name; kind is the Failure the refusal must carry.
struct RefusedMove {
  const char* what;
  Lines lines;
  std::string map;
  std::size_t position;
  Failure kind;
};

class RefusedMoves : public ::testing::TestWithParam<RefusedMove> {};

TEST_P(RefusedMoves, ChangeNothing) {
  MapList maps = ListOf(GetParam().lines);
  try {
    MoveMapReference(maps, GetParam().map, GetParam().position);
    // Only records the failure, so the unchanged-lines check below still runs after an unexpected
    // move.
    ADD_FAILURE() << "moved";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), GetParam().kind);
  }
  // A refused move must leave every line as it was, whichever Failure it raised.
  EXPECT_EQ(LinesOf(maps), GetParam().lines);
}

// With four maps, places 1 to 4 are valid. S is a line of the index but not a map. A reference
// that shares a line with another reference, the closing marker or a comment stops the move,
// because that line cannot be moved alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedMoves,
    ::testing::Values(RefusedMove{"place 0", kIndex, "A", 0, Failure::MoveOutOfRange},
                      RefusedMove{"past the last", kIndex, "A", 5, Failure::MoveOutOfRange},
                      RefusedMove{"not listed", kIndex, "S", 1, Failure::EntryLineNotFound},
                      RefusedMove{"listed twice",
                                  {"<XDataBank>", "<ContainerResources href='A'/>",
                                   "<ContainerResources href='B'/>",
                                   "<ContainerResources href='A'/>", "</XDataBank>"},
                                  "A",
                                  3,
                                  Failure::MoveListedTwice},
                      RefusedMove{"its line shared",
                                  {"<XDataBank>",
                                   "<ContainerResources href='A'/><ContainerResources href='B'/>",
                                   "<ContainerResources href='C'/>", "</XDataBank>"},
                                  "C",
                                  1,
                                  Failure::MoveReferenceShared},
                      RefusedMove{"the last line the index's closing line",
                                  {"<XDataBank>", "<ContainerResources href='A'/>",
                                   "<ContainerResources href='B'/></XDataBank>"},
                                  "A",
                                  2,
                                  Failure::MoveReferenceShared},
                      RefusedMove{"a comment on its line",
                                  {"<XDataBank>", "<ContainerResources href='A'/><!-- first -->",
                                   "<ContainerResources href='B'/>", "</XDataBank>"},
                                  "A",
                                  2,
                                  Failure::MoveReferenceShared}),
    [](const auto& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // '_'; "place 0" becomes "place_0".
      for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
      return name;
    });

}  // namespace
