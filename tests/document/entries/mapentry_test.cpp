// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "document/entries/mapentry.h"
#include "support/maplistlines.h"

using namespace rostrel;
using test::ListOf;

namespace {

using Listed = std::vector<std::pair<std::size_t, std::string>>;

Listed ListedNames(const MapList& maps) {
  Listed names;
  VisitMapIndex(maps, [&](std::size_t index, std::string_view name) {
    names.emplace_back(index, std::string(name));
  });
  return names;
}

}  // namespace

// The map index lists every reference it holds, however many share a line, and nothing in a
// comment, in a CDATA section or past its closing tag.
TEST(MapIndex, ListsEveryReferenceOnALine) {
  const MapList maps = ListOf({
      "<XDataBank>",
      "<ContainerResources href='A'/> <ContainerResources type='map' href='B'/>",
      "<!-- <ContainerResources href='Old'/> --><ContainerResources href='C'></ContainerResources>",
      "<Note><![CDATA[<ContainerResources href='Text'/>]]></Note>",
      "<ContainerResources href='D'/></XDataBank><ContainerResources href='After'/>",
  });
  EXPECT_EQ(ListedNames(maps), (Listed{{1, "A"}, {1, "B"}, {2, "C"}, {4, "D"}}));
}
