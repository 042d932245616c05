// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's ways in from the desktop: the recent installs, an install dropped on the
// window, About, and Qt's own texts in the language of the program's.
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QTranslator>

#include "document/gamedocument.h"
#include "document/install/folderset.h"
#include "document/install/paths.h"
#include "localisation/languagefile.h"
#include "localisation/programfiles.h"
#include "localisation/programidentity.h"
#include "localisation/texttable.h"
#include "ui/menutext.h"
#include "ui/standarddialogs.h"

namespace rostrel {

namespace {

// As many installs as a modder keeps at hand, each with a digit of its own to choose it by.
constexpr qsizetype kRecentInstalls = 9;

// Where the licence's whole text is: beside the program (as a Windows install ships COPYING),
// else where Debian keeps the licences its packages name; else on the web.
QString LicenceTextPlace() {
  const QString shipped = FindProgramFile(QStringLiteral("COPYING"));
  if (QFileInfo(shipped).isFile()) return QDir::toNativeSeparators(shipped);
  const QString debian = QStringLiteral("/usr/share/common-licenses/GPL-3");
  if (QFileInfo(debian).isFile()) return debian;
  return QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html");
}

}  // namespace

bool MainWindow::OpensAsInstall(const QString& path) {
  const QFileInfo dropped(path);
  if (dropped.isFile()) return dropped.suffix().compare(u"exe", Qt::CaseInsensitive) == 0;
  if (!dropped.isDir()) return false;
  // A map pack's folder may hold all of an install's folders too; only an install holds the
  // game's executable beside them.
  const QDir folder(path);
  return !folder.entryList({QStringLiteral("*.exe")}, QDir::Files).isEmpty() &&
         MissingInstallPart(DeriveFolderSet(folder.filePath(QStringLiteral("Skarrow.exe"))))
             .isEmpty();
}

void MainWindow::CreateDesktopKeys() {
  // F10 opens the menus, as on the other desktops; Alt with a menu's letter opens that menu.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this,
          [this] { menuBar()->setActiveAction(menuBar()->actions().constFirst()); });
  qtTranslator_ = new QTranslator(this);
}

void MainWindow::CreateRecentMenu() {
  recentMenu_ = fileMenu_->addMenu(QString());
  recentMenu_->setObjectName(QStringLiteral("mnuFileRecent"));
}

void MainWindow::ShowRecentInstalls() {
  recentMenu_->clear();
  QStringList folders;
  RunCommand(this, [&] { folders = settings_.ReadList(SettingsStore::Value::RecentInstalls); });
  for (qsizetype i = 0; i < folders.size() && i < kRecentInstalls; ++i) {
    const QString folder = folders.at(i);
    QAction* action = recentMenu_->addAction(
        GetLangText(u"[mnuFileRecent item]")
            .arg(QString::number(i + 1), AsMenuText(QDir::toNativeSeparators(folder))));
    connect(action, &QAction::triggered, this, [this, folder] { OnRecentInstall(folder); });
  }
  recentMenu_->addSeparator();
  QAction* clear = recentMenu_->addAction(GetLangText(u"[mnuFileRecentClear]"));
  clear->setObjectName(QStringLiteral("mnuFileRecentClear"));
  connect(clear, &QAction::triggered, this, &MainWindow::OnRecentClear);
  recentMenu_->menuAction()->setEnabled(!folders.isEmpty());
}

void MainWindow::RememberRecentInstall() {
  const QString folder = QDir::cleanPath(ShownPath(document_->Folders().GameDir));
  QStringList folders = settings_.ReadList(SettingsStore::Value::RecentInstalls);
  folders.removeAll(folder);
  folders.prepend(folder);
  settings_.WriteList(SettingsStore::Value::RecentInstalls, folders.mid(0, kRecentInstalls));
  ShowRecentInstalls();
}

void MainWindow::ForgetRecentInstall(const QString& folder) {
  QStringList folders = settings_.ReadList(SettingsStore::Value::RecentInstalls);
  folders.removeAll(folder);
  settings_.WriteList(SettingsStore::Value::RecentInstalls, folders);
  ShowRecentInstalls();
}

void MainWindow::OnRecentInstall(const QString& folder) {
  if (!MaybeSave()) return;
  RunCommand(this, [&] {
    // A folder on a drive that is not there now is gone too: it can be opened again by File >
    // Open once it is back.
    if (!QFileInfo(folder).isDir()) {
      ShowNotice(this, GetLangText(u"[Recent gone]").arg(QDir::toNativeSeparators(folder)));
      ForgetRecentInstall(folder);
      return;
    }
    OpenInstall(folder);
  });
}

void MainWindow::OnRecentClear() {
  RunCommand(this, [this] {
    settings_.WriteList(SettingsStore::Value::RecentInstalls, {});
    ShowRecentInstalls();
  });
}

void MainWindow::OpenDroppedInstall(const QString& path) {
  if (!MaybeSave()) return;
  OpenGameExecutable(path);
}

void MainWindow::OnHelpAbout() {
  QMessageBox::about(this, GetLangText(u"[AboutTitle]"),
                     GetLangText(u"[About text]").arg(kVersion, LicenceTextPlace()));
}

void MainWindow::ApplyDesktopLanguage() {
  recentMenu_->setTitle(GetLangText(u"[mnuFileRecent]"));
  ShowRecentInstalls();
  aboutAction_->setText(GetLangText(u"[mnuHelpAbout]"));
}

void MainWindow::ApplyQtLanguage() {
  QCoreApplication::removeTranslator(qtTranslator_);
  // Without Qt's translation for the language (or with the built-in English texts) Qt's own
  // English ones show.
  const QLocale language(GetLangText(kLanguageKey));
  if (qtTranslator_->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtTranslator_);
}

}  // namespace rostrel
