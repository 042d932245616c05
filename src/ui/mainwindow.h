#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringView>

#include "localisation/settingsstore.h"

class QAction;
class QCloseEvent;
class QLabel;
class QListWidget;
class QMenu;

namespace rostrel {

class GameDocument;

// The main window: the map list of the open install and the menus that reach every command.
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // Opens the install of a game executable as File > Open does with the chosen file.
  void OpenGameExecutable(const QString& path);
  void ApplyLanguage();
  // The open install, or null before the first one is opened.
  const GameDocument* Document() const { return document_.get(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The one file-open dialog of File > Open and Options > Language: where it opens and the
  // name of the file chosen last by either command.
  struct OpenDialogState {
    QString folder;
    QString fileName;
  };

  void FormCreate();
  void CreateControls();
  void CreateMenu();
  QMenu* AddMenu(const QString& name);
  QAction* AddMenuItem(QMenu* menu, const QString& name, const QKeySequence& shortcut,
                       void (TMainForm::*handler)());

  void mnuFileOpenClick();
  void mnuFileSaveClick();
  void mnuFileCloseClick();
  void mnuEditAddClick();
  void mnuEditDeleteClick();
  void mnuOptionsLanguageClick();
  void mnuHelpHelpClick();
  void lstMapsDblClick();

  void OpenInstall(const QString& path);
  std::optional<QString> ShowOpenDialog(QStringView titleKey, QStringView filterKey);
  void AddNamedMap();
  // Asks about unsaved changes; true when the command that asked may go on.
  bool MaybeSave();
  bool SaveDocument();
  void ShowModified();
  void EnableDocumentCommands();

  QLabel* lblMaps = nullptr;
  QListWidget* lstMaps = nullptr;
  QAction* mnuFileSave = nullptr;
  QAction* mnuEditAdd = nullptr;
  QAction* mnuEditDelete = nullptr;
  // Each menu entry with the key of its text.
  std::vector<std::pair<QAction*, QString>> menuTexts_;

  OpenDialogState openDialog_;
  SettingsStore settings_;
  std::unique_ptr<GameDocument> document_;
};

}  // namespace rostrel
