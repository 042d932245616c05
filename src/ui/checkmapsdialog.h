// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "document/entries/mapcheck.h"
#include "document/entries/problemgroups.h"
#include "ui/problemtreemodel.h"

class QEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QTreeView;

namespace rostrel {

// A check's problems with those of one cause together, as the check window shows them, and
// its summary with the texts the summary was made of.
struct CheckedMaps {
  MapCheck check;
  ProblemGroups grouped;
  QString summary;
  QString summaryTexts;
};

// Checks the document, following progress and stopping when it says so.
using RunCheck = std::function<MapCheck(CheckProgress* progress)>;

// Runs the check on a worker thread while a modal window shows how far it got and offers
// Cancel, so that the window stays responsive and nothing changes the document while the check
// reads it. The problems grouped by cause, or nothing when the check was cancelled. A failure
// of the check is thrown here, on the thread of the windows.
std::optional<CheckedMaps> CheckWithProgress(QWidget* parent, const RunCheck& check);

// The problems a map check found: a row for each cause (map, severity, problem), a missing file
// named by several maps with a row for each of them below it, sortable by any column. A
// double-click or Enter on a map's row hands its name to openMap, on a shared cause's row it
// opens or closes the row; when openMap changed the document, the rows are checked again with
// recheck.
class CheckMapsDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens the map's editor; true when the document was changed in it.
  using OpenMap = std::function<bool(const std::string& mapName)>;

  CheckMapsDialog(CheckedMaps checked, OpenMap openMap, RunCheck recheck = {},
                  QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Which rows were open and which one was current, to show the same after a new check.
  struct RowsShown {
    std::vector<ProblemTreeModel::RowKey> expanded;
    std::optional<ProblemTreeModel::RowKey> current;
    std::optional<ProblemTreeModel::RowKey> currentParent;
    int row = -1;
    int parentRow = -1;
  };

  void CreateControls();
  // Shows every text of the window as the text table has it now.
  void ApplyLanguage();
  void ShowRows();
  void ShowSummary();
  void OnRowActivated(const QModelIndex& index);
  void OpenMapOf(const QModelIndex& index);
  void CheckAgain();
  RowsShown RememberRows() const;
  void RestoreRows(const RowsShown& shown);

  OpenMap openMap_;
  RunCheck recheck_;
  // Set while the rows are those of a check before the last change, the new one having failed
  // or been cancelled.
  bool outdated_ = false;
  // The summary of the rows shown, and the texts it was made of.
  QString checkSummary_;
  QString summaryTexts_;
  ProblemTreeModel* model_ = nullptr;
  QLabel* summary_ = nullptr;
  QTreeView* problems_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

}  // namespace rostrel
