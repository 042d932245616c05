// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/sampleinstall.h"
#include "support/windowhelpers.h"
#include "ui/dialogscript.h"
#include "ui/mainwindow.h"

using namespace rostrel;

namespace {

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

}  // namespace

// A window started in German words the core's failures in German, naming the file or folder
// that failed, with the values the core gave filled in.
class GermanFailuresTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    test::IsolateSettings();
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void init() {
    test::ClearSettings();
    Texts().FillLangKeys();
    test::StoredSettings().setValue("LangFile",
                                    QStringLiteral(ROSTREL_RESOURCES_DIR "/German.lng"));
  }
  void cleanup() {
    test::DropPendingModalActions();
    Texts().FillLangKeys();
  }

  // An install without its maps folder: the message names the folder and the missing part.
  void installWithoutMapsFolder() {
    test::SampleInstall install;
    install.Remove(QStringLiteral("data/maps"));
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    QVERIFY(!window.Document());
    QCOMPARE(script.Messages().size(), 1u);
    const QString text = script.Messages()[0].text;
    const QString expected = QStringLiteral("Der Ordner %1 ist keine Spielinstallation: %2/ fehlt.")
                                 .arg(Native(QFileInfo(install.Executable()).absolutePath()),
                                      Native(install.Path(QStringLiteral("data/maps"))));
    QCOMPARE(text, expected);
  }

  // A map list whose index never closes: the failure of reading it names the map list file.
  void unclosedMapIndex() {
    test::SampleInstall install;
    const QString mapList = QStringLiteral("data/tweak/scripts.xml");
    QByteArray bytes = install.Read(mapList);
    QVERIFY(bytes.contains("</XDataBank>"));
    install.Write(mapList, bytes.replace("</XDataBank>", ""));
    DialogScript script;
    MainWindow window;
    Open(window, script, install.Executable());
    QCOMPARE(script.Messages().size(), 1u);
    QCOMPARE(script.Messages()[0].text,
             QStringLiteral("Keine Zeile mit \"</XDataBank>\" schließt den Kartenindex von %1.")
                 .arg(Native(install.Path(mapList))));
  }

 private:
  static void Open(MainWindow& window, DialogScript& script, const QString& executable) {
    script.NextFile(executable);
    window.findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
  }
};

QTEST_MAIN(GermanFailuresTest)
#include "germanfailures_test.moc"
