// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "document/mappacks.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rostrel {

// The question before an uninstall: what it removes, keeps (shared, or changed by the user)
// and puts back, and that it is no step of the undo history.
QString UninstallQuestion(const UninstallPlan& plan);

// The map packs installed in the install, each with its version, when it was installed, its
// maps and its files and how it holds each. Uninstall hands the selected pack's name to
// uninstall; a double-click or Enter on a map hands its name to openMap. The rows are read
// again with readRecord after an uninstall.
class PackListDialog : public QDialog {
  Q_OBJECT

 public:
  struct Actions {
    std::function<PackRecord()> readRecord;
    // True when the pack was uninstalled.
    std::function<bool(const QString& pack, QWidget* shown)> uninstall;
    // Opens the map's editor.
    std::function<void(const std::string& map, QWidget* shown)> openMap;
  };

  PackListDialog(PackRecord record, Actions actions, QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ShowPacks();
  void AddPack(const InstalledPack& pack);
  void OnUninstall();
  void OnActivated(QTreeWidgetItem* item);
  // The pack of a row, or of the row above it.
  QString PackOf(const QTreeWidgetItem* item) const;

  PackRecord record_;
  Actions actions_;
  QLabel* summary_ = nullptr;
  QTreeWidget* packs_ = nullptr;
  QPushButton* uninstall_ = nullptr;
};

}  // namespace rostrel
