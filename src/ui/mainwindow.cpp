#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStyledItemDelegate>

#include "document/addmap.h"
#include "document/gamedocument.h"
#include "document/paths.h"
#include "document/textbytes.h"
#include "localisation/languagefile.h"
#include "localisation/texttable.h"
#include "ui/fixeddialog.h"
#include "ui/helpdialog.h"
#include "ui/mapeditordialog.h"
#include "ui/maplistitems.h"
#include "ui/standarddialogs.h"

namespace rostrel {

namespace {

// Underlines the map name under the mouse, so a double-click target is plain to see.
class HoverUnderlineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_MouseOver) option->font.setUnderline(true);
  }
};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  CreateControls();
  CreateMenu();
  // The client area keeps its size; the window is that plus the menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  StartLanguage();
  adjustSize();
  CenterOnScreen(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateControls() {
  auto* client = new QWidget(this);
  client->setFixedSize(625, 355);
  setCentralWidget(client);

  mapsLabel_ = new QLabel(client);
  mapsLabel_->setObjectName(QStringLiteral("lblMaps"));
  mapsLabel_->setGeometry(11, 8, 606, 17);

  mapList_ = new QListWidget(client);
  mapList_->setObjectName(QStringLiteral("lstMaps"));
  mapList_->setGeometry(8, 24, 609, 321);
  mapList_->setViewMode(QListView::ListMode);
  mapList_->setFlow(QListView::TopToBottom);
  mapList_->setWrapping(true);
  mapList_->setSelectionMode(QAbstractItemView::SingleSelection);
  mapList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mapList_->setMouseTracking(true);
  mapList_->viewport()->setAttribute(Qt::WA_Hover);
  mapList_->setItemDelegate(new HoverUnderlineDelegate(mapList_));
  // A double-click anywhere in the list opens the selected map, as on an item.
  mapList_->viewport()->installEventFilter(this);
}

QMenu* MainWindow::AddMenu(const QString& name) {
  QMenu* menu = menuBar()->addMenu(QString());
  menu->setObjectName(name);
  return menu;
}

QAction* MainWindow::AddMenuItem(QMenu* menu, const QString& name, const QKeySequence& shortcut,
                                 void (MainWindow::*handler)()) {
  QAction* action = menu->addAction(QString());
  action->setObjectName(name);
  action->setShortcut(shortcut);
  connect(action, &QAction::triggered, this, handler);
  return action;
}

void MainWindow::CreateMenu() {
  menuBar()->setObjectName(QStringLiteral("mnu"));
  fileMenu_ = AddMenu(QStringLiteral("mnuFile"));
  // The platform's keys where Qt knows one for the command, the program's own elsewhere.
  openAction_ = AddMenuItem(fileMenu_, QStringLiteral("mnuFileOpen"), QKeySequence::Open,
                            &MainWindow::OnFileOpen);
  saveAction_ = AddMenuItem(fileMenu_, QStringLiteral("mnuFileSave"), QKeySequence::Save,
                            &MainWindow::OnFileSave);
  closeAction_ =
      AddMenuItem(fileMenu_, QStringLiteral("mnuFileClose"), {}, &MainWindow::OnFileClose);

  editMenu_ = AddMenu(QStringLiteral("mnuEdit"));
  addAction_ = AddMenuItem(editMenu_, QStringLiteral("mnuEditAdd"), QKeySequence(Qt::Key_Insert),
                           &MainWindow::OnEditAdd);
  deleteAction_ = AddMenuItem(editMenu_, QStringLiteral("mnuEditDelete"),
                              QKeySequence(Qt::Key_Delete), &MainWindow::OnEditDelete);

  optionsMenu_ = AddMenu(QStringLiteral("mnuOptions"));
  languageAction_ = AddMenuItem(optionsMenu_, QStringLiteral("mnuOptionsLanguage"),
                                QKeySequence(Qt::CTRL | Qt::Key_L), &MainWindow::OnOptionsLanguage);

  helpMenu_ = AddMenu(QStringLiteral("mnuHelp"));
  helpAction_ = AddMenuItem(helpMenu_, QStringLiteral("mnuHelpHelp"), {}, &MainWindow::OnHelpHelp);

  for (QAction* action : {saveAction_, addAction_, deleteAction_}) action->setEnabled(false);
}

void MainWindow::StartLanguage() {
  Texts().FillLangKeys();
  // A failed language start-up is reported; the window still takes its texts from the table.
  RunCommand(this, [this] { InitLanguage(Texts(), settings_); });
  ApplyLanguage();
}

void MainWindow::ApplyLanguage() {
  setWindowTitle(GetLangText(u"[MainTitle]") + QStringLiteral("[*]"));
  fileMenu_->setTitle(GetLangText(u"[mnuFile]"));
  openAction_->setText(GetLangText(u"[mnuFileOpen]"));
  saveAction_->setText(GetLangText(u"[mnuFileSave]"));
  closeAction_->setText(GetLangText(u"[mnuFileClose]"));
  editMenu_->setTitle(GetLangText(u"[mnuEdit]"));
  addAction_->setText(GetLangText(u"[mnuEditAdd]"));
  deleteAction_->setText(GetLangText(u"[mnuEditDelete]"));
  optionsMenu_->setTitle(GetLangText(u"[mnuOptions]"));
  languageAction_->setText(GetLangText(u"[mnuOptionsLanguage]"));
  helpMenu_->setTitle(GetLangText(u"[mnuHelp]"));
  helpAction_->setText(GetLangText(u"[mnuHelpHelp]"));
  mapsLabel_->setText(GetLangText(u"[lblMaps]"));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (MaybeSave()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == mapList_->viewport()) {
    OnMapsDoubleClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::OpenGameExecutable(const QString& path) {
  RunCommand(this, [&] { OpenInstall(path); });
}

void MainWindow::OpenInstall(const QString& path) {
  std::unique_ptr<GameDocument> opened = OpenGameFolder(path).document;
  if (!opened) {
    ShowInvalidFolder(this, GetLangText(u"[Error Bad File]"));
    return;
  }
  ShowDocument(std::move(opened));
}

void MainWindow::ReloadDocument() {
  ShowDocument(std::make_unique<GameDocument>(LoadMapList(document_->Folders())));
}

void MainWindow::ShowDocument(std::unique_ptr<GameDocument> opened) {
  document_ = std::move(opened);
  changeElsewhereNoticed_ = false;
  mapList_->clear();
  ShowModified();
  // A listing that fails keeps the names found so far, and the commands stay as they were.
  document_->ListMapNames([this](std::string_view name) { AppendMapItem(mapList_, name); });
  EnableDocumentCommands();
  settings_.Write(SettingsStore::Value::SkarrowLastDir, document_->Folders().GameDir);
}

std::optional<QString> MainWindow::ShowOpenDialog(QStringView titleKey, QStringView filterKey) {
  const FileRequest request{GetLangText(titleKey), GetLangText(filterKey), openDialog_.folder,
                            openDialog_.fileName};
  std::optional<QString> path = ChooseFile(this, request);
  if (path) openDialog_ = {CutAfterLastSeparator(*path), FileNameOf(*path)};
  return path;
}

void MainWindow::OnFileOpen() {
  if (!MaybeSave()) return;
  RunCommand(this, [this] {
    const QString lastDir = settings_.Read(SettingsStore::Value::SkarrowLastDir);
    if (!lastDir.isEmpty()) openDialog_.folder = lastDir;
    if (const auto path =
            ShowOpenDialog(u"[OpenDialog Skarrow title]", u"[OpenDialog Skarrow filter]")) {
      OpenInstall(*path);
    }
  });
}

void MainWindow::OnFileSave() {
  if (document_) SaveDocument();
}

void MainWindow::OnFileClose() {
  close();
}

void MainWindow::OnEditAdd() {
  if (!document_) return;
  RunCommand(this, [this] { AddNamedMap(); });
  ShowModified();
}

void MainWindow::AddNamedMap() {
  // "promt" as stored language files spell the key: not to be mended.
  QString prompt = GetLangText(u"[InputNameBox promt]");
  for (;;) {
    const std::optional<QString> typed =
        AskText(this, GetLangText(u"[InputNameBox title]"), prompt);
    if (!typed) return;
    const std::string name = BytesFromText(*typed);
    switch (document_->CheckNewMapName(name)) {
      case NameCheck::Empty:
        return;
      case NameCheck::Taken:
        prompt = GetLangText(u"[InputNameBox error]");
        continue;
      case NameCheck::Unsafe:
        prompt = GetLangText(u"[InputNameBox unsafe]");
        continue;
      case NameCheck::Accepted:
        document_->AddMapWithDatabank(name);
        AppendMapItem(mapList_, name);
        return;
    }
  }
}

void MainWindow::OnEditDelete() {
  QListWidgetItem* item = SelectedMapItem(mapList_);
  if (!document_ || !item) return;
  RunCommand(this, [&] {
    document_->DeleteMap(MapNameOf(item));
    delete item;
  });
  ShowModified();
}

void MainWindow::OnOptionsLanguage() {
  RunCommand(this, [this] {
    const auto path =
        ShowOpenDialog(u"[OpenDialog Language title]", u"[OpenDialog Language filter]");
    if (!path) return;
    settings_.Write(SettingsStore::Value::LangFile, *path);
    LoadLanguageFile(Texts(), *path);
    ApplyLanguage();
  });
}

void MainWindow::OnHelpHelp() {
  HelpDialog help(this);
  help.exec();
}

void MainWindow::OnMapsDoubleClick() {
  const QListWidgetItem* item = SelectedMapItem(mapList_);
  if (!document_ || !item) return;
  RunCommand(this, [&] {
    MapEditorDialog editor(*document_, MapNameOf(item), this);
    editor.exec();
  });
  ShowModified();
}

bool MainWindow::MaybeSave() {
  if (!document_ || !document_->IsModified()) return true;
  switch (AskSaveChanges(this)) {
    case SaveChoice::Save:
      return SaveDocument();
    case SaveChoice::Discard:
      return true;
    case SaveChoice::Cancel:
      break;
  }
  return false;
}

bool MainWindow::SaveDocument() {
  bool saved = false;
  RunCommand(this, [&] {
    try {
      document_->Save();
      saved = true;
    } catch (const ChangedOnDisk&) {
      switch (AskChangedFileAtSave(this)) {
        case ChangedFileChoice::Overwrite:
          document_->Save(GameDocument::SaveMode::Overwrite);
          saved = true;
          break;
        case ChangedFileChoice::Reload:
          ReloadDocument();
          saved = true;  // nothing is left unsaved
          break;
        case ChangedFileChoice::Cancel:
          break;
      }
    }
    if (saved) changeElsewhereNoticed_ = false;
  });
  ShowModified();
  return saved;
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    RunCommand(this, [this] { NoticeChangeElsewhere(); });
}

void MainWindow::NoticeChangeElsewhere() {
  if (!document_ || changeElsewhereNoticed_ || QApplication::activeModalWidget()) return;
  if (!document_->LooksChangedOnDisk() || !document_->ChangedOnDisk()) return;
  // Told once; the question comes again at the next save.
  changeElsewhereNoticed_ = true;
  if (document_->IsModified()) {
    TellChangedFileWithChanges(this);
  } else if (AskReloadChangedFile(this)) {
    ReloadDocument();
  }
}

void MainWindow::ShowModified() {
  setWindowModified(document_ && document_->IsModified());
}

void MainWindow::EnableDocumentCommands() {
  for (QAction* action : {saveAction_, addAction_, deleteAction_}) action->setEnabled(true);
}

}  // namespace rostrel
