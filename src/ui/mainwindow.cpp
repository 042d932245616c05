// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

#include "document/entries/addmap.h"
#include "document/entries/mapcheck.h"
#include "document/gamedocument.h"
#include "document/install/paths.h"
#include "document/text/textbytes.h"
#include "localisation/failuretexts.h"
#include "localisation/languagefile.h"
#include "localisation/programfiles.h"
#include "localisation/texttable.h"
#include "ui/checkmapsdialog.h"
#include "ui/fixeddialog.h"
#include "ui/helpdialog.h"
#include "ui/mapeditordialog.h"
#include "ui/maplistmodel.h"
#include "ui/menutext.h"
#include "ui/standarddialogs.h"

namespace rostrel {

// The controls come before the menu and the texts, because ApplyLanguage reaches the label, the
// list model, the hint and the history as well as every action. The geometry is restored last.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  CreateControls();
  CreateMenu();
  setAcceptDrops(true);
  StartLanguage();
  RestoreWindowGeometry();
}

MainWindow::~MainWindow() {
  // The history goes first: clearing it as it ends tells this window, whose document is gone
  // by the time its children are deleted.
  delete undoStack_;
}

void MainWindow::CreateControls() {
  auto* client = new QWidget(this);
  setCentralWidget(client);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(2);

  mapsLabel_ = new QLabel(client);
  mapsLabel_->setObjectName(QStringLiteral("lblMaps"));
  layout->addWidget(mapsLabel_);
  // The filters below use mapList_, so this call must have set it by the time it returns.
  layout->addWidget(CreateMapTable(client), 1);
  // A double-click anywhere in the list opens the selected map, as on an item; so does Enter.
  mapList_->viewport()->installEventFilter(this);
  // The viewport's filter sees the double-clicks and the list's own filter sees the key presses;
  // eventFilter tells them apart by the watched object.
  mapList_->installEventFilter(this);

  // The stack is parented to the window, yet the destructor deletes it by hand before the children
  // go.
  undoStack_ = new QUndoStack(this);
  // The document knows whether it is modified; each step through the history may change it.
  connect(undoStack_, &QUndoStack::indexChanged, this, [this] {
    ShowUndoTexts();
    ShowModified();
  });
}

// The title is left empty here; ApplyLanguage gives each menu its text from the text table.
QMenu* MainWindow::AddMenu(const QString& name) {
  QMenu* menu = menuBar()->addMenu(QString());
  menu->setObjectName(name);
  return menu;
}

// Each item is connected to its handler once, here, and gets its text later from ApplyLanguage. An
// empty list of shortcuts leaves the item with no keys, as About has.
QAction* MainWindow::AddMenuItem(QMenu* menu, const QString& name,
                                 const QList<QKeySequence>& shortcuts,
                                 void (MainWindow::*handler)()) {
  QAction* action = menu->addAction(QString());
  action->setObjectName(name);
  action->setShortcuts(shortcuts);
  connect(action, &QAction::triggered, this, handler);
  return action;
}

