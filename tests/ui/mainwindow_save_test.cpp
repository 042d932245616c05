// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's ways to save and the ways out of a save that cannot be made: the review of
// what a save changes, a copy saved elsewhere, a map list in a place that refuses to be written,
// and a read-only map list.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "document/gamedocument.h"
#include "document/install/paths.h"
#include "document/text/textbytes.h"
#include "faults/faultsandbox.h"
#include "localisation/texttable.h"
#include "support/mainwindowfixture.h"
#include "support/windowhelpers.h"
#include "ui/reviewchangesdialog.h"

using namespace rostrel;
using namespace rostrel::test;
using rostrel::faults::FaultSandbox;

namespace {

void DeleteFirstMap(MainWindow& window) {
  test::SelectRow(Maps(window), 0);
  Action(window, "mnuEditDelete")->trigger();
}

// What the review showed, read while it was open.
struct Shown {
  bool opened = false;
  QString summary;
  QString diff;
  bool diffVisible = false;
  bool fixedPitch = false;  // a narrow and a wide letter take the same room
  // The background of the first line of each kind, as the review marks it.
  QColor removed;
  QColor added;
  QColor context;
  QSize size;
};

QColor BackgroundOfFirstLine(const QPlainTextEdit* text, QChar first) {
  for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
    if (block.blockNumber() < 2 || !block.text().startsWith(first)) continue;
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
      if (range.format.hasProperty(QTextFormat::BackgroundBrush))
        return range.format.background().color();
    return {};
  }
  return {};
}

// Reads the next review shown, and closes it at size when given.
void ReadNextReview(Shown& shown, QSize size = {}) {
  WhenModal<ReviewChangesDialog>([&shown, size](ReviewChangesDialog* review) {
    const auto* text = review->findChild<QPlainTextEdit*>(QStringLiteral("txtDiff"));
    shown = {true,
             review->findChild<QLabel*>(QStringLiteral("lblReview"))->text(),
             review->ShownDiff(),
             text->isVisibleTo(review),
             QFontMetrics(text->font()).horizontalAdvance(u'i') ==
                 QFontMetrics(text->font()).horizontalAdvance(u'W'),
             BackgroundOfFirstLine(text, u'-'),
             BackgroundOfFirstLine(text, u'+'),
             BackgroundOfFirstLine(text, u' '),
             review->size()};
    if (size.isValid()) review->resize(size);
    review->reject();
  });
}

// How a reference line of the map index names the map.
QString Quoted(const char* name) {
  return QStringLiteral("      <ContainerResources href='%1'/>").arg(QLatin1String(name));
}

QString ShownMapList(const SampleInstall& install) {
  return QDir::toNativeSeparators(ShownPath(install.Path(kMapList)));
}

}  // namespace

class MainWindowSaveTest : public MainWindowTest {
  Q_OBJECT

 public:
  MainWindowSaveTest() : MainWindowTest(MainWindowFixture::Start::Opened) {}

 private slots:
  // The review shows the diff the document gives, its removed and added lines marked apart from
  // the rest, in a fixed-pitch font; it opens again at the size it was left at; with nothing to
  // save it says so and shows no diff.
  void reviewShowsWhatASaveChanges() {
    Shown shown;
    ReadNextReview(shown);
    Action(Window(), "mnuFileReview")->trigger();
    QVERIFY(shown.opened);
    QCOMPARE(shown.summary, GetLangText(u"[Review nothing]").arg(ShownMapList(Install())));
    QVERIFY(!shown.diffVisible);

    DeleteFirstMap(Window());
    Script().NextText(QStringLiteral("Reviewed Map"));
    Action(Window(), "mnuEditAdd")->trigger();
    ReadNextReview(shown, QSize(700, 400));
    Action(Window(), "mnuFileReview")->trigger();
    QCOMPARE(shown.summary, GetLangText(u"[Review changes]").arg(ShownMapList(Install())));
    QVERIFY(shown.diffVisible);
    // Every line as the diff has it, its CR LF shown as the line's end.
    QString diff = TextFromBytes(Window().Document()->SaveDiff());
    diff.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).chop(1);
    QCOMPARE(shown.diff, diff);
    QVERIFY(shown.diff.contains(QStringLiteral("\n+") + Quoted("Reviewed Map")));
    QVERIFY(shown.diff.contains(QStringLiteral("\n-") + Quoted("ChuteToVictory")));
    QVERIFY(shown.fixedPitch);
    QVERIFY(shown.removed.isValid() && shown.added.isValid());
    QVERIFY(shown.removed != shown.added);
    QVERIFY(!shown.context.isValid());

