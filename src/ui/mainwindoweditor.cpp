// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's way into the map editor: the selected map, or several edited together.
#include "ui/mainwindow.h"

#include <QTableView>
#include <QUndoStack>

#include "document/gamedocument.h"
#include "ui/mapeditordialog.h"
#include "ui/maplistmodel.h"
#include "ui/standarddialogs.h"

namespace rostrel {

void MainWindow::EditSelectedMaps() {
  if (!document_) return;
  const std::vector<std::string> names = SelectedNames();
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
