#include "ui/mainwindow.h"

#include <QAction>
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

QString KeyOf(const QString& name) {
  return u'[' + name + u']';
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  CreateControls();
  CreateMenu();
  // The client area keeps its size; the window is that plus the menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  FormCreate();
  adjustSize();
  CenterOnScreen(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateControls() {
  auto* client = new QWidget(this);
  client->setFixedSize(625, 355);
  setCentralWidget(client);

  lblMaps = new QLabel(client);
  lblMaps->setObjectName(QStringLiteral("lblMaps"));
  lblMaps->setGeometry(11, 8, 606, 17);

  lstMaps = new QListWidget(client);
  lstMaps->setObjectName(QStringLiteral("lstMaps"));
  lstMaps->setGeometry(8, 24, 609, 321);
  lstMaps->setViewMode(QListView::ListMode);
  lstMaps->setFlow(QListView::TopToBottom);
  lstMaps->setWrapping(true);
  lstMaps->setSelectionMode(QAbstractItemView::SingleSelection);
  lstMaps->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstMaps->setMouseTracking(true);
  lstMaps->viewport()->setAttribute(Qt::WA_Hover);
  lstMaps->setItemDelegate(new HoverUnderlineDelegate(lstMaps));
  // A double-click anywhere in the list opens the selected map, as on an item.
  lstMaps->viewport()->installEventFilter(this);
}

QMenu* TMainForm::AddMenu(const QString& name) {
  QMenu* menu = menuBar()->addMenu(QString());
  menu->setObjectName(name);
  menuTexts_.emplace_back(menu->menuAction(), KeyOf(name));
  return menu;
}

QAction* TMainForm::AddMenuItem(QMenu* menu, const QString& name, const QKeySequence& shortcut,
                                void (TMainForm::*handler)()) {
  QAction* action = menu->addAction(QString());
  action->setObjectName(name);
  action->setShortcut(shortcut);
  connect(action, &QAction::triggered, this, handler);
  menuTexts_.emplace_back(action, KeyOf(name));
  return action;
}

void TMainForm::CreateMenu() {
  menuBar()->setObjectName(QStringLiteral("mnu"));
  QMenu* file = AddMenu(QStringLiteral("mnuFile"));
  AddMenuItem(file, QStringLiteral("mnuFileOpen"), QKeySequence(Qt::CTRL | Qt::Key_O),
              &TMainForm::mnuFileOpenClick);
  mnuFileSave = AddMenuItem(file, QStringLiteral("mnuFileSave"), QKeySequence(Qt::CTRL | Qt::Key_S),
                            &TMainForm::mnuFileSaveClick);
  AddMenuItem(file, QStringLiteral("mnuFileClose"), {}, &TMainForm::mnuFileCloseClick);

  QMenu* edit = AddMenu(QStringLiteral("mnuEdit"));
  mnuEditAdd = AddMenuItem(edit, QStringLiteral("mnuEditAdd"), QKeySequence(Qt::Key_Insert),
                           &TMainForm::mnuEditAddClick);
  mnuEditDelete = AddMenuItem(edit, QStringLiteral("mnuEditDelete"), QKeySequence(Qt::Key_Delete),
                              &TMainForm::mnuEditDeleteClick);

  QMenu* options = AddMenu(QStringLiteral("mnuOptions"));
  AddMenuItem(options, QStringLiteral("mnuOptionsLanguage"), QKeySequence(Qt::CTRL | Qt::Key_L),
              &TMainForm::mnuOptionsLanguageClick);

  QMenu* help = AddMenu(QStringLiteral("mnuHelp"));
  AddMenuItem(help, QStringLiteral("mnuHelpHelp"), {}, &TMainForm::mnuHelpHelpClick);

  for (QAction* action : {mnuFileSave, mnuEditAdd, mnuEditDelete}) action->setEnabled(false);
}

void TMainForm::FormCreate() {
  Texts().FillLangKeys();
  // A failed language start-up is reported; the window still takes its texts from the table.
  RunCommand(this, [this] { InitLanguage(Texts(), settings_); });
  ApplyLanguage();
}

void TMainForm::ApplyLanguage() {
  setWindowTitle(GetLangText(u"[MainTitle]") + QStringLiteral("[*]"));
  for (const auto& [action, key] : menuTexts_) action->setText(GetLangText(key));
  lblMaps->setText(GetLangText(u"[lblMaps]"));
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (MaybeSave()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == lstMaps->viewport()) {
    lstMapsDblClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::OpenGameExecutable(const QString& path) {
  RunCommand(this, [&] { OpenInstall(path); });
}

void TMainForm::OpenInstall(const QString& path) {
  std::unique_ptr<GameDocument> opened = OpenGameFolder(path).document;
  if (!opened) {
    ShowInvalidFolder(this, GetLangText(u"[Error Bad File]"));
    return;
  }
  document_ = std::move(opened);
  lstMaps->clear();
  ShowModified();
  // A listing that fails keeps the names found so far, and the commands stay as they were.
  document_->ListMapNames([this](std::string_view name) { AppendMapItem(lstMaps, name); });
  EnableDocumentCommands();
  settings_.Write(SettingsStore::Value::SkarrowLastDir, document_->Folders().GameDir);
}

std::optional<QString> TMainForm::ShowOpenDialog(QStringView titleKey, QStringView filterKey) {
  const FileRequest request{GetLangText(titleKey), GetLangText(filterKey), openDialog_.folder,
                            openDialog_.fileName};
  std::optional<QString> path = ChooseFile(this, request);
  if (path) openDialog_ = {CutAfterLastSeparator(*path), FileNameOf(*path)};
  return path;
}

void TMainForm::mnuFileOpenClick() {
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

void TMainForm::mnuFileSaveClick() {
  if (document_) SaveDocument();
}

void TMainForm::mnuFileCloseClick() {
  close();
}

void TMainForm::mnuEditAddClick() {
  if (!document_) return;
  RunCommand(this, [this] { AddNamedMap(); });
  ShowModified();
}

void TMainForm::AddNamedMap() {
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
        AppendMapItem(lstMaps, name);
        return;
    }
  }
}

void TMainForm::mnuEditDeleteClick() {
  QListWidgetItem* item = SelectedMapItem(lstMaps);
  if (!document_ || !item) return;
  RunCommand(this, [&] {
    document_->DeleteMap(MapNameOf(item));
    delete item;
  });
  ShowModified();
}

void TMainForm::mnuOptionsLanguageClick() {
  RunCommand(this, [this] {
    const auto path =
        ShowOpenDialog(u"[OpenDialog Language title]", u"[OpenDialog Language filter]");
    if (!path) return;
    settings_.Write(SettingsStore::Value::LangFile, *path);
    LoadLanguageFile(Texts(), *path);
    ApplyLanguage();
  });
}

void TMainForm::mnuHelpHelpClick() {
  TfrmHelp help(this);
  help.exec();
}

void TMainForm::lstMapsDblClick() {
  if (!document_ || !SelectedMapItem(lstMaps)) return;
  RunCommand(this, [this] {
    TfrmMapEditor editor(lstMaps, *document_);
    editor.exec();
  });
  ShowModified();
}

bool TMainForm::MaybeSave() {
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

bool TMainForm::SaveDocument() {
  const bool saved = RunCommand(this, [this] { document_->Save(); });
  ShowModified();
  return saved;
}

void TMainForm::ShowModified() {
  setWindowModified(document_ && document_->IsModified());
}

void TMainForm::EnableDocumentCommands() {
  for (QAction* action : {mnuFileSave, mnuEditAdd, mnuEditDelete}) action->setEnabled(true);
}

}  // namespace rostrel
