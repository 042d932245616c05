// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QDialog>

#include "document/mappacks.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rostrel {

// The plan of a map pack's install, shown before anything is written: the pack, the maps it
// adds, each file it writes grouped as new, the same as the install's (shared) and different
// from it (a conflict, with the choice of taking the pack's file or keeping the user's, for
// each file and for all), and the files it skips. Install is offered once every conflict has
// its choice; the window holds no logic of its own but the choices.
class PackInstallDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PackInstallDialog(const InstallPlan& plan, QWidget* parent = nullptr);

  // What the user chose for the conflicts.
  const ConflictChoices& Choices() const { return choices_; }

 private:
  void CreateControls(const InstallPlan& plan);
  void AddMaps(const InstallPlan& plan);
  void AddFiles(const InstallPlan& plan);
  QTreeWidgetItem* AddGroup(const QString& caption, std::size_t count);
  QComboBox* ChoiceBox(QWidget* parent) const;
  void ChooseForAll(int index);
  void ShowInstallable();

  ConflictChoices choices_;
  QTreeWidget* plan_ = nullptr;
  QComboBox* forAll_ = nullptr;
  std::vector<QComboBox*> perFile_;
  std::vector<QString> conflictPaths_;
  QLabel* choose_ = nullptr;
  QPushButton* install_ = nullptr;
};

}  // namespace rostrel