    ReadNextReview(shown);
    Action(Window(), "mnuFileReview")->trigger();
    QCOMPARE(shown.size, QSize(700, 400));
  }

  // A diff longer than a person reads through shows its first lines and says how long it is,
  // so that a save that changes every line of a large list still opens its review at once.
  void longDiffShowsItsFirstLines() {
    std::string diff = "--- a\n+++ b\n@@ -1,30000 +1,30000 @@\n";
    for (int i = 0; i < 30000; ++i) diff += "-line " + std::to_string(i) + "\r\n";
    ReviewChangesDialog review(diff, Install().Path(kMapList), &Window());
    const QStringList lines = review.ShownDiff().split(u'\n');
    QCOMPARE(lines.size(), 20000);
    QCOMPARE(lines.back(), QStringLiteral("-line 19996"));
    QVERIFY(review.findChild<QLabel*>(QStringLiteral("lblReview"))
                ->text()
                .endsWith(GetLangText(u"[Review cut]").arg(30003).arg(20000)));
  }

  // The question about unsaved changes shows the review when asked, and then asks again.
  void saveQuestionShowsTheReview() {
    ShowActive(Window());
    DeleteFirstMap(Window());
    Shown shown;
    ReadNextReview(shown);
    Script().NextSaveChoice(SaveChoice::Review);
    Script().NextSaveChoice(SaveChoice::Cancel);
    Window().close();
    QVERIFY(shown.opened);
    QVERIFY(shown.diff.contains(QStringLiteral("\n-")));
    QCOMPARE(Script().Messages().size(), 2u);
    QCOMPARE(Script().Messages()[1].text, GetLangText(u"[SaveChanges text]"));
    QVERIFY(Window().isVisible());
    QVERIFY(Window().isWindowModified());
  }

  // A copy holds what a save would write; the install, its backups and the unsaved state stay;
  // a file of the chosen name is replaced only when the user says so.
  void saveCopyLeavesTheInstall() {
    DeleteFirstMap(Window());
    const QByteArray mapList = Install().Read(kMapList);
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy.xml"));
    const QByteArray saved = QByteArray::fromStdString(Window().Document()->Maps().ToBytes());

    Script().NextFile(copy);
    Action(Window(), "mnuFileSaveCopy")->trigger();
    QCOMPARE(Script().FileRequests().back().title, GetLangText(u"[SaveCopyDialog title]"));
    QVERIFY(Script().FileRequests().back().save);
    QCOMPARE(Script().Messages().back().text,
             GetLangText(u"[SaveCopy done]").arg(QDir::toNativeSeparators(copy)));
    QFile written(copy);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), saved);
    written.close();

    QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.close();
    for (const bool replace : {false, true}) {
      Script().NextFile(copy);
      Script().NextGoOn(replace);
      Action(Window(), "mnuFileSaveCopy")->trigger();
      QCOMPARE(QFileInfo(copy).size(), replace ? saved.size() : 0);
    }
    QCOMPARE(Install().Read(kMapList), mapList);
    QVERIFY(!QFileInfo::exists(Install().Path(kMapList + QStringLiteral(".bak"))));
    QVERIFY(!QFileInfo::exists(Install().Path(kMapList + QStringLiteral(".orig"))));
    QVERIFY(Window().isWindowModified());
  }

  // A save into a place that refuses to be written says why with the system's own reason, and
  // offers a copy, which then holds the list with its unsaved change; the map list stays.
  void saveRefusedByThePlaceOffersACopy_data() {
    QTest::addColumn<bool>("readOnlyMount");
    QTest::addColumn<int>("reason");
    QTest::newRow("read-only file system") << true << EROFS;
    QTest::newRow("folder without write permission") << false << EACCES;
  }
  void saveRefusedByThePlaceOffersACopy() {
    QFETCH(bool, readOnlyMount);
    QFETCH(int, reason);
    const std::string tweak = QFileInfo(Install().Path(kMapList)).absolutePath().toStdString();
    if (readOnlyMount) {
      if (std::string why = FaultSandbox::Enter(); !why.empty())
        QSKIP(("no private mount namespace: " + why).c_str());
      if (!FaultSandbox::BindReadOnly(tweak)) QSKIP("the machine refused a read-only mount");
    } else {
      QVERIFY(chmod(tweak.c_str(), 0555) == 0);
      FaultSandbox::SetOverridePermissions(false);
    }
    const auto restore = qScopeGuard([&] {
      FaultSandbox::SetOverridePermissions(true);
      readOnlyMount ? FaultSandbox::Unbind(tweak) : void(chmod(tweak.c_str(), 0755));
    });
    if (QFile probe(Install().Path(QStringLiteral("data/tweak/probe")));
        probe.open(QIODevice::WriteOnly)) {
      probe.remove();
      QSKIP("this process writes into the folder all the same");
    }
    DeleteFirstMap(Window());
    const QByteArray mapList = Install().Read(kMapList);
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy.xml"));
    const QByteArray saved = QByteArray::fromStdString(Window().Document()->Maps().ToBytes());

    Script().NextGoOn(true);
    Script().NextFile(copy);
    Action(Window(), "mnuFileSave")->trigger();
    QVERIFY(!Script().Messages().empty());
    const DialogMessage& failure = Script().Messages().front();
    QCOMPARE(failure.icon, QMessageBox::Critical);
    QVERIFY2(failure.text.contains(QString::fromLocal8Bit(std::strerror(reason))),
             qPrintable(failure.text));
    QVERIFY2(failure.text.contains(QStringLiteral("scripts.xml.lock")), qPrintable(failure.text));
    QFile written(copy);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), saved);
    QCOMPARE(Install().Read(kMapList), mapList);
    QVERIFY(Window().isWindowModified());
  }

  // A read-only map list is replaced only once the user says so, and then stays read-only;
  // asked once, the next save of the document asks no more. The same when this process could
  // write through the file's permissions and when it could not.
  void readOnlyMapListAsksBeforeItIsReplaced_data() {
    QTest::addColumn<bool>("mayOverride");
    QTest::newRow("permissions alone") << true;
    QTest::newRow("this process may not write it") << false;
  }
  void readOnlyMapListAsksBeforeItIsReplaced() {
    QFETCH(bool, mayOverride);
    const QString file = Install().Path(kMapList);
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (!mayOverride && !FaultSandbox::SetOverridePermissions(false))
      QSKIP("this process keeps its right to write through permissions");
    const auto restore = qScopeGuard([] { FaultSandbox::SetOverridePermissions(true); });
    DeleteFirstMap(Window());
    const QByteArray before = Install().Read(kMapList);

    Script().NextGoOn(false);
    Action(Window(), "mnuFileSave")->trigger();
    QCOMPARE(Script().Messages().size(), 1u);
    QCOMPARE(Script().Messages()[0].text,
             GetLangText(u"[ReadOnlyFile text]").arg(ShownMapList(Install())));
    QCOMPARE(Install().Read(kMapList), before);
    QVERIFY(Window().isWindowModified());

    Script().NextGoOn(true);
    Action(Window(), "mnuFileSave")->trigger();
    QCOMPARE(Script().Messages().size(), 2u);
    QVERIFY(!Window().isWindowModified());
    QCOMPARE(Install().Read(kMapList),
             QByteArray::fromStdString(Window().Document()->Maps().ToBytes()));
    struct stat status {};
    QCOMPARE(stat(QFile::encodeName(file).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, 0444u);

    DeleteFirstMap(Window());
    Action(Window(), "mnuFileSave")->trigger();
    QCOMPARE(Script().Messages().size(), 2u);
    QVERIFY(!Window().isWindowModified());
  }
};

QTEST_MAIN(MainWindowSaveTest)
#include "mainwindow_save_test.moc"
