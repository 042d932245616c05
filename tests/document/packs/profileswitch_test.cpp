// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "document/error.h"
#include "document/packs/packplan.h"

using namespace rostrel;

namespace {

// The record of three packs installed in the order A, B, C, every one enabled.
PackRecord ThreePacks() {
  PackRecord record;
  for (const char* name : {"A", "B", "C"}) {
    InstalledPack pack;
    pack.info.name = name;
    // Sequences are taken from the record in turn, so A is installed first and C last.
    pack.sequence = record.TakeSequence();
    record.packs.push_back(pack);
  }
  return record;
}

Profile ProfileOf(std::vector<ProfilePack> packs) {
  // Every profile is named "Evening", which the refusal test expects as its first value.
  return {"Evening", std::move(packs)};
}

std::vector<QString> NamesEnabled(const ProfileSwitch& change) {
  std::vector<QString> names;
  for (const ProfileSwitch::Enable& enable : change.enable) names.push_back(enable.name);
  return names;
}

}  // namespace

TEST(ProfileSwitch, DisablesWhatTheProfileLacksAndPutsItsPacksInItsOrder) {
  const struct {
    const char* what;
    std::vector<QString> profile;
    std::vector<QString> disable;
    std::vector<QString> enable;
  } cases[] = {
      {"all to none", {}, {"C", "B", "A"}, {}},
      {"the packs as they are", {"A", "B", "C"}, {}, {}},
      {"the packs in another letter case", {"a", "b", "c"}, {}, {}},
      {"one left out", {"A", "C"}, {"B"}, {}},
      {"the last two swapped", {"A", "C", "B"}, {"C", "B"}, {"C", "B"}},
      {"all reversed", {"C", "B", "A"}, {"C", "B", "A"}, {"C", "B", "A"}},
      {"one left out and two swapped", {"C", "A"}, {"C", "B", "A"}, {"C", "A"}},
  };
  // Disables are listed with the last installed pack first. For "the last two swapped", A can stay
  // where it is, so C and B are disabled and then enabled again in the profile's order, C then B.
  const PackRecord record = ThreePacks();
  for (const auto& c : cases) {
    std::vector<ProfilePack> packs;
    // Each profile pack is given empty lists of file choices.
    for (const QString& name : c.profile) packs.push_back({name, {}, {}});
    const ProfileSwitch change = SwitchOrder(record, ProfileOf(packs));
    EXPECT_EQ(change.disable, c.disable) << c.what;
    EXPECT_EQ(NamesEnabled(change), c.enable) << c.what;
  }
}

TEST(ProfileSwitch, APackEnabledAgainTakesTheChoicesItsInstallMade) {
  const ProfileSwitch change = SwitchOrder(
      ThreePacks(), ProfileOf({{"A", {}, {}},
                               {"C", {"data/scripts/stdvs.lua"}, {"data/maps/Isle.xan"}},
                               {"B", {}, {}}}));
  ASSERT_EQ(NamesEnabled(change), (std::vector<QString>{"C", "B"}));
  // enable[0] is C. Its two lists become TakePack and KeepMine choices, and For matches paths
  // regardless of letter case.
  const ConflictChoices& choices = change.enable[0].choices;
  EXPECT_EQ(choices.For("data/scripts/STDVS.lua"), ConflictChoice::TakePack);
  EXPECT_EQ(choices.For("data/maps/Isle.xan"), ConflictChoice::KeepMine);
  EXPECT_EQ(choices.For("data/maps/Other.xan"), ConflictChoice::Undecided);
  // B's profile entry has no choices, so none are carried over.
  EXPECT_EQ(change.enable[1].choices.perFile.size(), 0u);
}

TEST(ProfileSwitch, AProfileHoldingAPackNoLongerInstalledIsRefusedNamingIt) {
  try {
    SwitchOrder(ThreePacks(), ProfileOf({{"A", {}, {}}, {"Gone", {}, {}}}));
    FAIL() << "the switch was planned";
  } catch (const Error& failure) {
    EXPECT_EQ(failure.Kind(), Failure::ProfilePackGone);
    // The values are the profile's name, then the name of the missing pack.
    ASSERT_EQ(failure.Values().size(), 2u);
    EXPECT_EQ(std::get<QString>(failure.Values()[0]), "Evening");
    EXPECT_EQ(std::get<QString>(failure.Values()[1]), "Gone");
  }
}
