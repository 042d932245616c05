// SPDX-License-Identifier: GPL-3.0-or-later
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "document/text/largearrays.h"

using namespace rostrel;

namespace {

using ArenaDeque = std::deque<std::string, ArenaAllocator<std::string>>;

ArenaDeque Filled(std::size_t count) {
  ArenaDeque items;
  for (std::size_t i = 0; i < count; ++i) items.push_back("item number " + std::to_string(i));
  return items;
}

}  // namespace

// A check's problems change hands as a whole: moving them copies nothing, a container moved
// from still takes items, and one given others' items lets its own go.
TEST(ArenaAllocator, ItemsChangeHandsWithTheirArena) {
  ArenaDeque from = Filled(100000);
  const std::string* first = &from.front();
  ArenaDeque to = std::move(from);
  EXPECT_EQ(&to.front(), first);
  from.push_back("after the move");
  EXPECT_EQ(from.back(), "after the move");

  ArenaDeque other = Filled(3);
  other = std::move(to);
  ASSERT_EQ(other.size(), 100000u);
  EXPECT_EQ(&other.front(), first);
  EXPECT_EQ(other.back(), "item number 99999");
}

// Arrays on pages of their own, of every size around the page sizes, hold what is put there.
TEST(LargeArrayAllocator, ArraysOfAnySizeHoldTheirItems) {
  for (std::size_t count : {1u, 65535u, 65536u, 524287u, 524288u, 524289u, 3000000u}) {
    std::vector<int, LargeArrayAllocator<int>> items(count);
    for (std::size_t i = 0; i < count; ++i) items[i] = int(i);
    EXPECT_EQ(items.back(), int(count - 1)) << count;
    items.resize(2 * count);
    EXPECT_EQ(items[count - 1], int(count - 1)) << count;
  }
}
