#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "document/entries/mapcheck.h"

class QEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QTableWidget;

namespace rostrel {

// The problems a map check found, one row each (map, severity, problem), sortable by any
// column; a double-click on a row hands its map's name to openMap.
class CheckMapsDialog : public QDialog {
  Q_OBJECT

 public:
  using OpenMap = std::function<void(const std::string& mapName)>;

  CheckMapsDialog(const MapCheck& check, OpenMap openMap, QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void FillRows();
  void ApplyRowTexts();
  // Shows every text of the window as the text table has it now.
  void ApplyLanguage();
  void OnRowDoubleClicked(int row);

  MapCheck check_;
  OpenMap openMap_;
  QLabel* summary_ = nullptr;
  QTableWidget* problems_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

}  // namespace rostrel
