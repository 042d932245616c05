// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringView>

#include "localisation/settingsstore.h"
#include "ui/mapcommands.h"

class QAction;
class QCloseEvent;
class QLabel;
class QListView;
class QMenu;
class QUndoStack;

namespace rostrel {

class GameDocument;
class MapListModel;

// The main window: the map list of the open install and the menus that reach every command.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opens the install of a game executable as File > Open does with the chosen file.
  void OpenGameExecutable(const QString& path);
  // Shows every text of the window as the text table has it now.
  void ApplyLanguage();
  // The open install, or null before the first one is opened.
  const GameDocument* Document() const { return document_.get(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // On activation the window looks whether the map list was changed elsewhere.
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  void OnFileClose();
  void OnEditUndo();
  void OnEditRedo();
  void OnEditAdd();
  void OnEditDelete();
  void OnEditFind();
  void OnEditFindNext();
  void OnOptionsLanguage();
  void OnOptionsCheckMaps();
  void OnHelpHelp();
  void OnMapsDoubleClick();

  void OpenInstall(const QString& path);
  void ShowDocument(std::unique_ptr<GameDocument> opened);
  // Reads the install's map list anew, dropping the document's changes.
  void ReloadDocument();
  void NoticeChangeElsewhere();
  std::optional<QString> ShowOpenDialog(QStringView titleKey, QStringView filterKey);
  void AddNamedMap();
  // Opens the map editor on a listed map; what its OK changes joins the undo history. True
  // when it changed the document.
  bool EditMap(int row, QWidget* parent);
  // Puts a change already made into the undo history, which shows it in the list.
  void PushChange(MapCommand::Kind kind, std::string name, int row, DocumentEdit edit);
  int SelectedRow() const;
  // Selects the next map from the selected one on whose name holds the text looked for.
  void FindNextMap();
  // Asks about unsaved changes; true when the command that asked may go on.
  bool MaybeSave();
  bool SaveDocument();
  void ShowModified();
  void ShowUndoTexts();
  void EnableDocumentCommands();

  QLabel* mapsLabel_ = nullptr;
  QListView* mapList_ = nullptr;
  MapListModel* mapModel_ = nullptr;
  QUndoStack* undoStack_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* closeAction_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* addAction_ = nullptr;
  QAction* deleteAction_ = nullptr;
  QAction* findAction_ = nullptr;
  QAction* findNextAction_ = nullptr;
  QMenu* optionsMenu_ = nullptr;
  QAction* languageAction_ = nullptr;
  QAction* checkAction_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QAction* helpAction_ = nullptr;

  OpenDialogState openDialog_;
  SettingsStore settings_;
  std::unique_ptr<GameDocument> document_;
  bool changeElsewhereNoticed_ = false;
  QString findText_;
};

}  // namespace rostrel
