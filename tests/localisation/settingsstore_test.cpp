#include <gtest/gtest.h>
#include <QSettings>

#include "document/maplist.h"
#include "localisation/settingsstore.h"

using namespace rostrel;
using Value = SettingsStore::Value;

class Settings : public ::testing::Test {
 protected:
  void TearDown() override {
    QSettings(QSettings::UserScope, "Quorin", "Rostrel").clear();
    QSettings(QSettings::SystemScope, "Quorin", "Rostrel").clear();
  }
};

TEST_F(Settings, ValuesAreRememberedUnderTheirNames) {
  SettingsStore store;
  EXPECT_EQ(store.Read(Value::SkarrowLastDir), "") << "missing reads as empty";
  store.Write(Value::SkarrowLastDir, "/games/Skarrow/");
  store.Write(Value::LangFile, "/lang/de.lng");
  EXPECT_EQ(SettingsStore().Read(Value::SkarrowLastDir), "/games/Skarrow/");
  const QSettings raw(QSettings::UserScope, "Quorin", "Rostrel");
  EXPECT_EQ(raw.value("LangFile").toString(), "/lang/de.lng");
  EXPECT_EQ(raw.value("SkarrowLastDir").toString(), "/games/Skarrow/");
}

TEST_F(Settings, MachineWideValueIsReadWhenTheUserHasNone) {
  QSettings(QSettings::SystemScope, "Quorin", "Rostrel").setValue("LangFile", "/old/install.lng");
  SettingsStore store;
  EXPECT_EQ(store.Read(Value::LangFile), "/old/install.lng");
  store.Write(Value::LangFile, "/mine.lng");
  EXPECT_EQ(store.Read(Value::LangFile), "/mine.lng");
}

TEST_F(Settings, ValueThatIsNotATextFails) {
  QSettings(QSettings::UserScope, "Quorin", "Rostrel").setValue("LangFile", QStringList{"a", "b"});
  EXPECT_THROW(SettingsStore().Read(Value::LangFile), Error);
}
