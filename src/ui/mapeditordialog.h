// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>

#include <QString>
#include <QStringView>

#include "document/entries/maprecord.h"
#include "document/gamedocument.h"
#include "ui/fixeddialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace rostrel {

class GameDocument;

// The editor of one map's twelve record fields, opened modally.
class MapEditorDialog : public FixedDialog {
  Q_OBJECT

 public:
  // Reads the map's record; throws, showing nothing, when it fails.
  MapEditorDialog(GameDocument& document, std::string mapName, QWidget* parent = nullptr);

  // The listed name of the map being edited.
  const std::string& CurrentMapName() const { return mapName_; }
  // What OK changed in the document; empty before OK, or when OK changed nothing.
  const DocumentEdit& Edit() const { return edit_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // One of the three browse dialogs; it opens with the file chosen last in its name box.
  struct BrowseDialog {
    QStringView titleKey;
    QStringView filterKey;
    QString fileName;
  };

  void CreateControls();
  QLineEdit* FieldEdit(Field field) const;
  // Picks a file for the field whose button uses folder.
  void Browse(BrowseFolder folder);
  // Shows every text of the dialog as the text table has it now.
  void ApplyLanguage();
  void OnBrowseImage();
  void OnBrowseScript();
  void OnBrowseMapFile();
  void OnOk();

  // The lower-cased name of the file chosen in dialog, or nothing when the user cancels or
  // chooses a file outside folder, which is said.
  std::optional<QString> BrowseInstallFile(BrowseDialog& dialog, const QString& folder);
  MapRecord EditedRecord() const;
  void ShowTgaPreview();

  GameDocument& document_;
  std::string mapName_;
  MapRecord record_;
  DocumentEdit edit_;

  std::array<QLabel*, kFieldCount> labels_{};
  std::array<QLineEdit*, kFieldCount> edits_{};
  QLineEdit* imageEdit_ = nullptr;
  QLineEdit* scriptsEdit_ = nullptr;
  QLineEdit* mapFileEdit_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  BrowseDialog imageDialog_;
  BrowseDialog scriptDialog_;
  BrowseDialog mapFileDialog_;
};

}  // namespace rostrel
