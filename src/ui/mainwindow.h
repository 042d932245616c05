// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringView>

#include "localisation/settingsstore.h"
#include "ui/mapcommands.h"

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QTranslator;
class QStackedWidget;
class QTableView;
class QUndoStack;

namespace rostrel {

class GameDocument;
class MapListModel;
class MapSortModel;

// The main window: the map list of the open install and the menus that reach every command.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opens the install of a game executable, or a game's install folder, as File > Open does
  // with the chosen file.
  void OpenGameExecutable(const QString& path);
  // Shows every text of the window as the text table has it now.
  void ApplyLanguage();
  // The open install, or null before the first one is opened.
  const GameDocument* Document() const { return document_.get(); }
  // The names of the selected maps, in file order.
  std::vector<std::string> SelectedNames() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // On activation the window looks whether the map list was changed elsewhere.
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A game's executable or install folder dropped on the window is opened; a map pack, an
  // archive or any other folder, is installed.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The one file-open dialog of File > Open and Options > Language: where it opens and the
  // name of the file chosen last by either command.
  struct OpenDialogState {
    QString folder;
    QString fileName;
  };

  void CreateControls();
  void CreateMenu();
  QMenu* AddMenu(const QString& name);
  QAction* AddMenuItem(QMenu* menu, const QString& name, const QList<QKeySequence>& shortcuts,
                       void (MainWindow::*handler)());
  // Loads the language file of the last run, if any, and shows the texts.
  void StartLanguage();

  void OnFileOpen();
  void OnFileSave();
  void OnFileSaveCopy();
  void OnFileReviewChanges();
  void OnFileInstallPack();
  void OnFileInstallFolder();
  void OnFileExport();
  void OnFileClose();
  void OnEditUndo();
  void OnEditRedo();
  void OnEditAdd();
  void OnEditDelete();
  void OnEditFind();
  void OnEditFindNext();
  void OnEditDuplicate();
  void OnEditRename();
  void OnEditMoveUp();
  void OnEditMoveDown();
  void OnOptionsLanguage();
  void OnOptionsCheckMaps();
  void OnOptionsPacks();
  void OnHelpHelp();
  void OnHelpAbout();
  void OnMapsDoubleClick();

  void OpenInstall(const QString& path);
  // The desktop's ways in: F10, the recent installs, a dropped install, Qt's own texts.
  void CreateDesktopKeys();
  void CreateRecentMenu();
  void ShowRecentInstalls();
  // The open install comes first among the recent ones.
  void RememberRecentInstall();
  void ForgetRecentInstall(const QString& folder);
  void OnRecentInstall(const QString& folder);
  void OnRecentClear();
  // A game's executable, or a folder that is a game install with its executable.
  static bool OpensAsInstall(const QString& path);
  void OpenDroppedInstall(const QString& path);
  void ApplyDesktopLanguage();
  // Qt's own texts (its dialogs' buttons, the names of keys) in the language of the texts.
  void ApplyQtLanguage();
  // Shows the plan of installing the pack at path and installs it as the user chose.
  void InstallPackAt(const QString& path);
  // Uninstalls the pack once the user confirmed what it does; true when it did.
  bool UninstallPackNamed(const QString& name, QWidget* parent);
  void ExportSelectedMaps();
  // Before a pack step, which saves the map list itself: asks to save unsaved changes first;
  // true when the step may go on.
  bool SaveBeforePackStep(QWidget* parent);
  // After a pack step saved the map list with its change: shows the list as the file holds it
  // and drops the undo history, whose changes came before the step.
  void ShowPackStepDone();
  void ShowMapNames();
  void ShowDocument(std::unique_ptr<GameDocument> opened);
  // Reads the install's map list anew, dropping the document's changes.
  void ReloadDocument();
  void NoticeChangeElsewhere();
  std::optional<QString> ShowOpenDialog(QStringView titleKey, QStringView filterKey);
  void AddNamedMap();
  // Opens the map editor on a listed map; what its OK changes joins the undo history. True
  // when it changed the document.
  bool EditMap(int row, QWidget* parent);
  // Opens the map editor on the selected map, or on all the selected maps together.
  void EditSelectedMaps();
  // Puts a change already made into the undo history, which shows it in the list.
  void PushChange(MapCommand::Kind kind, std::string name, int row, DocumentEdit edit);
  int SelectedRow() const;

