// SPDX-License-Identifier: GPL-3.0-or-later
#include <map>
#include <string>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUrl>

#include "document/gamedocument.h"
#include "document/mappacks.h"
#include "document/packs/archivemaker.h"
#include "document/packs/packsource.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "support/filebytes.h"
#include "support/installfiles.h"
#include "support/mainwindowfixture.h"
#include "support/maplistlines.h"
#include "support/windowhelpers.h"
#include "ui/mapeditordialog.h"
#include "ui/packinstalldialog.h"
#include "ui/packlistdialog.h"

using namespace rostrel;
using namespace rostrel::test;

namespace {

using Files = InstallSnapshot;

// A pack as a modder makes one by hand: a top folder holding data/ with a map list of the maps
// named and each one's files, a description and a readme.
std::vector<ArchiveEntry> HandMadePack(const std::string& first = "Isle") {
  const std::string mapList =
      "<?xml version='1.0' encoding='UTF-8' ?>\r\n<xomArchive>\r\n  <xomObjects>\r\n"
      "    <XDataBank id='id-0'>\r\n      <ContainerResources href='" +
      first +
      "'/>\r\n"
      "      <ContainerResources href='Crag'/>\r\n    </XDataBank>\r\n" +
      HandMadeEntry(first) + HandMadeEntry("Crag") + "  </xomObjects>\r\n</xomArchive>\r\n";
  return {
      {"Islands/data/tweak/scripts.xml", mapList},
      {"Islands/data/maps/" + first + ".xan", "isle"},
      {"Islands/data/maps/Crag.xan", "crag"},
      {"Islands/data/frontend/levels/" + first + ".tga", "isle image"},
      {"Islands/data/frontend/levels/Crag.tga", "crag image"},
      {"Islands/data/databanks/" + first + ".xml", "isle databank"},
      {"Islands/rostrel-pack.json",
       R"({"name": "Islands", "version": "1.2", "author": "Ann", "description": "Two isles."})"},
      {"Islands/README.txt", "how to play"}};
}

QTreeWidget* Tree(const QWidget* window, const char* name) {
  return window->findChild<QTreeWidget*>(QString::fromLatin1(name));
}

// The captions of a tree's top rows and of the rows below each.
QStringList Rows(const QTreeWidget* tree) {
  QStringList rows;
  for (int top = 0; top < tree->topLevelItemCount(); ++top) {
    const QTreeWidgetItem* item = tree->topLevelItem(top);
    rows << item->text(0);
    for (int below = 0; below < item->childCount(); ++below)
      rows << QStringLiteral("  ") + item->child(below)->text(0);
  }
  return rows;
}

QPushButton* Button(const QWidget* window, const char* name) {
  return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

}  // namespace

// Map packs as the main window installs, lists, uninstalls and exports them.
class MainWindowPacksTest : public MainWindowTest {
  Q_OBJECT

 public:
  MainWindowPacksTest() : MainWindowTest(MainWindowFixture::Start::Opened) {}

 private:
  QString MakePack(const std::vector<ArchiveEntry>& entries,
                   ArchiveFormat format = ArchiveFormat::Zip) {
    const QString path = dir_.filePath("Islands" + EndingOf(format));
    QFile::remove(path);
    MakeArchive(path, format, entries);
    return path;
  }

  // A pack as a folder of files.
  QString MakeFolderPack(const Files& files) {
    const QString folder = dir_.filePath(QStringLiteral("folderpack"));
    QDir(folder).removeRecursively();
    for (const auto& [path, bytes] : files) {
      QDir().mkpath(QFileInfo(folder + u'/' + path).absolutePath());
      WriteBytes(folder + u'/' + path, bytes);
    }
    return folder;
  }

  Files InstallFiles() const { return test::FilesOfInstall(Install().Root()); }

  void Drop(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &drop);
  }

