// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QSettings>

#include "document/maplist.h"
#include "localisation/settingsstore.h"
#include "support/isolatedsettings.h"

using namespace rostrel;
using Value = SettingsStore::Value;

class Settings : public ::testing::Test {
 protected:
  // The isolated store outlives each test in the process, so both scopes are emptied after every
  // test; otherwise a value written here would show up in the next test.
  void TearDown() override { test::ClearSettings(); }
};

TEST_F(Settings, ValuesAreRememberedUnderTheirNames) {
  SettingsStore store;
  EXPECT_EQ(store.Read(Value::SkarrowLastDir), "") << "missing reads as empty";
  store.Write(Value::SkarrowLastDir, "/games/Skarrow/");
  store.Write(Value::LangFile, "/lang/de.lng");
  // A second, fresh store reads the value back, which shows it was stored and not just held by the
  // first object.
  EXPECT_EQ(SettingsStore().Read(Value::SkarrowLastDir), "/games/Skarrow/");
  // Reading through a raw QSettings checks the stored keys: each value is kept under the same name
  // as its Value member.
  const QSettings raw = test::StoredSettings();
  EXPECT_EQ(raw.value("LangFile").toString(), "/lang/de.lng");
  EXPECT_EQ(raw.value("SkarrowLastDir").toString(), "/games/Skarrow/");
}

TEST_F(Settings, MachineWideValueIsReadWhenTheUserHasNone) {
  // Only the machine-wide scope holds the value here. After the user's own value is written, that
  // one is read in its place.
  test::StoredSettings(QSettings::SystemScope).setValue("LangFile", "/old/install.lng");
  SettingsStore store;
  EXPECT_EQ(store.Read(Value::LangFile), "/old/install.lng");
  store.Write(Value::LangFile, "/mine.lng");
  EXPECT_EQ(store.Read(Value::LangFile), "/mine.lng");
}

TEST_F(Settings, ValueThatIsNotATextFails) {
  // A list stored where a single text is expected makes Read throw Error rather than return a
  // converted text.
  test::StoredSettings().setValue("LangFile", QStringList{"a", "b"});
  EXPECT_THROW(SettingsStore().Read(Value::LangFile), Error);
}

// A list keeps its texts in order through the settings file, a list of one and the empty list
// among them; a value of another kind fails.
TEST_F(Settings, ListsKeepTheirTexts) {
  SettingsStore store;
  EXPECT_TRUE(store.ReadList(Value::RecentInstalls).isEmpty()) << "missing reads as empty";
  for (const QStringList& texts :
       {QStringList{"/b", "/a, c", "/d"}, QStringList{"/one"}, QStringList{}}) {
    store.WriteList(Value::RecentInstalls, texts);
    // A separate QSettings on the same store is synced before a fresh store reads the list back.
    test::StoredSettings().sync();
    EXPECT_EQ(SettingsStore().ReadList(Value::RecentInstalls), texts);
  }
  // A number stored under the list's name makes ReadList throw Error.
  test::StoredSettings().setValue("RecentInstalls", 7);
  EXPECT_THROW(store.ReadList(Value::RecentInstalls), Error);
}
