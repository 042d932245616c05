#include <gtest/gtest.h>
#include <QSettings>

#include "document/maplist.h"
#include "localisation/programidentity.h"
#include "localisation/settingsstore.h"

using namespace rostrel;
using Value = SettingsStore::Value;

namespace {

// The program's settings as QSettings reaches them.
QSettings Stored(QSettings::Scope scope) {
  return QSettings(scope, kOrganisationName, kApplicationName);
}

}  // namespace

class Settings : public ::testing::Test {
 protected:
  void TearDown() override {
    Stored(QSettings::UserScope).clear();
    Stored(QSettings::SystemScope).clear();
  }
};

TEST_F(Settings, ValuesAreRememberedUnderTheirNames) {
  SettingsStore store;
  EXPECT_EQ(store.Read(Value::SkarrowLastDir), "") << "missing reads as empty";
  store.Write(Value::SkarrowLastDir, "/games/Skarrow/");
  store.Write(Value::LangFile, "/lang/de.lng");
  EXPECT_EQ(SettingsStore().Read(Value::SkarrowLastDir), "/games/Skarrow/");
  const QSettings raw = Stored(QSettings::UserScope);
  EXPECT_EQ(raw.value("LangFile").toString(), "/lang/de.lng");
  EXPECT_EQ(raw.value("SkarrowLastDir").toString(), "/games/Skarrow/");
}

TEST_F(Settings, MachineWideValueIsReadWhenTheUserHasNone) {
  Stored(QSettings::SystemScope).setValue("LangFile", "/old/install.lng");
  SettingsStore store;
  EXPECT_EQ(store.Read(Value::LangFile), "/old/install.lng");
  store.Write(Value::LangFile, "/mine.lng");
  EXPECT_EQ(store.Read(Value::LangFile), "/mine.lng");
}

TEST_F(Settings, ValueThatIsNotATextFails) {
  Stored(QSettings::UserScope).setValue("LangFile", QStringList{"a", "b"});
  EXPECT_THROW(SettingsStore().Read(Value::LangFile), Error);
}
