// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <memory>
#include <set>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVariant>

#include "document/entries/mapcheck.h"
#include "document/entries/maprecord.h"
#include "document/gamedocument.h"
#include "document/maplist.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "support/isolatedsettings.h"
#include "support/sampleinstall.h"
#include "ui/dialogscript.h"
#include "ui/mapeditordialog.h"
#include "ui/standarddialogs.h"
#include "ui/tgapreview.h"

using namespace rostrel;

namespace {

// The map list's path inside the install folder.
const QString kMapList = QStringLiteral("data/tweak/scripts.xml");
// Marks a data row whose file dialog is cancelled, or whose box is left untouched.
const QString kCancel = QStringLiteral("<cancel>");

// An open copy of the sample install.
class EditorFixture {
 public:
  // The prepare callback changes the install's files before the document opens them. If the
  // install fails to open, qFatal stops the whole test run.
  explicit EditorFixture(const std::function<void(test::SampleInstall&)>& prepare = {}) {
    if (prepare) prepare(install);
    document = OpenGameFolder(install.Executable()).document;
    if (!document) qFatal("The sample install does not open");
  }

  // Each call builds a new dialog on the same document, so a later editor can see what an earlier
  // one stored.
  std::unique_ptr<MapEditorDialog> Editor(const std::string& name) {
    return std::make_unique<MapEditorDialog>(*document, name);
  }

  // The lines of the map's record between its header and its footer.
  std::vector<std::string> RecordBody(const std::string& name) const {
    const MapEntryLocation at = LocateMapEntry(document->Maps(), name);
    return document->Maps().Lines(at.recordHeader + 1, at.recordFooter - at.recordHeader - 1);
  }

  std::vector<std::string> AllLines() const {
    // Every line of the map list, for comparing the whole file before and after.
    return document->Maps().Lines(0, document->Maps().Count());
  }

  // The install is declared before the document, so it is built first and destroyed last.
  test::SampleInstall install;
  std::unique_ptr<GameDocument> document;
};

QLineEdit* Edit(const MapEditorDialog& editor, const QString& name) {
  return editor.findChild<QLineEdit*>(name);
}

QPushButton* Button(const MapEditorDialog& editor, const QString& name) {
  return editor.findChild<QPushButton*>(name);
}

TgaPreview* Picture(const MapEditorDialog& editor) {
  return editor.findChild<TgaPreview*>(QStringLiteral("imgTga"));
}

QScrollArea* Fields(const MapEditorDialog& editor) {
  return editor.findChild<QScrollArea*>(QStringLiteral("scrFields"));
}

// Formats a rectangle such as "10,20 515x520" for failure messages.
QString RectText(const QRect& rect) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height());
}

// The widget's place on the screen.
QRect OnScreen(const QWidget* widget) {
  // The widget's top-left corner mapped to global coordinates, combined with its size.
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

}  // namespace

// The map editor dialog on a copy of the sample install.
class MapEditorTest : public QObject {
  Q_OBJECT

 private slots:
  // Settings are isolated once for the whole test case.
  void initTestCase() { test::IsolateSettings(); }
  // Runs before every test.
  void init() { Texts().FillLangKeys(); }

