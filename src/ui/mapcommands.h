// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QUndoCommand>

#include "document/gamedocument.h"

class QAbstractItemView;

namespace rostrel {

class MapListModel;

// The open document with the list that shows its names, which the undo history keeps in step.
struct ShownDocument {
  GameDocument* document = nullptr;
  MapListModel* model = nullptr;
  QAbstractItemView* view = nullptr;
};

// A step of the undo history whose text comes from the text table.
class WordedCommand : public QUndoCommand {
 public:
  // Words the step in the text table's current language.
  virtual void ApplyLanguage() = 0;
};

// One change of the document in the undo history: an added, a deleted or an edited map, or the
// map list read anew. It is made before it is pushed; the push only shows it in the list.
class MapCommand : public WordedCommand {
 public:
  enum class Kind { Add, Delete, Edit, EditSeveral, Reload };

  // row is where the map stands in the list: after the add, before the delete, at the edit;
  // for a reload, the row selected before it.
  MapCommand(Kind kind, std::string name, int row, DocumentEdit edit, ShownDocument shown);
  // An edit of several maps together; it leaves the list's selection as it is.
  MapCommand(std::size_t mapCount, DocumentEdit edit, ShownDocument shown);

  void undo() override;
  void redo() override;
  // Names the command in the text table's current language.
  void ApplyLanguage() override;

 private:
  // Takes every row of the deleted name out of the list, noting where each stood.
  void RemoveRowsOfName();
  // Lists every name of the document afresh, as far as its map index can be read: the command
  // that read the index first said why it cannot be read further.
  void ListAllNames() const;
  // Selects the map at row, or the last one when row is past the end, and shows it.
  void SelectNear(int row) const;

  Kind kind_;
  std::string name_;
  int row_;
  std::size_t mapCount_ = 1;
  DocumentEdit edit_;
  ShownDocument shown_;
  bool made_ = true;              // the document holds the change already
  std::vector<int> removedRows_;  // a delete's rows, each as it stood when it was removed
};

}  // namespace rostrel
