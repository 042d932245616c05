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
      shown_.model->Remove(row_);
      break;
    case Kind::Edit:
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
      shown_.model->Insert(row_, name_);
      break;
    case Kind::Edit:
      break;
  }
  SelectNear(row_);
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