  void layoutAndTexts() {
    // With no remembered geometry, the editor opens at its own size of 515 by 520.
    test::ClearSettings();
    EditorFixture fixture;
    auto editor = fixture.Editor("ChuteToVictory");
    editor->show();
    QCOMPARE(editor->size(), QSize(515, 520));
    // Different minimum and maximum sizes mean the window can be resized.
    QVERIFY(editor->minimumSize() != editor->maximumSize());
    QCOMPARE(editor->windowTitle(),
             GetLangText(u"[EditorTitle]") + QStringLiteral(" \u2013 ChuteToVictory"));
    // Each label above its box, each browse button beside its box, OK and Cancel side by side
    // below the fields.
    for (const char* name : {"Tga", "Scripts", "FileName"}) {
      // Each browse button is centred on its box vertically and sits to the right of it.
      const QRect box = Edit(*editor, QStringLiteral("txt") + name)->geometry();
      const QRect button = Button(*editor, QStringLiteral("but") + name)->geometry();
      QCOMPARE(button.center().y(), box.center().y());
      QVERIFY(button.left() > box.right());
    }
    QVERIFY(editor->findChild<QLabel*>("lblBonusTime")->geometry().bottom() <
            Edit(*editor, "txtBonusTime")->geometry().top());
    const QRect ok = Button(*editor, "butOk")->geometry();
    const QRect cancel = Button(*editor, "butCancel")->geometry();
    QCOMPARE(ok.top(), cancel.top());
    QVERIFY(ok.right() < cancel.left());
    QVERIFY(ok.top() > Fields(*editor)->geometry().bottom());
    QCOMPARE(editor->findChild<QLabel*>("lblTga")->text(), QStringLiteral("TGA image"));
    QCOMPARE(Button(*editor, "butOk")->text(), QStringLiteral("Ok"));
    QCOMPARE(Button(*editor, "butTga")->text(), QStringLiteral("..."));
    // Every label shows its whole text.
    for (const QLabel* label : editor->findChildren<QLabel*>()) {
      // A TgaPreview is itself a QLabel, but it shows a picture rather than a text, so it is
      // skipped.
      if (qobject_cast<const TgaPreview*>(label)) continue;
      // A size hint no larger than the label, in both directions, means the text is not clipped.
      QVERIFY2(label->sizeHint().height() <= label->height(), qPrintable(label->objectName()));
      QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
    }
    QVERIFY(Edit(*editor, "txtTga")->isReadOnly());
    QVERIFY(Edit(*editor, "txtFileName")->isReadOnly());
    QVERIFY(!Edit(*editor, "txtScripts")->isReadOnly());
  }

  // The window opens within the screen's free area, OK and Cancel in it, however low the
  // screen is (this runs on a screen of 1000 pixels at a scale of 2 as well); the fields scroll
  // when they must. A size remembered on a larger screen is made to fit too.
  void fitsTheScreen() {
    test::ClearSettings();
    EditorFixture fixture;
    // The first pass leaves the window at 1030 by 1040 before Cancel. The second pass therefore
    // checks that a remembered size larger than the screen is shrunk to fit.
    for (int opened = 0; opened < 2; ++opened) {
      auto editor = fixture.Editor("Tin");
      editor->show();
      QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
      const QRect free = editor->screen()->availableGeometry();
      QVERIFY2(
          free.contains(editor->frameGeometry()),
          qPrintable(
              QStringLiteral("%1 in %2").arg(RectText(editor->frameGeometry()), RectText(free))));
      QVERIFY(free.contains(OnScreen(Button(*editor, "butOk"))));
      QVERIFY(free.contains(OnScreen(Button(*editor, "butCancel"))));
      QLineEdit* last = Edit(*editor, "txtBonusTime");
      // After the last field is scrolled into view, it must lie within the viewport, so the fields
      // scroll rather than being cut off.
      Fields(*editor)->ensureWidgetVisible(last);
      QVERIFY(OnScreen(Fields(*editor)->viewport()).contains(OnScreen(last)));
      // Left at twice its first size, as at a scale of 1 before a scale of 2.
      editor->resize(QSize(515, 520) * 2);
      editor->reject();
    }
  }

  void growsAndRemembersItsPlace() {
    test::ClearSettings();
    EditorFixture fixture;
    auto editor = fixture.Editor("Tin");
    editor->show();
    const int boxWidth = Edit(*editor, "txtBonusTime")->width();
    editor->resize(700, 540);
    editor->move(40, 30);
    // QTRY_VERIFY retries until the layout has given the box its wider width.
    QTRY_VERIFY(Edit(*editor, "txtBonusTime")->width() > boxWidth);
    // Even Cancel keeps the size and place: the next editor, on another map, opens at 700 by 540
    // at 40,30.
    Button(*editor, "butCancel")->click();

    auto again = fixture.Editor("Wild Tin");
    again->show();
    QCOMPARE(again->size(), QSize(700, 540));
    QCOMPARE(again->pos(), QPoint(40, 30));
  }

  void unreadableRememberedPlaceIsLeftAside_data() {
    QTest::addColumn<QVariant>("stored");
    // One stored value is a number, the other a text that is not a window geometry.
    QTest::newRow("not a text") << QVariant(42);
    QTest::newRow("not a window's place") << QVariant(QStringLiteral("bm90IGEgcGxhY2U="));
  }
  // A remembered place that cannot be read, as after a hand edit of the settings, is as none:
  // the editor opens at its own size all the same.
  void unreadableRememberedPlaceIsLeftAside() {
    QFETCH(QVariant, stored);
    test::ClearSettings();
    // The value is written under the key the editor reads its geometry from.
    test::StoredSettings().setValue(QStringLiteral("EditorGeometry"), stored);
    EditorFixture fixture;
    auto editor = fixture.Editor("Tin");
    editor->show();
    QCOMPARE(editor->size(), QSize(515, 520));
  }