void MainWindow::CreateMenu() {
  menuBar()->setObjectName(QStringLiteral("mnu"));
  fileMenu_ = AddMenu(QStringLiteral("mnuFile"));
  // The platform's keys where Qt knows one for the command, the program's own elsewhere.
  openAction_ = AddMenuItem(fileMenu_, QStringLiteral("mnuFileOpen"),
                            QKeySequence::keyBindings(QKeySequence::Open), &MainWindow::OnFileOpen);
  CreateRecentMenu();
  saveAction_ = AddMenuItem(fileMenu_, QStringLiteral("mnuFileSave"),
                            QKeySequence::keyBindings(QKeySequence::Save), &MainWindow::OnFileSave);
  saveCopyAction_ =
      AddMenuItem(fileMenu_, QStringLiteral("mnuFileSaveCopy"),
                  {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, &MainWindow::OnFileSaveCopy);
  reviewAction_ = AddMenuItem(fileMenu_, QStringLiteral("mnuFileReview"),
                              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
                              &MainWindow::OnFileReviewChanges);
  fileMenu_->addSeparator();
  installPackAction_ =
      AddMenuItem(fileMenu_, QStringLiteral("mnuFileInstallPack"),
                  {QKeySequence(Qt::CTRL | Qt::Key_I)}, &MainWindow::OnFileInstallPack);
  installFolderAction_ = AddMenuItem(fileMenu_, QStringLiteral("mnuFileInstallFolder"),
                                     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
                                     &MainWindow::OnFileInstallFolder);
  exportAction_ = AddMenuItem(fileMenu_, QStringLiteral("mnuFileExport"),
                              {QKeySequence(Qt::CTRL | Qt::Key_E)}, &MainWindow::OnFileExport);
  fileMenu_->addSeparator();
  // Close ends the program, whose only window this is: the keys that close a window and
  // those that quit a program both do it.
  closeAction_ = AddMenuItem(fileMenu_, QStringLiteral("mnuFileClose"),
                             QKeySequence::keyBindings(QKeySequence::Close) +
                                 QKeySequence::keyBindings(QKeySequence::Quit),
                             &MainWindow::OnFileClose);

  editMenu_ = AddMenu(QStringLiteral("mnuEdit"));
  undoAction_ = AddMenuItem(editMenu_, QStringLiteral("mnuEditUndo"),
                            {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &MainWindow::OnEditUndo);
  // Redo answers both Ctrl+Shift+Z and Ctrl+Y.
  redoAction_ = AddMenuItem(
      editMenu_, QStringLiteral("mnuEditRedo"),
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
      &MainWindow::OnEditRedo);
  editMenu_->addSeparator();
  addAction_ = AddMenuItem(editMenu_, QStringLiteral("mnuEditAdd"), {QKeySequence(Qt::Key_Insert)},
                           &MainWindow::OnEditAdd);
  deleteAction_ = AddMenuItem(editMenu_, QStringLiteral("mnuEditDelete"),
                              {QKeySequence(Qt::Key_Delete)}, &MainWindow::OnEditDelete);
  editMenu_->addSeparator();
  findAction_ = AddMenuItem(editMenu_, QStringLiteral("mnuEditFind"),
                            {QKeySequence(Qt::CTRL | Qt::Key_F)}, &MainWindow::OnEditFind);
  findNextAction_ = AddMenuItem(editMenu_, QStringLiteral("mnuEditFindNext"),
                                {QKeySequence(Qt::Key_F3)}, &MainWindow::OnEditFindNext);
  editMenu_->addSeparator();
  duplicateAction_ =
      AddMenuItem(editMenu_, QStringLiteral("mnuEditDuplicate"),
                  {QKeySequence(Qt::CTRL | Qt::Key_D)}, &MainWindow::OnEditDuplicate);
  renameAction_ = AddMenuItem(editMenu_, QStringLiteral("mnuEditRename"),
                              {QKeySequence(Qt::Key_F2)}, &MainWindow::OnEditRename);
  moveUpAction_ = AddMenuItem(editMenu_, QStringLiteral("mnuEditMoveUp"),
                              {QKeySequence(Qt::ALT | Qt::Key_Up)}, &MainWindow::OnEditMoveUp);
  moveDownAction_ =
      AddMenuItem(editMenu_, QStringLiteral("mnuEditMoveDown"),
                  {QKeySequence(Qt::ALT | Qt::Key_Down)}, &MainWindow::OnEditMoveDown);

  optionsMenu_ = AddMenu(QStringLiteral("mnuOptions"));
  languageAction_ =
      AddMenuItem(optionsMenu_, QStringLiteral("mnuOptionsLanguage"),
                  {QKeySequence(Qt::CTRL | Qt::Key_L)}, &MainWindow::OnOptionsLanguage);
  checkAction_ = AddMenuItem(optionsMenu_, QStringLiteral("mnuOptionsCheck"),
                             {QKeySequence(Qt::Key_F7)}, &MainWindow::OnOptionsCheckMaps);
  packsAction_ = AddMenuItem(optionsMenu_, QStringLiteral("mnuOptionsPacks"),
                             {QKeySequence(Qt::CTRL | Qt::Key_P)}, &MainWindow::OnOptionsPacks);

  helpMenu_ = AddMenu(QStringLiteral("mnuHelp"));
  helpAction_ = AddMenuItem(helpMenu_, QStringLiteral("mnuHelpHelp"), {QKeySequence(Qt::Key_F1)},
                            &MainWindow::OnHelpHelp);
  aboutAction_ =
      AddMenuItem(helpMenu_, QStringLiteral("mnuHelpAbout"), {}, &MainWindow::OnHelpAbout);
  CreateDesktopKeys();

  // Every document command starts disabled until ShowDocument enables them. Undo and Redo are not
  // in that list, because ShowUndoTexts sets their state from the history.
  for (QAction* action : DocumentActions()) action->setEnabled(false);
  undoAction_->setEnabled(false);
  redoAction_->setEnabled(false);
}

void MainWindow::StartLanguage() {
  Texts().FillLangKeys();
  // A failed language start-up is reported; the window still takes its texts from the table.
  RunCommand(this, [this] { InitLanguage(Texts(), settings_); });
  ApplyLanguage();
}

void MainWindow::ApplyLanguage() {
  ApplyQtLanguage();
  // The title holds the [MainTitle] text, so it is rebuilt for each language.
  ShowModified();
  fileMenu_->setTitle(GetLangText(u"[mnuFile]"));
  openAction_->setText(GetLangText(u"[mnuFileOpen]"));
  saveAction_->setText(GetLangText(u"[mnuFileSave]"));
  saveCopyAction_->setText(GetLangText(u"[mnuFileSaveCopy]"));
  reviewAction_->setText(GetLangText(u"[mnuFileReview]"));
  installPackAction_->setText(GetLangText(u"[mnuFileInstallPack]"));
  installFolderAction_->setText(GetLangText(u"[mnuFileInstallFolder]"));
  exportAction_->setText(GetLangText(u"[mnuFileExport]"));
  closeAction_->setText(GetLangText(u"[mnuFileClose]"));
  editMenu_->setTitle(GetLangText(u"[mnuEdit]"));
  addAction_->setText(GetLangText(u"[mnuEditAdd]"));
  deleteAction_->setText(GetLangText(u"[mnuEditDelete]"));
  findAction_->setText(GetLangText(u"[mnuEditFind]"));
  findNextAction_->setText(GetLangText(u"[mnuEditFindNext]"));
  duplicateAction_->setText(GetLangText(u"[mnuEditDuplicate]"));
  renameAction_->setText(GetLangText(u"[mnuEditRename]"));
  moveUpAction_->setText(GetLangText(u"[mnuEditMoveUp]"));
  moveDownAction_->setText(GetLangText(u"[mnuEditMoveDown]"));
  // Each command in the history rewords its own text for the new language; the static cast takes
  // every command pushed as a WordedCommand.
  for (int i = 0; i < undoStack_->count(); ++i)
    static_cast<WordedCommand*>(const_cast<QUndoCommand*>(undoStack_->command(i)))->ApplyLanguage();
  // This runs after the commands are reworded, so the Undo and Redo items show the new texts.
  ShowUndoTexts();
  optionsMenu_->setTitle(GetLangText(u"[mnuOptions]"));
  languageAction_->setText(GetLangText(u"[mnuOptionsLanguage]"));
  checkAction_->setText(GetLangText(u"[mnuOptionsCheck]"));
  packsAction_->setText(GetLangText(u"[mnuOptionsPacks]"));
  helpMenu_->setTitle(GetLangText(u"[mnuHelp]"));
  helpAction_->setText(GetLangText(u"[mnuHelpHelp]"));
  mapsLabel_->setText(GetLangText(u"[lblMaps]"));
  ApplyDesktopLanguage();
  mapModel_->ApplyLanguage();
  // The hint names the first key binding of Open as this platform writes it, for example Ctrl+O.
  emptyHint_->setText(GetLangText(u"[lblEmptyHint]")
                          .arg(openAction_->shortcut().toString(QKeySequence::NativeText)));
  ShowCounts();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close is refused when the save question is cancelled or the save returns false. The
  // geometry is stored only when the close goes ahead.
  if (MaybeSave()) {
    SaveWindowGeometry();
    event->accept();
  } else {
    event->ignore();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps the view from also handling the double-click itself.
  if (event->type() == QEvent::MouseButtonDblClick && watched == mapList_->viewport()) {
    OnMapsDoubleClick();
    return true;
  }
  if (event->type() == QEvent::KeyPress && watched == mapList_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main Return key and the keypad Enter count; every other key passes on to the list.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnMapsDoubleClick();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::OpenGameExecutable(const QString& path) {
  // Any failure while opening is reported through RunCommand on this window.
  RunCommand(this, [&] { OpenInstall(path); });
}

void MainWindow::OpenInstall(const QString& path) {
  OpenedInstall opened = OpenGameFolder(path);
  // A null document means the install could not be opened; missingPart names the part that was
  // looked for and not found.
  if (!opened.document) {
    // The folder is the one given, or the executable's.
    const QFileInfo given(path);
    // For example, /opt/game/run gives /opt/game, while a folder path is used as it stands.
    const QString folder = given.isDir() ? given.absoluteFilePath() : given.absolutePath();
    ShowInvalidFolder(this, FailureText(Failure::FolderNotInstall,
                                        {PathValue(folder), PathValue(opened.missingPart),
                                         InstallPartProblem(opened.missingPart)}));
    return;
  }
  ShowDocument(std::move(opened.document));
  // Only an install that opened reaches the recent list.
  RememberRecentInstall();
}

void MainWindow::ReloadDocument() {
  // One step of the history, so that an undo gives back the list as it was here.
  DocumentEdit reload = document_->Reload();
  // Reset so that a later change on disk is noticed again.
  changeElsewhereNoticed_ = false;
  // The command has no name; the row passed is the selected one, or -1 when nothing is selected.
  PushChange(MapCommand::Kind::Reload, {}, SelectedRow(), std::move(reload));
  // Said once more here, should the map index read anew break off.
  ShowMapNames();
}

void MainWindow::ShowDocument(std::unique_ptr<GameDocument> opened) {
  // The history holds changes of the document it replaces.
  undoStack_->clear();
  document_ = std::move(opened);
  changeElsewhereNoticed_ = false;
  ShowModified();
  // The model is pointed at the new document before the names are listed into it.
  mapModel_->SetDocument(document_.get());
  ShowMapNames();
  // The stack turns to the list, in place of whatever other page it showed before.
  mapsPages_->setCurrentWidget(mapList_);
  EnableDocumentCommands();
  // A folder this process reached through its open link is remembered as the user reads it.
  settings_.Write(SettingsStore::Value::SkarrowLastDir, ShownPath(document_->Folders().GameDir));
}

void MainWindow::ShowMapNames() {
  // A listing that fails keeps the names found so far, and the commands stay as they were.
  std::vector<std::string> names;
  // The guard resets the model even when ListMapNames throws, so the names gathered before the
  // failure are shown and the exception still goes on to the caller.
  const auto showNames = qScopeGuard([&] { mapModel_->Reset(std::move(names)); });
  // The callback gets a string_view, so each name is copied into the vector.
  document_->ListMapNames([&](std::string_view name) { names.emplace_back(name); });
}

std::optional<QString> MainWindow::ShowOpenDialog(QStringView titleKey, QStringView filterKey) {
  // The dialog opens in the folder of the last file chosen, with that file's name filled in.
  const FileRequest request{GetLangText(titleKey), GetLangText(filterKey), openDialog_.folder,
                            openDialog_.fileName};
  std::optional<QString> path = ChooseFile(this, request);
  // Only a chosen path replaces the remembered folder and name; a cancel keeps the previous ones.
  if (path) openDialog_ = {CutAfterLastSeparator(*path), FileNameOf(*path)};
  return path;
}

void MainWindow::OnFileOpen() {
  // The save question is asked first, so cancelling it leaves the current install open and shows
  // no dialog.
  if (!MaybeSave()) return;
  RunCommand(this, [this] {
    const QString lastDir = settings_.Read(SettingsStore::Value::SkarrowLastDir);
    // When a last install folder was stored, it overrides the folder the dialog remembered.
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
  // This goes through closeEvent, so the save question is asked just as for the window's close
  // button.
  close();
}

void MainWindow::OnEditAdd() {
  if (!document_) return;
  RunCommand(this, [this] { AddNamedMap(); });
}

void MainWindow::AddNamedMap() {
  // "promt" as stored language files spell the key: not to be mended.
  const std::optional<std::string> name = AskMapName(GetLangText(u"[InputNameBox promt]"), {});
  // A cancel, or an empty name, adds nothing.
  if (!name) return;
  DocumentEdit edit = document_->AddMap(*name);
  // The new entry's reference comes last in the map index.
  PushChange(MapCommand::Kind::Add, *name, mapModel_->rowCount(), std::move(edit));
}

// The loop runs until a name is accepted or the box is cancelled. A taken or unsafe name asks
// again with an error as the prompt, and an empty name gives up.
std::optional<std::string> MainWindow::AskMapName(const QString& prompt, const QString& typedFirst,
                                                  const std::vector<std::string>& leaving) {
  QString asked = prompt;
  QString typedText = typedFirst;
  for (;;) {
    const std::optional<QString> typed =
        AskText(this, GetLangText(u"[InputNameBox title]"), asked, typedText);
    if (!typed) return std::nullopt;
    // The check is made on the bytes the document will store, not on the shown text.
    std::string name = BytesFromText(*typed);
    switch (document_->CheckNewMapName(name, leaving)) {
      // An empty name ends the asking just as a cancel would.
      case NameCheck::Empty:
        return std::nullopt;
      case NameCheck::Taken:
        asked = GetLangText(u"[InputNameBox error]");
        break;
      case NameCheck::Unsafe:
        asked = GetLangText(u"[InputNameBox unsafe]");
        break;
      case NameCheck::Accepted:
        return name;
    }
    // Asked again with the refused name, so that it can be mended.
    typedText = *typed;
  }
}

// QUndoStack::push calls the command's redo before adding it, and the stack owns the command from
// then on. The command is given the document, the model and the list it works on.
void MainWindow::PushChange(MapCommand::Kind kind, std::string name, int row, DocumentEdit edit) {
  undoStack_->push(new MapCommand(kind, std::move(name), row, std::move(edit),
                                  {document_.get(), mapModel_, mapList_}));
}

int MainWindow::SelectedRow() const {
  const std::vector<int> rows = SelectedListRows(mapList_);
  // This is the first row as SelectedListRows gives them; -1 means nothing is selected.
  return rows.empty() ? -1 : rows.front();
}

void MainWindow::OnEditDelete() {
  const std::vector<int> rows = SelectedListRows(mapList_);
  if (!document_ || rows.empty()) return;
  // Several rows go through DeleteSelectedMaps, while a single row becomes one Delete step named
  // by its map.
  if (rows.size() > 1) {
    RunCommand(this, [&] { DeleteSelectedMaps(rows); });
    return;
  }
  const int row = rows.front();
  RunCommand(this, [&] {
    // The name is read before the delete, while the row still holds it.
    const std::string name = mapModel_->Name(row);
    DocumentEdit edit = document_->DeleteMap(name);
    PushChange(MapCommand::Kind::Delete, name, row, std::move(edit));
  });
}

void MainWindow::OnEditUndo() {
  // A failure of the document during undo or redo is reported through RunCommand, not thrown from
  // the menu handler.
  RunCommand(this, [this] { undoStack_->undo(); });
}

void MainWindow::OnEditRedo() {
  RunCommand(this, [this] { undoStack_->redo(); });
}

void MainWindow::OnEditFind() {
  if (!document_) return;
  const std::optional<QString> typed =
      AskText(this, GetLangText(u"[FindBox title]"), GetLangText(u"[FindBox prompt]"), findText_);
  // A cancelled or empty search keeps the previous text for Find Next.
  if (!typed || typed->isEmpty()) return;
  findText_ = *typed;
  FindNextMap();
}

void MainWindow::OnEditFindNext() {
  // With nothing searched yet, F3 asks for the text just as Find does.
  if (findText_.isEmpty()) {
    OnEditFind();
  } else if (document_) {
    FindNextMap();
  }
}

void MainWindow::FindNextMap() {
  // The search starts just below the selection, or at row 0 when none is selected (-1 + 1); with
  // row 4 selected, it starts at 5.
  const int row = mapModel_->FindContaining(findText_, SelectedRow() + 1);
  if (row < 0) {
    // The text table's message takes the searched text as %1.
    ShowNotice(this, GetLangText(u"[Find none]").arg(findText_));
    return;
  }
  SelectAndShowRow(mapList_, row);
}

void MainWindow::OnOptionsLanguage() {
  RunCommand(this, [this] {
    // Where the language in use came from, else where the program's own files are.
    const QString inUse = settings_.Read(SettingsStore::Value::LangFile);
    // For example, a stored /usr/share/app/lang/de.lng gives the folder /usr/share/app/lang.
    const QString folder =
        inUse.isEmpty() ? ShippedLanguageFolder() : QFileInfo(inUse).absolutePath();
    const FileRequest request{GetLangText(u"[OpenDialog Language title]"),
                              GetLangText(u"[OpenDialog Language filter]"),
                              folder,
                              {}};
    const std::optional<QString> path = ChooseFile(this, request);
    if (!path) return;
    // The choice is written before LoadLanguageFile, so it stays stored even if loading throws; in
    // that case ApplyLanguage does not run.
    settings_.Write(SettingsStore::Value::LangFile, *path);
    LoadLanguageFile(Texts(), *path);
    ApplyLanguage();
  });
}

void MainWindow::OnHelpHelp() {
  // Modal; HelpDialog::done stores its size and place when it closes.
  HelpDialog help(this);
  help.exec();
}

void MainWindow::OnMapsDoubleClick() {
  EditSelectedMaps();
}

// Returns whether the editor changed anything; an editor closed with an empty edit pushes nothing
// onto the history.
bool MainWindow::EditMap(int row, QWidget* parent) {
  MapEditorDialog editor(*document_, mapModel_->Name(row), parent);
  editor.exec();
  if (editor.Edit().Empty()) return false;
  // The step is named with the editor's current map name and holds the row the map was opened
  // from.
  PushChange(MapCommand::Kind::Edit, editor.CurrentMapName(), row, editor.Edit());
  return true;
}

void MainWindow::OnOptionsCheckMaps() {
  if (!document_) return;
  RunCommand(this, [this] {
    // The same callable serves the first run and every recheck from the check window.
    const RunCheck check = [this](CheckProgress* progress) {
      return document_->CheckMaps(progress);
    };
    // The check runs on a worker thread behind a progress window; a cancel returns nothing and
    // ends here.
    std::optional<CheckedMaps> checked = CheckWithProgress(this, check);
    if (!checked) return;
    // A map opened from the check window reports its failures there, and the window stays.
    QDialog* shown = nullptr;
    CheckMapsDialog dialog(
        std::move(*checked),
        [this, &shown](const std::string& name) {
          bool changed = false;
          RunCommand(shown, [&] {
            // The list may have changed since the check, so a name that is no longer listed gets a
            // notice instead of an editor.
            const int row = mapModel_->RowOf(name);
            if (row < 0) {
              ShowNotice(shown, GetLangText(u"[CheckMaps not listed]").arg(TextFromBytes(name)));
              return;
            }
            // The map is selected first, so the main list shows which map is being edited.
            SelectAndShowRow(mapList_, row);
            // The editor is parented to the check window, so it opens above that window.
            changed = EditMap(row, shown);
          });
          return changed;
        },
        check, this);
    shown = &dialog;
    dialog.exec();
  });
}

bool MainWindow::MaybeSave() {
  if (!document_ || !document_->IsModified()) return true;
  // Review is handled inside the question through ReviewChanges; a Review answer that still
  // reaches here counts as Cancel.
  switch (AskSaveChanges(this, [this](QWidget* parent) { ReviewChanges(parent); })) {
    case SaveChoice::Save:
      // The close or open goes on only if the save returned true.
      return SaveDocument();
    case SaveChoice::Discard:
      return true;
    case SaveChoice::Cancel:
    case SaveChoice::Review:
      break;
  }
  return false;
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // This is checked each time this window becomes active again, for example on coming back from
  // another program.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    RunCommand(this, [this] { NoticeChangeElsewhere(); });
}

void MainWindow::NoticeChangeElsewhere() {
  // It is skipped while any modal window is open, so the question never comes on top of another
  // dialog, and it is skipped once the user has been told.
  if (!document_ || changeElsewhereNoticed_ || QApplication::activeModalWidget()) return;
  // ChangedOnDisk is called only when LooksChangedOnDisk returns true; both must be true to go on.
  if (!document_->LooksChangedOnDisk() || !document_->ChangedOnDisk()) return;
  // Told once; the question comes again at the next save.
  changeElsewhereNoticed_ = true;
  // Unsaved changes are never dropped here: with changes the user is only told, and without them
  // the user may choose a reload.
  if (document_->IsModified()) {
    TellChangedFileWithChanges(this);
  } else if (AskReloadChangedFile(this)) {
    ReloadDocument();
  }
}

void MainWindow::ShowModified() {
  // The program, then the install that is open, then the unsaved mark set apart.
  QString title = GetLangText(u"[MainTitle]");
  if (document_) {
    // For example, /opt/game/../game/ is cleaned to /opt/game and then shown with the platform's
    // separators.
    title += QStringLiteral(" \u2013 ") +
             QDir::toNativeSeparators(QDir::cleanPath(ShownPath(document_->Folders().GameDir)));
  }
  // Qt shows the placeholder as "*" while the window is modified, and as nothing otherwise.
  setWindowTitle(title + QStringLiteral(" [*]"));
  // The window is marked modified only while a document is open and reports changes.
  setWindowModified(document_ && document_->IsModified());
}

void MainWindow::ShowUndoTexts() {
  // Both items follow the history after every step; %1 takes the next command's text, made fit for
  // a menu.
  undoAction_->setEnabled(undoStack_->canUndo());
  redoAction_->setEnabled(undoStack_->canRedo());
  undoAction_->setText(
      undoStack_->canUndo()
          ? GetLangText(u"[mnuEditUndo what]").arg(AsMenuText(undoStack_->undoText()))
          : GetLangText(u"[mnuEditUndo]"));
  redoAction_->setText(
      undoStack_->canRedo()
          ? GetLangText(u"[mnuEditRedo what]").arg(AsMenuText(undoStack_->redoText()))
          : GetLangText(u"[mnuEditRedo]"));
}

// These are the commands that need an open install. Undo and Redo are left out, because the
// history drives them.
QList<QAction*> MainWindow::DocumentActions() const {
  return {saveAction_,      installPackAction_, installFolderAction_, exportAction_,
          addAction_,       deleteAction_,      findAction_,          findNextAction_,
          checkAction_,     packsAction_,       saveCopyAction_,      reviewAction_,
          duplicateAction_, renameAction_,      moveUpAction_,        moveDownAction_};
}

void MainWindow::EnableDocumentCommands() {
  // Everything is enabled together whenever a document is shown; nothing in this window disables
  // them again.
  for (QAction* action : DocumentActions()) action->setEnabled(true);
}

}  // namespace rostrel
