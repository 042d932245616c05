// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>
#include <QStringView>

#include "document/entries/maprecord.h"
#include "document/gamedocument.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace rostrel {

class GameDocument;
class TgaPreview;

// The editor of the twelve record fields of one map, or of several maps together, opened
// modally. Enter is OK and Esc is Cancel; its size and place are remembered.
class MapEditorDialog : public QDialog {
  Q_OBJECT

 public:
  // Reads the map's record; throws, showing nothing, when it fails.
  MapEditorDialog(GameDocument& document, std::string mapName, QWidget* parent = nullptr);
  // Reads the records of the maps, at least one, which are edited together: a field shows the
  // value the maps share, or that they differ, and OK sets each field the user changed on all.
  MapEditorDialog(GameDocument& document, std::vector<std::string> mapNames,
                  QWidget* parent = nullptr);

  // The listed name of the (first) map being edited.
  const std::string& CurrentMapName() const { return mapNames_.front(); }
  const std::vector<std::string>& MapNames() const { return mapNames_; }
  // What OK changed in the document; empty before OK, or when OK changed nothing.
  const DocumentEdit& Edit() const { return edit_; }

  // Closes the window, remembering its size and place.
  void done(int result) override;

 protected:
  bool event(QEvent* event) override;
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
  // Whether the maps edited hold more than one value of the field.
  bool Differs(Field field) const;
  // Whether the field differs between the maps and the user has not changed it, so that OK
  // keeps each map's own value.
  bool LeftAsEachMapHasIt(Field field) const;
  void ShowFields();
  // Picks a file for the field whose button uses folder.
  void Browse(BrowseFolder folder);
  // Shows every text of the dialog as the text table has it now.
  void ApplyLanguage();
  void OnBrowseImage();
  void OnBrowseScript();
  void OnBrowseMapFile();
  // A field that differs between the maps takes part in OK once the user changes it.
  void MarkChanged(Field field);
  void ShowPicture();
  void OnOk();

  // The lower-cased name of the file chosen in dialog, or nothing when the user cancels or
  // chooses a file outside folder, which is said.
  std::optional<QString> BrowseInstallFile(BrowseDialog& dialog, const QString& folder);
  // The record that OK writes for the map whose record is now record.
  MapRecord EditedRecord(const MapRecord& record) const;

  GameDocument& document_;
  std::vector<std::string> mapNames_;
  std::vector<MapRecord> records_;
  std::array<bool, kFieldCount> changed_{};
  DocumentEdit edit_;

  std::array<QLabel*, kFieldCount> labels_{};
  std::array<QLineEdit*, kFieldCount> edits_{};
  QLineEdit* imageEdit_ = nullptr;
  QLineEdit* scriptsEdit_ = nullptr;
  QLineEdit* mapFileEdit_ = nullptr;
  TgaPreview* picture_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  BrowseDialog imageDialog_;
  BrowseDialog scriptDialog_;
  BrowseDialog mapFileDialog_;
};

}  // namespace rostrel