  void showsFieldsAsText_data() {
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("shown");
    // Each row gives a map, a box and the text that box must show. A field that refers to a text
    // shows the text it resolves to.
    QTest::newRow("reference resolved") << "CarpetCapers"
                                        << "txtMapName"
                                        << "Bombs & Carpets";
    QTest::newRow("UTF-8") << "Café Chaos"
                           << "txtMapName"
                           << "Café Chaos";
    QTest::newRow("Latin-1 byte") << "Tin"
                                  << "txtMapName"
                                  << "Tén";
    QTest::newRow("empty element") << "CarpetCapers"
                                   << "txtLock"
                                   << "";
    QTest::newRow("record in another order") << "Wild Tin"
                                             << "txtBriefing"
                                             << "FETXT.Wild.Tin.Brief";
    QTest::newRow("last field") << "Wild Tin"
                                << "txtBonusTime"
                                << "900";
  }
  void showsFieldsAsText() {
    QFETCH(QString, map);
    QFETCH(QString, edit);
    QFETCH(QString, shown);
    EditorFixture fixture([](test::SampleInstall& install) {
      // The raw bytes are replaced, putting the single byte E9 into Tin's name. That byte is not
      // valid UTF-8, so the name is read as Latin-1 and shows as Tén.
      install.Write(kMapList, install.Read(kMapList).replace("<Frontend_Name>Tin<",
                                                             "<Frontend_Name>T\xe9n<"));
    });
    auto editor = fixture.Editor(map.toStdString());
    // The editor reports the map it was opened on.
    QCOMPARE(editor->CurrentMapName(), map.toStdString());
    QCOMPARE(Edit(*editor, edit)->text(), shown);
  }

  void okWithoutChangesKeepsEveryByteAndMakesTheDatabank() {
    EditorFixture fixture(
        [](test::SampleInstall& install) { install.Remove("data/databanks/WildTin.xml"); });
    const std::vector<std::string> before = fixture.AllLines();
    auto editor = fixture.Editor("Wild Tin");
    editor->show();
    Button(*editor, "butOk")->click();
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    QVERIFY(!editor->isVisible());

    // An OK with nothing changed makes no edit: every line is kept and the document stays
    // unmodified.
    QCOMPARE(fixture.AllLines(), before);
    QVERIFY(!fixture.document->IsModified());
    const QByteArray databank = fixture.install.Read("data/databanks/WildTin.xml");
    // The new databank has 50 CRLF line endings and starts with the XML declaration.
    QCOMPARE(databank.count("\r\n"), 50);
    QVERIFY(databank.startsWith("<?xml version='1.0' ?>\r\n"));
  }