  // The table of maps, in place of the hint on how to open an install until one is open.
  QWidget* CreateMapTable(QWidget* parent);
  void ShowCounts();
  // The window's size and place as the last run left them, if they fit a screen.
  void RestoreWindowGeometry();
  void SaveWindowGeometry();
  // Asks for a map name as Add does, refusing names taken (apart from the maps named leaving)
  // and unsafe ones and asking again; nothing when the user cancels or gives no name.
  std::optional<std::string> AskMapName(const QString& prompt, const QString& typedFirst,
                                        const std::vector<std::string>& leaving = {});
  // The one map the list commands act on: the current map when it is selected, else the
  // first selected; -1 when none is.
  int CommandRow() const;
  void DeleteSelectedMaps(const std::vector<int>& rows);
  void DuplicateMapAt(int row);
  void RenameMapAt(int row);
  void MoveMapTo(int from, int to);
  // Puts a change of the list already made into the undo history, worded by textKey filled
  // with args; shown is what the list shows after the change is made again, undone after it
  // is undone.
  void PushListChange(QString textKey, QStringList args, DocumentEdit edit,
                      std::function<void()> shown, std::function<void()> undone);
  // Selects the next map from the selected one on whose name holds the text looked for.
  void FindNextMap();
  // Asks about unsaved changes; true when the command that asked may go on.
  bool MaybeSave();
  // Saves the document, asking what to do with a map list changed elsewhere or read-only, and
  // offering a copy when the save fails; true when it saved.
  bool SaveDocument();
  // Shows what a save would change, over parent.
  void ReviewChanges(QWidget* parent);
  // Before a step that saves the map list itself: a read-only map list is replaced only when the
  // user says so; true when the step may go on.
  bool MayReplaceReadOnlyMapList(QWidget* parent);
  // Writes the map list as shown to a file the user chooses, leaving the install as it is.
  void SaveCopyOfDocument(QWidget* parent);
  void ShowModified();
  void ShowUndoTexts();
  void EnableDocumentCommands();
  // The commands that work on an open install.
  QList<QAction*> DocumentActions() const;

  QLabel* mapsLabel_ = nullptr;
  QStackedWidget* mapsPages_ = nullptr;
  QLabel* emptyHint_ = nullptr;
  QTableView* mapList_ = nullptr;
  MapListModel* mapModel_ = nullptr;
  MapSortModel* sortModel_ = nullptr;
  QLabel* countsLabel_ = nullptr;
  QUndoStack* undoStack_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* saveCopyAction_ = nullptr;
  QAction* reviewAction_ = nullptr;
  QAction* installPackAction_ = nullptr;
  QAction* installFolderAction_ = nullptr;
  QAction* exportAction_ = nullptr;
  QAction* closeAction_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* addAction_ = nullptr;
  QAction* deleteAction_ = nullptr;
  QAction* findAction_ = nullptr;
  QAction* findNextAction_ = nullptr;
  QAction* duplicateAction_ = nullptr;
  QAction* renameAction_ = nullptr;
  QAction* moveUpAction_ = nullptr;
  QAction* moveDownAction_ = nullptr;
  QMenu* optionsMenu_ = nullptr;
  QAction* languageAction_ = nullptr;
  QAction* checkAction_ = nullptr;
  QAction* packsAction_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QAction* helpAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QTranslator* qtTranslator_ = nullptr;

  OpenDialogState openDialog_;
  // Where the last map pack was chosen or exported.
  QString packFolder_;
  // Where the last copy of the map list was saved.
  QString copyFolder_;
  SettingsStore settings_;
  std::unique_ptr<GameDocument> document_;
  bool changeElsewhereNoticed_ = false;
  QString findText_;
};

}  // namespace rostrel
