// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's way into the map editor: the selected map, or several edited together.
#include "ui/mainwindow.h"

#include <algorithm>

#include <QItemSelectionModel>
#include <QListView>
#include <QUndoStack>

#include "document/gamedocument.h"
#include "ui/mapeditordialog.h"
#include "ui/maplistmodel.h"
#include "ui/standarddialogs.h"

namespace rostrel {

std::vector<std::string> MainWindow::SelectedMapNames() const {
  QModelIndexList rows = mapList_->selectionModel()->selectedIndexes();
  std::sort(rows.begin(), rows.end());
  // In the list's order, and a map listed twice once.
  std::vector<std::string> names;
  for (const QModelIndex& row : rows) {
    std::string name = mapModel_->Name(row.row());
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  }
  return names;
}

void MainWindow::EditSelectedMaps() {
  if (!document_) return;
  const std::vector<std::string> names = SelectedMapNames();
  if (names.size() < 2) {
    const int row = SelectedRow();
    if (row >= 0) RunCommand(this, [&] { EditMap(row, this); });
    return;
  }
  RunCommand(this, [&] {
    MapEditorDialog editor(*document_, names, this);
    editor.exec();
    if (editor.Edit().Empty()) return;
    undoStack_->push(
        new MapCommand(names.size(), editor.Edit(), {document_.get(), mapModel_, mapList_}));
  });
}

}  // namespace rostrel