  void okWritesFieldsBack_data() {
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("line");
    // When the typed text is kCancel, the box is left untouched. The line is what the record's
    // body must then contain: untouched fields keep their bytes, including &amp; and the Latin-1
    // E9, while typed text is escaped and written as UTF-8, so ä becomes C3 A4.
    QTest::newRow("unchanged reference kept")
        << "CarpetCapers"
        << "txtMapName" << kCancel
        << QByteArray("      <Frontend_Name>Bombs &amp; Carpets</Frontend_Name>");
    QTest::newRow("retyped as it was")
        << "CarpetCapers"
        << "txtMapName"
        << "Bombs & Carpets"
        << QByteArray("      <Frontend_Name>Bombs &amp; Carpets</Frontend_Name>");
    QTest::newRow("typed markup escaped")
        << "CarpetCapers"
        << "txtMapName"
        << "Fish & Chips <3"
        << QByteArray("      <Frontend_Name>Fish &amp; Chips &lt;3</Frontend_Name>");
    QTest::newRow("unchanged Latin-1 byte kept")
        << "Tin"
        << "txtMapName" << kCancel << QByteArray("      <Frontend_Name>T\xe9n</Frontend_Name>");
    QTest::newRow("typed text as UTF-8")
        << "Tin"
        << "txtMapName"
        << "Zinnmine ä" << QByteArray("      <Frontend_Name>Zinnmine \xc3\xa4</Frontend_Name>");
    QTest::newRow("typed number") << "Tin"
                                  << "txtBonusTime"
                                  << "1200" << QByteArray("      <BonusTime>1200</BonusTime>");
  }
  void okWritesFieldsBack() {
    QFETCH(QString, map);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QByteArray, line);
    EditorFixture fixture([](test::SampleInstall& install) {
      install.Write(kMapList, install.Read(kMapList).replace("<Frontend_Name>Tin<",
                                                             "<Frontend_Name>T\xe9n<"));
    });
    // The body's size before the edit; it must not change, so a field is rewritten in place with
    // no line added or removed.
    const std::size_t bodySize = fixture.RecordBody(map.toStdString()).size();
    auto editor = fixture.Editor(map.toStdString());
    editor->show();
    if (typed != kCancel) {
      QLineEdit* box = Edit(*editor, edit);
      // Typed as the user's input method would, which key events cannot do beyond ASCII.
      box->selectAll();
      box->insert(typed);
    }
    Button(*editor, "butOk")->click();
    const std::vector<std::string> body = fixture.RecordBody(map.toStdString());
    // The expected line must appear in the body byte for byte.
    QVERIFY(std::find(body.begin(), body.end(), line.toStdString()) != body.end());
    QCOMPARE(body.size(), bodySize);
  }

  void okFailureKeepsDialogOpen_data() {
    // OK is refused in two ways: the record is deleted under the open editor, or the map file
    // picked is named "a:b", which the databank name refuses.
    QTest::addColumn<bool>("recordGone");
    QTest::newRow("record gone") << true;
    QTest::newRow("databank name refused") << false;
  }
  // A refused OK changes nothing: neither the document nor the databank folder.
  void okFailureKeepsDialogOpen() {
    QFETCH(bool, recordGone);
    EditorFixture fixture;
    DialogScript script;
    auto editor = fixture.Editor("Wild Tin");
    editor->show();
    if (recordGone) {
      // The map is deleted from the document while its editor is still open.
      fixture.document->DeleteMap("Wild Tin");
    } else {
      // The dialog returns a:b.xan; the button strips the folder and extension, leaving "a:b" in
      // the box.
      script.NextFile(fixture.install.Path("data/maps/a:b.xan"));
      Button(*editor, "butFileName")->click();
      QCOMPARE(Edit(*editor, "txtFileName")->text(), QStringLiteral("a:b"));
    }
    const std::vector<std::string> before = fixture.AllLines();
    Button(*editor, "butOk")->click();
    // After the refusal the dialog stays open and shows exactly one critical message titled with
    // the application's name.
    QVERIFY(editor->isVisible());
    QCOMPARE(script.Messages().size(), 1u);
    QCOMPARE(script.Messages()[0].caption, ApplicationTitle());
    QCOMPARE(script.Messages()[0].icon, QMessageBox::Critical);
    QCOMPARE(fixture.AllLines(), before);
    // No databank is created for the refused name.
    QVERIFY(!QFileInfo::exists(fixture.install.Path("data/databanks/a:b.xml")));
    Button(*editor, "butCancel")->click();
    // When the record is gone, the document is modified by DeleteMap itself, not by the editor.
    QVERIFY(!fixture.document->IsModified() || recordGone);
  }

  void browseButtons_data() {
    // Each row gives the button, its box, the box's starting text, the files picked in turn, and
    // the box's final text. Images keep their extension in lower case. Map files lose theirs.
    // Scripts are appended without extension, separated by commas.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QString>("result");
    QTest::newRow("image") << "butTga"
                           << "txtTga"
                           << "x.tga" << QStringList{"data/frontend/levels/WildTin.tga"}
                           << "wildtin.tga";
    QTest::newRow("image in a subfolder")
        << "butTga"
        << "txtTga"
        << "x.tga" << QStringList{"data/frontend/levels/custom/CafeChaos.tga"} << "cafechaos.tga";
    QTest::newRow("image typed in other case")
        << "butTga"
        << "txtTga"
        << "x.tga" << QStringList{"DATA/Frontend/LEVELS/New.TGA"} << "new.tga";
    QTest::newRow("image beside the folder ignored")
        << "butTga"
        << "txtTga"
        << "x.tga" << QStringList{"data/frontend/Other.tga"} << "x.tga";
    QTest::newRow("image elsewhere ignored")
        << "butTga"
        << "txtTga"
        << "x.tga" << QStringList{"/elsewhere/levels/a.tga"} << "x.tga";
    QTest::newRow("image cancelled") << "butTga"
                                     << "txtTga"
                                     << "x.tga" << QStringList{kCancel} << "x.tga";
    QTest::newRow("script twice from empty")
        << "butScripts"
        << "txtScripts"
        << "" << QStringList{"data/scripts/stdvs.lua", "data/scripts/stdvs.lua"} << "stdvs,stdvs";
    QTest::newRow("script appended")
        << "butScripts"
        << "txtScripts"
        << "stdvs" << QStringList{"data/scripts/WormPot.lua"} << "stdvs,wormpot";
    QTest::newRow("script name too short")
        << "butScripts"
        << "txtScripts"
        << "stdvs" << QStringList{"data/scripts/a.b"} << "stdvs,";
    QTest::newRow("script elsewhere ignored")
        << "butScripts"
        << "txtScripts"
        << "stdvs" << QStringList{"data/maps/Tin.xan"} << "stdvs";
    QTest::newRow("map file") << "butFileName"
                              << "txtFileName"
                              << "x" << QStringList{"data/maps/WildTin.xan"} << "wildtin";
    QTest::newRow("map file in a subfolder")
        << "butFileName"
        << "txtFileName"
        << "x" << QStringList{"data/maps/custom/custom_cafechaos.xan"} << "custom_cafechaos";
    QTest::newRow("map file elsewhere ignored")
        << "butFileName"
        << "txtFileName"
        << "x" << QStringList{"data/scripts/stdvs.lua"} << "x";
  }
  void browseButtons() {
    QFETCH(QString, button);
    QFETCH(QString, edit);
    QFETCH(QString, start);
    QFETCH(QStringList, picks);
    QFETCH(QString, result);
    EditorFixture fixture;
    DialogScript script;
    auto editor = fixture.Editor("ChuteToVictory");
    Edit(*editor, edit)->setText(start);
    for (const QString& pick : picks) {
      if (pick == kCancel) {
        script.NextFile(std::nullopt);
      } else {
        // A pick starting with '/' is used as given; any other pick is a path inside the install.
        script.NextFile(pick.startsWith(u'/') ? pick : fixture.install.Path(pick));
      }
      Button(*editor, button)->click();
    }
    QCOMPARE(Edit(*editor, edit)->text(), result);
    // A file outside the button's folder is refused with a word, and the field stays.
    const bool outside = QString::fromLatin1(QTest::currentDataTag()).endsWith(u"ignored");
    QCOMPARE(script.Messages().size(), outside ? 1u : 0u);
    if (outside) {
      QCOMPARE(script.Messages()[0].icon, QMessageBox::Information);
      // Only the part of [Browse outside] before its first '%' is compared, since the rest is
      // filled in.
      QVERIFY(script.Messages()[0].text.startsWith(
          GetLangText(u"[Browse outside]").section(u'%', 0, 0)));
    }
    // Browsing changes only the box, never the document.
    QVERIFY(!fixture.document->IsModified());
  }

  void browseDialogs_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("folder");
    QTest::newRow("image") << "butTga"
                           << "Tga"
                           << "data/frontend/levels/";
    QTest::newRow("scripts") << "butScripts"
                             << "Scripts"
                             << "data/scripts/";
    QTest::newRow("map file") << "butFileName"
                              << "Map"
                              << "data/maps/";
  }
  void browseDialogs() {
    QFETCH(QString, button);
    QFETCH(QString, kind);
    QFETCH(QString, folder);
    EditorFixture fixture;
    DialogScript script;
    auto editor = fixture.Editor("ChuteToVictory");
    // The first click receives Chosen.any and the second is cancelled; both requests are recorded.
    script.NextFile(fixture.install.Path(folder + "Chosen.any"));
    script.NextFile(std::nullopt);
    Button(*editor, button)->click();
    Button(*editor, button)->click();
    QCOMPARE(script.FileRequests().size(), 2u);
    const FileRequest& first = script.FileRequests()[0];
    // The title and filter come from keys built from the kind, for example "[OpenDialog Tga
    // title]".
    QCOMPARE(first.title, GetLangText(QStringLiteral("[OpenDialog %1 title]").arg(kind)));
    QCOMPARE(first.filter, GetLangText(QStringLiteral("[OpenDialog %1 filter]").arg(kind)));
    QCOMPARE(first.folder, fixture.install.Path(folder));
    // The first request has an empty name box.
    QVERIFY(first.fileName.isEmpty());
    // Each dialog opens with the file chosen last in its name box.
    QCOMPARE(script.FileRequests()[1].fileName, QStringLiteral("Chosen.any"));
  }

  void imagePreview_data() {
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("problemKey");
    // An empty pick keeps the image the record names. An empty problemKey means a picture is
    // expected.
    QTest::newRow("image in levels") << "ChuteToVictory" << QString() << QString();
    QTest::newRow("image in a subfolder") << "Café Chaos" << QString() << QString();
    QTest::newRow("picked, lower-cased")
        << "ChuteToVictory"
        << "data/frontend/levels/custom/CafeChaos.tga" << QString();
    QTest::newRow("missing") << "ChuteToVictory"
                             << "data/frontend/levels/Gone.tga"
                             << "[TgaPreview missing]";
    QTest::newRow("unreadable") << "CarpetCapers" << QString() << "[TgaPreview unreadable]";
    QTest::newRow("unreadable, then a picture") << "CarpetCapers"
                                                << "data/frontend/levels/WildTin.tga" << QString();
  }
  // The picture of the image field's file, larger than the image itself, follows the field; a
  // file that is missing or unreadable is said in its place.
  void imagePreview() {
    QFETCH(QString, map);
    QFETCH(QString, pick);
    QFETCH(QString, problemKey);
    EditorFixture fixture([](test::SampleInstall& install) {
      // CarpetCapers' image is overwritten with plain text, so it cannot be read as a picture.
      install.Write("data/frontend/levels/CarpetCapers.tga", "not a picture");
    });
    DialogScript script;
    auto editor = fixture.Editor(map.toStdString());
    editor->show();
    TgaPreview* picture = Picture(*editor);
    if (!pick.isEmpty()) {
      script.NextFile(fixture.install.Path(pick));
      Button(*editor, "butTga")->click();
    }
    const QString name = Edit(*editor, "txtTga")->text();
    if (problemKey.isEmpty()) {
      // The sample's images are 96 by 64, shown at the size of their box.
      const QSize shown = picture->PictureSize();
      // The width must exceed 144, that is 96 * 3 / 2. The ratio check cross-multiplies: 192 by
      // 128 gives 192*64 = 128*96 = 12288.
      QVERIFY(shown.width() > 96 * 3 / 2);
      QCOMPARE(shown.width() * 64, shown.height() * 96);
      // Expanding the contents size by the picture's size leaves it unchanged, so the picture fits
      // inside its box.
      QVERIFY(picture->contentsRect().size().expandedTo(shown) == picture->contentsRect().size());
      QCOMPARE(picture->toolTip(), name);
    } else {
      // With no picture, the label's text names the file, HTML-escaped, together with the
      // problem's text.
      QVERIFY(!picture->PictureSize().isValid());
      QVERIFY(picture->text().contains(name.toHtmlEscaped()));
      QVERIFY(picture->text().contains(GetLangText(problemKey)));
    }
  }

  // Names beyond ASCII fold as Windows folds them, as the map check does: a file chosen with
  // the install's folder typed in other letter case is inside it, and the preview finds an
  // image whose name differs from the field's in the case of é.
  void namesBeyondAsciiFoldAsWindowsDoes() {
    // The install folder's name contains Ä, a letter beyond ASCII.
    test::SampleInstall install(QString::fromUtf8("Spiele Ärger"));
    // Été.tga is a copy of WildTin.tga, so it is a readable picture.
    install.Write(QString::fromUtf8("data/frontend/levels/Été.tga"),
                  install.Read("data/frontend/levels/WildTin.tga"));
    std::unique_ptr<GameDocument> document = OpenGameFolder(install.Executable()).document;
    QVERIFY(document);
    DialogScript script;
    MapEditorDialog editor(*document, "ChuteToVictory");
    QLineEdit* image = Edit(editor, "txtTga");
    // Windows's file dialog gives back a folder typed in its name box as it was typed.
    QString typed = install.Path(QString::fromUtf8("data/frontend/levels/Été.tga"));
    // The folder is typed with ä in lower case, yet the file still counts as inside the install:
    // there is no message, and the box shows Été.tga.
    typed.replace(QString::fromUtf8("Ärger"), QString::fromUtf8("ärger"));
    script.NextFile(typed);
    Button(editor, "butTga")->click();
    QCOMPARE(script.Messages().size(), 0u);
    QCOMPARE(image->text(), QString::fromUtf8("Été.tga"));

    // The field differs from the file's name only in letter case, including É against é, and the
    // preview still finds the image.
    image->setText(QString::fromUtf8("éTÉ.TGA"));
    QVERIFY(Picture(editor)->PictureSize().isValid());
    Button(editor, "butOk")->click();
    QVERIFY(document->IsModified());
    // After OK, the map check reports no NoImage problem.
    for (const MapProblem& problem : document->CheckMaps().problems)
      QVERIFY2(problem.kind != ProblemKind::NoImage, problem.detail.c_str());
  }

  void keys_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    const int ok = QDialog::Accepted;
    const int cancel = QDialog::Rejected;
    // A result of -1 means the dialog stays open because a browse dialog was opened instead.
    const int open = -1;
    QTest::newRow("Enter in a box") << "txtBonusTime" << int(Qt::Key_Return) << ok;
    QTest::newRow("keypad Enter in a read-only box") << "txtTga" << int(Qt::Key_Enter) << ok;
    QTest::newRow("Enter on OK") << "butOk" << int(Qt::Key_Return) << ok;
    QTest::newRow("Esc in a box") << "txtBonusTime" << int(Qt::Key_Escape) << cancel;
    QTest::newRow("Esc on OK") << "butOk" << int(Qt::Key_Escape) << cancel;
    QTest::newRow("Enter on Cancel") << "butCancel" << int(Qt::Key_Return) << cancel;
    QTest::newRow("Enter on a browse button browses")
        << "butScripts" << int(Qt::Key_Return) << open;
  }
  // Enter is OK and Esc is Cancel wherever the focus is, but on a button Enter presses it.
  void keys() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, result);
    EditorFixture fixture;
    DialogScript script;
    // A cancelled file dialog is queued. Only the browse-button row uses it, so every other row
    // makes no file request.
    script.NextFile(std::nullopt);
    auto editor = fixture.Editor("Tin");
    editor->show();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    // The focus starts on the map name box.
    QCOMPARE(QApplication::focusWidget(), Edit(*editor, "txtMapName"));
    // The bonus time is 1234 after OK; otherwise the record keeps its 300.
    Edit(*editor, "txtBonusTime")->setText("1234");
    auto* target = editor->findChild<QWidget*>(focused);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(editor->isVisible(), result == -1);
    QCOMPARE(script.FileRequests().size(), result == -1 ? 1u : 0u);
    if (result != -1) QCOMPARE(editor->result(), result);
    QCOMPARE(fixture.document->ReadRecord("Tin")[Field::BonusTime],
             std::string(result == QDialog::Accepted ? "1234" : "300"));
  }

  // The close box closes the window as Cancel does.
  void closeBoxCancels() {
    EditorFixture fixture;
    auto closed = fixture.Editor("Tin");
    closed->show();
    Edit(*closed, "txtBonusTime")->setText("1");
    // close() succeeds, ends the dialog as Rejected, and leaves the bonus time at 300.
    QVERIFY(closed->close());
    QCOMPARE(closed->result(), int(QDialog::Rejected));
    QCOMPARE(fixture.document->ReadRecord("Tin")[Field::BonusTime], std::string("300"));
  }

  // Several maps: a field they share shows its value, one that differs shows that it does, and
  // the picture too.
  void severalMapsShowWhatTheyShare() {
    EditorFixture fixture;
    const std::vector<std::string> names{"ChuteToVictory", "Tin", "Wild Tin"};
    // Opened on three names, so the title ends in "– 3 maps".
    MapEditorDialog editor(*fixture.document, names);
    editor.show();
    QCOMPARE(editor.windowTitle(),
             GetLangText(u"[EditorTitle]") + QStringLiteral(" \u2013 3 maps"));
    int shared = 0;
    for (Field field : kFields) {
      // The distinct values of this field across the three maps. One value is shown as displayed
      // text with no placeholder. More than one leaves the box empty with the [Editor differs]
      // placeholder.
      std::set<std::string> values;
      for (const std::string& name : names)
        values.insert(fixture.document->ReadRecord(name)[field]);
      QLineEdit* box = Edit(editor, QStringLiteral("txt") + InfoOf(field).controlName);
      if (values.size() == 1) {
        ++shared;
        QCOMPARE(box->text(), FieldForDisplay(*values.begin()));
        QVERIFY(box->placeholderText().isEmpty());
      } else {
        QVERIFY(box->text().isEmpty());
        QCOMPARE(box->placeholderText(), GetLangText(u"[Editor differs]"));
      }
    }
    // The sample has at least one shared field and at least one differing field, so both branches
    // run.
    QVERIFY(shared > 0 && shared < int(kFieldCount));
    // The maps name different images, so the preview shows the differs text instead of a picture.
    QVERIFY(!Picture(editor)->PictureSize().isValid());
    QCOMPARE(Picture(editor)->text(), GetLangText(u"[Editor differs]").toHtmlEscaped());
  }

  // OK sets each field the user changed on every map, in one edit, and nothing else: a field
  // left as it was keeps each map's own bytes, and one undo gives back the file as it was.
  void severalMapsOkSetsTheChangedFields() {
    EditorFixture fixture;
    const std::vector<std::string> names{"ChuteToVictory", "Tin", "Wild Tin"};
    const std::vector<std::string> before = fixture.AllLines();
    std::vector<MapRecord> records;
    for (const std::string& name : names) records.push_back(fixture.document->ReadRecord(name));
    DialogScript script;
    MapEditorDialog editor(*fixture.document, names);
    editor.show();
    // Typed into a field that differs, emptied in one they share, an image picked, and a field
    // that differs typed in and then put back empty.
    QLineEdit* bonus = Edit(editor, "txtBonusTime");
    // Typing into a differing box clears its placeholder.
    QTest::keyClicks(bonus, "777");
    QVERIFY(bonus->placeholderText().isEmpty());
    QLineEdit* preview = Edit(editor, "txtPreviewType");
    // PreviewType is shared as "0". Backspace from the end empties it, and that empty value is
    // written to every map.
    QCOMPARE(preview->text(), QStringLiteral("0"));
    preview->setFocus();
    preview->end(false);
    QTest::keyClick(preview, Qt::Key_Backspace);
    QLineEdit* objectives = Edit(editor, "txtObjectives");
    // Typing x and then erasing it leaves the box empty, yet it still counts as changed:
    // Objectives becomes empty on all three maps.
    QTest::keyClicks(objectives, "x");
    QTest::keyClick(objectives, Qt::Key_Backspace);
    script.NextFile(fixture.install.Path("data/frontend/levels/WildTin.tga"));
    Button(editor, "butTga")->click();
    QVERIFY(Picture(editor)->PictureSize().isValid());
    Button(editor, "butOk")->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QVERIFY(script.Messages().empty());

    for (std::size_t i = 0; i < names.size(); ++i) {
      // Each map's record as it was, with only the four changed fields set.
      MapRecord expected = records[i];
      expected[Field::BonusTime] = "777";
      expected[Field::PreviewType] = "";
      expected[Field::Objectives] = "";
      expected[Field::Image] = "wildtin.tga";
      QCOMPARE(fixture.document->ReadRecord(names[i]), expected);
    }
    // Only lines of those four fields changed; none came or went.
    const std::vector<std::string> after = fixture.AllLines();
    QCOMPARE(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (after[i] == before[i]) continue;
      // "<Objectives" has no closing ">", so the line matches however that element is written.
      const bool field = after[i].find("<BonusTime>") != std::string::npos ||
                         after[i].find("<Preview_Type>") != std::string::npos ||
                         after[i].find("<Objectives") != std::string::npos ||
                         after[i].find("<Frontend_Image>") != std::string::npos;
      QVERIFY2(field, after[i].c_str());
    }
    // The editor's changes form one edit, so a single Undo restores every line.
    fixture.document->Undo(editor.Edit());
    QCOMPARE(fixture.AllLines(), before);
  }

  // A record that cannot be read stops the construction, so no dialog is ever shown.
  void unreadableRecordThrows() {
    EditorFixture fixture([](test::SampleInstall& install) {
      // Changing the record's id from Tin-0 to Tin-9 makes Tin's record unreadable, and the
      // dialog's constructor throws Error.
      install.Write(kMapList, install.Read(kMapList).replace("id='Tin-0'", "id='Tin-9'"));
    });
    QVERIFY_THROWS_EXCEPTION(Error, fixture.Editor("Tin"));
  }
};

QTEST_MAIN(MapEditorTest)
#include "mapeditordialog_test.moc"
