// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mapcommands.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "ui/maplistmodel.h"

namespace rostrel {

MapCommand::MapCommand(Kind kind, std::string name, int row, DocumentEdit edit, ShownDocument shown)
    : kind_(kind), name_(std::move(name)), row_(row), edit_(std::move(edit)), shown_(shown) {
  ApplyLanguage();
}

MapCommand::MapCommand(std::size_t mapCount, DocumentEdit edit, ShownDocument shown)
    : kind_(Kind::EditSeveral),
      row_(-1),
      mapCount_(mapCount),
      edit_(std::move(edit)),
      shown_(shown) {
  ApplyLanguage();
}

void MapCommand::ApplyLanguage() {
  const QString name = TextFromBytes(name_);
  switch (kind_) {
    case Kind::Add:
      setText(GetLangText(u"[Undo Add]").arg(name));
      break;
    case Kind::Delete:
      setText(GetLangText(u"[Undo Delete]").arg(name));
      break;
    case Kind::Edit:
      setText(GetLangText(u"[Undo Edit]").arg(name));
      break;
    case Kind::EditSeveral:
      setText(GetLangText(u"[Undo Edit several]").arg(mapCount_));
      break;
    case Kind::Reload:
      setText(GetLangText(u"[Undo Reload]"));
      break;
  }
}

void MapCommand::redo() {
  if (!made_) shown_.document->Redo(edit_);
  made_ = true;
  switch (kind_) {
    case Kind::Add:
      shown_.model->Insert(row_, name_);
      break;
    case Kind::Delete:
      RemoveRowsOfName();
      return;
    case Kind::Edit:
      shown_.model->ForgetFields(name_);
      break;
    case Kind::EditSeveral:
      shown_.model->ForgetAllFields();
      return;
    case Kind::Reload:
      ListAllNames();
      break;
  }
  SelectNear(row_);
}

void MapCommand::undo() {
  shown_.document->Undo(edit_);
  made_ = false;
  switch (kind_) {
    case Kind::Add:
      shown_.model->Remove(row_);
      SelectNear(row_ - 1);
      return;
    case Kind::Delete:
      // Back in the reverse order of their removal, each row returns to its place.
      for (auto row = removedRows_.rbegin(); row != removedRows_.rend(); ++row)
        shown_.model->Insert(*row, name_);
      break;
    case Kind::Edit:
      shown_.model->ForgetFields(name_);
      break;
    case Kind::EditSeveral:
      shown_.model->ForgetAllFields();
      return;
    case Kind::Reload:
      ListAllNames();
      break;
  }
  SelectNear(row_);
}

void MapCommand::ListAllNames() const {
  std::vector<std::string> names;
  try {
    shown_.document->ListMapNames([&](std::string_view name) { names.emplace_back(name); });
  } catch (const Error&) {
    // The names before the break are listed; the reload or the command before it told why.
  }
  shown_.model->Reset(std::move(names));
}

void MapCommand::RemoveRowsOfName() {
  // A delete takes every reference of the name, so each row of a map listed twice goes. Each
  // removal takes the first row left, so a row removed before the selected one stood above it.
  removedRows_.clear();
  int before = 0;
  for (int row; (row = shown_.model->RowOf(name_)) >= 0;) {
    if (row + int(removedRows_.size()) < row_) ++before;
    removedRows_.push_back(row);
    shown_.model->Remove(row);
  }
  SelectNear(row_ - before);
}

void MapCommand::SelectNear(int row) const {
  const int count = shown_.model->rowCount();
  QItemSelectionModel* selection = shown_.view->selectionModel();
  if (count == 0 || row < 0) {
    selection->clear();
    return;
  }
  SelectAndShowRow(shown_.view, std::min(row, count - 1));
}

}  // namespace rostrel
