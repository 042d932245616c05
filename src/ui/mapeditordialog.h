#pragma once

#include <array>
#include <optional>
#include <string>

#include <QString>
#include <QStringView>

#include "document/maprecord.h"
#include "ui/fixeddialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;

namespace rostrel {

class GameDocument;

// The editor of one map's twelve record fields, opened modally for the selected map.
class TfrmMapEditor : public FixedDialog {
  Q_OBJECT

 public:
  // Reads the record of the owner list's selected map; throws, showing nothing, when it fails.
  TfrmMapEditor(QListWidget* owner, GameDocument& document);

  // The listed name of the map being edited.
  const std::string& CurrentMapName() const { return currentMapName_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // One of the three browse dialogs; it opens with the file chosen last in its name box.
  struct OpenDialog {
    QStringView titleKey;
    QStringView filterKey;
    QString fileName;
  };

  void CreateControls();
  void FormActivate();
  void butTgaClick();
  void butScriptsClick();
  void butFileNameClick();
  void butOkClick();
  void butCancelClick();

  // The lower-cased name of the file chosen in dialog, or nothing when the user cancels or
  // chooses a file outside folder.
  std::optional<QString> BrowseInstallFile(OpenDialog& dialog, const QString& folder);
  MapRecord EditedRecord() const;
  void ShowTgaPreview();

  GameDocument& document_;
  std::string currentMapName_;
  MapRecord record_;

  std::array<QLabel*, kFieldCount> labels_{};
  std::array<QLineEdit*, kFieldCount> edits_{};
  QLineEdit* txtTga = nullptr;
  QLineEdit* txtScripts = nullptr;
  QLineEdit* txtFileName = nullptr;
  QPushButton* butOk = nullptr;
  QPushButton* butCancel = nullptr;
  OpenDialog OpenDialog1;
  OpenDialog OpenDialog2;
  OpenDialog OpenDialog3;
};

}  // namespace rostrel