  // Installs with the install window's Install, once it is seen what the window showed.
  QStringList InstallShowing(const std::function<void()>& start) {
    QStringList rows;
    QDeadlineTimer deadline(10000);
    WhenModal<PackInstallDialog>([&](PackInstallDialog* dialog) {
      // The pack's name, version and author come first, then its description.
      for (const char* name : {"lblPack", "lblDescription"})
        if (const auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name)))
          rows << label->text();
      rows << Rows(Tree(dialog, "tblPlan"));
      Button(dialog, "butInstall")->click();
    });
    start();
    // Runs the events of a dropped pack's install until its window has come and gone.
    while ((rows.isEmpty() || QApplication::activeModalWidget()) && !deadline.hasExpired())
      QTest::qWait(10);
    return rows;
  }

  QStringList Names() const { return DocumentNames(Window()); }

  QTemporaryDir dir_;

 private slots:
  // A hand-made zip dropped on the window shows its plan, installs its two maps (listed, the
  // first selected) and its files; the packs window lists it, and its Uninstall, once confirmed,
  // brings every byte of the install back.
  void droppedZipInstallsAndUninstallBringsEveryByteBack() {
    ShowActive(Window());
    const Files before = InstallFiles();
    const QString pack = MakePack(HandMadePack());
    const QStringList rows = InstallShowing([&] { Drop(pack); });
    QCOMPARE(rows,
             QStringList({"Map pack Islands version 1.2 by Ann", "Two isles.", "Maps it adds (2)",
                          "  Isle", "  Crag", "New files (6)", "  data/maps/Isle.xan",
                          "  data/maps/Crag.xan", "  data/frontend/levels/Isle.tga",
                          "  data/frontend/levels/Crag.tga", "  data/databanks/Isle.xml",
                          "  data/databanks/Crag.xml", "Not installed (1)", "  README.txt"}));
    QCOMPARE(Names().mid(Names().size() - 2), QStringList({"Isle", "Crag"}));
    QCOMPARE(Captions(Maps(Window())), Names());
    QCOMPARE(SelectedRow(Maps(Window())), int(Names().indexOf("Isle")));
    QVERIFY(!Window().isWindowModified());
    QVERIFY(!Action(Window(), "mnuEditUndo")->isEnabled());
    QCOMPARE(ReadBytes(Install().Path("data/maps/Isle.xan")), "isle");
    QVERIFY(!QFile::exists(Install().Path("README.txt")));
    // The file holds what the list shows.
    QCOMPARE(LoadMapList(Window().Document()->Folders()).MapNames(),
             Window().Document()->MapNames());

    QStringList listed;
    QString summaryAfter;
    Script().NextGoOn(true);
    WhenModal<PackListDialog>([&](PackListDialog* packs) {
      listed = Rows(Tree(packs, "tblPacks"));
      Button(packs, "butUninstall")->click();
      summaryAfter = packs->findChild<QLabel*>(QStringLiteral("lblSummary"))->text();
      Button(packs, "butClose")->click();
    });
    Action(Window(), "mnuOptionsPacks")->trigger();
    QCOMPARE(listed, QStringList({"Islands", "  Maps (2)", "  Files (6)"}));
    QCOMPARE(summaryAfter, GetLangText(u"[Packs none]"));
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].caption, GetLangText(u"[Uninstall title]"));
    QVERIFY(Script().Messages()[0].text.contains(GetLangText(u"[Uninstall note]")));
    QVERIFY(Script().Messages()[0].text.contains("data/maps/Isle.xan"));
    QCOMPARE(InstallFiles(), before);
    QVERIFY(!Names().contains("Isle"));
    QCOMPARE(Captions(Maps(Window())), Names());
    QVERIFY(!Window().isWindowModified());
  }

  // The question before an uninstall names a pack map the user changed among the maps that
  // stay, and the files it names among those kept; declined, nothing changes.
  void uninstallQuestionNamesAChangedMapThatStays() {
    InstallShowing([&] { Drop(MakePack(HandMadePack())); });
    OpenGameFolder(Install().Executable())
        .document->StoreField({"Isle"}, Field::Name, "Mine now", GameDocument::AndSave::Yes);
    Open(Install().Executable());
    const Files before = InstallFiles();
    Script().NextGoOn(false);
    WhenModal<PackListDialog>([&](PackListDialog* packs) {
      Button(packs, "butUninstall")->click();
      Button(packs, "butClose")->click();
    });
    Action(Window(), "mnuOptionsPacks")->trigger();
    QCOMPARE(Script().Messages().size(), 1u);
    const QString question = Script().Messages()[0].text;
    QVERIFY2(question.contains(FilledText(GetLangText(u"[Uninstall maps]"), {"1"}) + "\n  Crag\n"),
             qPrintable(question));
    QVERIFY2(
        question.contains(FilledText(GetLangText(u"[Uninstall mapsKept]"), {"1"}) + "\n  Isle\n"),
        qPrintable(question));
    QVERIFY2(question.contains(FilledText(GetLangText(u"[Uninstall kept]"), {"3"}) +
                               "\n  data/maps/Isle.xan\n"),
             qPrintable(question));
    QCOMPARE(InstallFiles(), before);
  }

  // A pack with a file the install holds with other bytes shows the conflict and offers Install
  // only once it is chosen for; "keep mine" for all leaves the user's file as it was.
  void conflictKeepMineLeavesTheUsersFile() {
    const QByteArray mine = Install().Read("data/scripts/stdvs.lua");
    const QString folder = MakeFolderPack({{"data/tweak/scripts.xml", HandMadePack()[0].bytes},
                                           {"data/maps/Isle.xan", "isle"},
                                           {"data/scripts/stdvs.lua", "the pack's stdvs"}});
    Script().NextFile(folder);
    QStringList rows;
    bool offeredBefore = true;
    bool offeredAfter = false;
    WhenModal<PackInstallDialog>([&](PackInstallDialog* dialog) {
      rows = Rows(Tree(dialog, "tblPlan"));
      offeredBefore = Button(dialog, "butInstall")->isEnabled();
      auto* forAll = dialog->findChild<QComboBox*>(QStringLiteral("cmbForAll"));
      forAll->setCurrentIndex(2);
      emit forAll->activated(2);
      offeredAfter = Button(dialog, "butInstall")->isEnabled();
      Button(dialog, "butInstall")->click();
    });
    Action(Window(), "mnuFileInstallFolder")->trigger();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(rows.contains("Different from yours (1)"));
    QVERIFY(rows.contains("  data/scripts/stdvs.lua"));
    QVERIFY(!offeredBefore);
    QVERIFY(offeredAfter);
    QVERIFY(Script().Messages().empty());
    QCOMPARE(Install().Read("data/scripts/stdvs.lua"), mine);
    QVERIFY(Names().contains("Isle"));
  }

  // A pack of a name installed already is an update: its window says which version goes, and
  // afterwards one pack of that name is installed, its maps listed once.
  void anUpdateSaysWhichVersionGoes() {
    const QString pack = MakePack(HandMadePack());
    InstallShowing([&] {
      Script().NextFile(pack);
      Action(Window(), "mnuFileInstallPack")->trigger();
    });
    QString update;
    WhenModal<PackInstallDialog>([&](PackInstallDialog* dialog) {
      if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblUpdate")))
        update = label->text();
      Button(dialog, "butInstall")->click();
    });
    Script().NextFile(pack);
    Action(Window(), "mnuFileInstallPack")->trigger();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(update, FilledText(GetLangText(u"[PackInstall update]"), {"1.2"}));
    QCOMPARE(Names().count("Isle"), 1);
    QCOMPARE(InstalledPacks(*Window().Document()).packs.size(), 1u);
    QVERIFY2(Script().Messages().empty(),
             Script().Messages().empty() ? "" : qPrintable(Script().Messages().front().text));
  }

  // Unsaved changes are saved first, or nothing is done; afterwards the history is empty and the
  // list, the title and the file agree.
  void unsavedChangesAreSavedFirstOrNothingIsDone() {
    Script().NextText(QStringLiteral("Fresh"));
    Action(Window(), "mnuEditAdd")->trigger();
    QVERIFY(Window().isWindowModified());
    const QString pack = MakePack(HandMadePack());
    Script().NextFile(pack);
    Script().NextSaveChoice(SaveChoice::Cancel);
    bool opened = false;
    WhenModal<PackInstallDialog>([&](PackInstallDialog* dialog) {
      opened = true;
      dialog->reject();
    });
    Action(Window(), "mnuFileInstallPack")->trigger();
    QCoreApplication::processEvents();
    DropPendingModalActions();
    QVERIFY(!opened);
    QVERIFY(Window().isWindowModified());
    QVERIFY(!Names().contains("Isle"));
    QCOMPARE(Script().Messages().back().text, GetLangText(u"[PackSave text]"));

    Script().NextFile(pack);
    Script().NextSaveChoice(SaveChoice::Save);
    InstallShowing([&] { Action(Window(), "mnuFileInstallPack")->trigger(); });
    QVERIFY(!Window().isWindowModified());
    QVERIFY(!Action(Window(), "mnuEditUndo")->isEnabled());
    QCOMPARE(Captions(Maps(Window())), Names());
    QCOMPARE(LoadMapList(Window().Document()->Folders()).MapNames(),
             Window().Document()->MapNames());
    QVERIFY(Names().contains("Fresh") && Names().contains("Crag"));
  }

  // A pack step saves over a read-only map list only once the user says so, and the list stays
  // read-only; refused, the step does nothing.
  void readOnlyMapListAsksBeforeAPackStep() {
    const QString file = Install().Path(kMapList);
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const Files before = InstallFiles();
    const QString pack = MakePack(HandMadePack());
    Script().NextFile(pack);
    Script().NextGoOn(false);
    bool opened = false;
    WhenModal<PackInstallDialog>([&](PackInstallDialog* dialog) {
      opened = true;
      dialog->reject();
    });
    Action(Window(), "mnuFileInstallPack")->trigger();
    QCoreApplication::processEvents();
    DropPendingModalActions();
    QVERIFY(!opened);
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].caption, GetLangText(u"[ReadOnlyFile title]"));
    QCOMPARE(InstallFiles(), before);

    Script().NextFile(pack);
    Script().NextGoOn(true);
    InstallShowing([&] { Action(Window(), "mnuFileInstallPack")->trigger(); });
    QVERIFY(Names().contains("Isle"));
    QCOMPARE(QFile::permissions(file) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
  }

  // A plan the core refuses is shown as its reason and opens no install window: a map name the
  // install has, an unsafe member.
  void refusedPacksSayWhy_data() {
    QTest::addColumn<QString>("named");
    QTest::newRow("name taken") << "Tin";
    QTest::newRow("unsafe member") << "../evil.txt";
  }
  void refusedPacksSayWhy() {
    QFETCH(QString, named);
    std::vector<ArchiveEntry> entries = HandMadePack(named == "Tin" ? "Tin" : "Isle");
    if (named != "Tin") entries.push_back({named.toStdString(), "out"});
    const Files before = InstallFiles();
    Script().NextFile(MakePack(entries, ArchiveFormat::Tar));
    bool opened = false;
    WhenModal<PackInstallDialog>([&](PackInstallDialog* dialog) {
      opened = true;
      dialog->reject();
    });
    Action(Window(), "mnuFileInstallPack")->trigger();
    QTRY_COMPARE(Script().Messages().size(), 1u);
    DropPendingModalActions();
    QVERIFY(!opened);
    QCOMPARE(Script().Messages()[0].icon, QMessageBox::Critical);
    QVERIFY2(Script().Messages()[0].text.contains(named), qPrintable(Script().Messages()[0].text));
    QCOMPARE(InstallFiles(), before);
  }

  // Cancel in the progress window stops a large install: the install stays as it was.
  void cancelLeavesTheInstallAsItWas() {
    Files files{{"data/tweak/scripts.xml", HandMadePack()[0].bytes},
                {"data/maps/Isle.xan", "isle"}};
    for (int i = 0; i < 96; ++i)
      files[QStringLiteral("data/maps/extra/File%1.bin").arg(i)] = std::string(512 * 1024, 'x');
    const QString folder = MakeFolderPack(files);
    const Files before = InstallFiles();
    Script().NextFile(folder);
    bool cancelled = false;
    WhenModal<PackInstallDialog>([&](PackInstallDialog* dialog) {
      WhenModal<QDialog>([&](QDialog* progress) {
        if (progress->objectName() != "frmProgress") return;
        Button(progress, "butCancel")->click();
        cancelled = true;
      });
      Button(dialog, "butInstall")->click();
    });
    Action(Window(), "mnuFileInstallFolder")->trigger();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    DropPendingModalActions();
    QVERIFY(cancelled);
    QVERIFY(Script().Messages().empty());
    QCOMPARE(InstallFiles(), before);
    QVERIFY(!Names().contains("Isle"));
    QCOMPARE(Captions(Maps(Window())), Names());
  }

  // A double-click on a map of a pack opens its editor.
  void doubleClickOnAPacksMapOpensItsEditor() {
    InstallShowing([&] {
      Script().NextFile(MakePack(HandMadePack()));
      Action(Window(), "mnuFileInstallPack")->trigger();
    });
    QString edited;
    WhenModal<PackListDialog>([&](PackListDialog* packs) {
      QTreeWidget* tree = Tree(packs, "tblPacks");
      QTreeWidgetItem* crag = tree->topLevelItem(0)->child(0)->child(1);
      WhenModal<MapEditorDialog>([&](MapEditorDialog* editor) {
        edited = TextFromBytes(editor->CurrentMapName());
        editor->reject();
      });
      tree->setCurrentItem(crag);
      QTest::keyClick(tree, Qt::Key_Return);
      packs->accept();
    });
    Action(Window(), "mnuOptionsPacks")->trigger();
    QCOMPARE(edited, QStringLiteral("Crag"));
    QCOMPARE(SelectedRow(Maps(Window())), int(Names().indexOf("Crag")));
  }

  // The selected maps go into a zip pack; a file they name that the install lacks is named, and
  // the export goes on without it only when the user says so.
  void exportWritesTheSelectedMaps() {
    QFile::remove(Install().Path("data/maps/Tin.xan"));
    const QString zip = dir_.filePath("Export");
    SelectRow(Maps(Window()), int(Names().indexOf("Tin")));
    Maps(Window())->selectionModel()->select(
        Maps(Window())->model()->index(int(Names().indexOf("CarpetCapers")), 0),
        QItemSelectionModel::Select);
    Script().NextGoOn(false);
    const std::size_t asked = Script().FileRequests().size();
    Action(Window(), "mnuFileExport")->trigger();
    QCOMPARE(Script().Messages().size(), 1u);
    QVERIFY(Script().Messages()[0].text.contains("Tin.xan"));
    QCOMPARE(Script().FileRequests().size(), asked);

    Script().NextGoOn(true);
    Script().NextFile(zip);
    Action(Window(), "mnuFileExport")->trigger();
    QTRY_COMPARE(Script().Messages().size(), 3u);
    QCOMPARE(Script().Messages()[2].icon, QMessageBox::Information);
    const PackSource pack = PackSource::Open(zip + ".zip");
    QVERIFY(pack.Find("data/tweak/scripts.xml"));
    QVERIFY(!pack.Find("data/maps/Tin.xan"));
  }

  // A file at the chosen name is the user's: the question before it is replaced is asked, and
  // its answer is what the export does. The install's own files are refused with a worded
  // message before anything is asked.
  void exportAsksBeforeReplacingAFileAndRefusesTheInstall() {
    const QString mine = dir_.filePath("Mine.zip");
    WriteBytes(mine, "my only copy");
    SelectRow(Maps(Window()), int(Names().indexOf("Tin")));
    Script().NextFile(mine);
    Script().NextGoOn(false);
    Action(Window(), "mnuFileExport")->trigger();
    QCOMPARE(Script().Messages().size(), 1u);
    QVERIFY(Script().Messages()[0].text.contains("Mine.zip"));
    QCOMPARE(ReadBytes(mine), "my only copy");

    Script().NextFile(mine);
    Script().NextGoOn(true);
    Action(Window(), "mnuFileExport")->trigger();
    QTRY_COMPARE(Script().Messages().size(), 3u);
    QCOMPARE(Script().Messages()[2].icon, QMessageBox::Information);
    QVERIFY(PackSource::Open(mine).Find("data/maps/Tin.xan"));

    WriteBytes(Install().Path("data/maps/Old.zip"), "a file of the install's");
    const Files before = InstallFiles();
    const QByteArray mapList = Install().Read(kMapList);
    for (const char* place : {"data/maps/Old.zip", "data/tweak/scripts.xml"}) {
      const std::size_t shown = Script().Messages().size();
      Script().NextFile(Install().Path(place));
      Action(Window(), "mnuFileExport")->trigger();
      QTRY_COMPARE(Script().Messages().size(), shown + 1);
      QCOMPARE(Script().Messages().back().icon, QMessageBox::Critical);
      QVERIFY2(Script().Messages().back().text.contains("data folder"),
               qPrintable(Script().Messages().back().text));
    }
    QCOMPARE(InstallFiles(), before);
    QCOMPARE(Install().Read(kMapList), mapList);
  }
};

QTEST_MAIN(MainWindowPacksTest)
#include "mainwindow_packs_test.moc"
