// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's table of maps and what it does with the maps selected in it: deleting
// several, duplicating, renaming and moving one; the window's size and place between runs.
#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QUndoStack>

#include "document/gamedocument.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "ui/mainwindow.h"
#include "ui/maplistmodel.h"
#include "ui/mapnamedelegate.h"
#include "ui/progresswindow.h"
#include "ui/standarddialogs.h"
#include "ui/windowplacement.h"

namespace rostrel {

namespace {

// The client area the window starts at, below its menu bar and above its status bar.
constexpr QSize kStartClientSize(625, 355);

// A change of the list made already when it is pushed: undo and redo take the document back
// and forth, and the list shows each state.
class ListChangeCommand : public WordedCommand {
 public:
  ListChangeCommand(QString textKey, QStringList args, DocumentEdit edit, GameDocument* document,
                    std::function<void()> shown, std::function<void()> undone)
      : textKey_(std::move(textKey)),
        args_(std::move(args)),
        edit_(std::move(edit)),
        document_(document),
        shown_(std::move(shown)),
        undone_(std::move(undone)) {
    ApplyLanguage();
  }

  void ApplyLanguage() override { setText(FilledText(GetLangText(textKey_), args_)); }

  void redo() override {
    if (!made_) document_->Redo(edit_);
    made_ = true;
    shown_();
  }

  void undo() override {
    document_->Undo(edit_);
    made_ = false;
    undone_();
  }

 private:
  QString textKey_;
  QStringList args_;
  DocumentEdit edit_;
  GameDocument* document_;
  std::function<void()> shown_;
  std::function<void()> undone_;
  bool made_ = true;  // the document holds the change already
};

}  // namespace

QWidget* MainWindow::CreateMapTable(QWidget* parent) {
  mapsPages_ = new QStackedWidget(parent);
  emptyHint_ = new QLabel(mapsPages_);
  emptyHint_->setObjectName(QStringLiteral("lblEmptyHint"));
  emptyHint_->setAlignment(Qt::AlignCenter);
  emptyHint_->setWordWrap(true);
  emptyHint_->setMargin(24);
  mapsPages_->addWidget(emptyHint_);

  mapList_ = new QTableView(mapsPages_);
  mapList_->setObjectName(QStringLiteral("lstMaps"));
  mapModel_ = new MapListModel(mapList_);
  sortModel_ = new MapSortModel(mapModel_, mapList_);
  mapList_->setModel(sortModel_);
  // Work behind a progress window uses the document on another thread, which nothing else may
  // read meanwhile; the rows are painted again once the window is gone.
  mapModel_->SetMayRead([] {
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal->objectName() != QLatin1String("frmProgress");
  });
  mapsPages_->addWidget(mapList_);

  // Every row has the height of one line, so the table places 100,000 of them without
  // measuring each; the columns take set widths for the same reason.
  QHeaderView* rows = mapList_->verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(mapList_->fontMetrics().height() + 6);
  rows->hide();
  QHeaderView* columns = mapList_->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setStretchLastSection(true);
  columns->setHighlightSections(false);
  const int charWidth = mapList_->fontMetrics().averageCharWidth();
  columns->resizeSection(MapListModel::PlaceColumn, charWidth * 8);
  columns->resizeSection(MapListModel::NameColumn, charWidth * 24);
  columns->resizeSection(MapListModel::DisplayNameColumn, charWidth * 24);
  columns->resizeSection(MapListModel::MapFileColumn, charWidth * 24);
  // A list shown anew gets room for its longest name, within bounds; the user widens the
  // column further when a name is longer still.
  connect(mapModel_, &QAbstractItemModel::modelReset, this, [this, charWidth] {
    const QFontMetrics metrics = mapList_->fontMetrics();
    // The place column holds the largest place whole, and one digit more for adds to come.
    const QString largestPlace(QString::number(mapModel_->rowCount()).size() + 1, u'0');
    mapList_->horizontalHeader()->resizeSection(
        MapListModel::PlaceColumn,
        std::max(charWidth * 8, metrics.horizontalAdvance(largestPlace) + 3 * charWidth));
    const int widest = mapModel_->WidestRow(metrics);
    if (widest < 0) return;
    const int room =
        metrics.horizontalAdvance(TextFromBytes(mapModel_->Name(widest))) + 2 * charWidth;
    mapList_->horizontalHeader()->resizeSection(MapListModel::NameColumn,
                                                std::clamp(room, charWidth * 24, charWidth * 60));
  });
  // The place in the file first, though the rows' names come first in the model.
  columns->moveSection(columns->visualIndex(MapListModel::PlaceColumn), 0);
  columns->setSortIndicator(MapListModel::PlaceColumn, Qt::AscendingOrder);
  // A sort by a field reads every map's record first, behind a window that can stop it; a
  // stopped sort leaves the order as it was.
  sortModel_->SetBeforeSort([this, columns](int column) {
    if (column != MapListModel::DisplayNameColumn && column != MapListModel::MapFileColumn &&
        column != MapListModel::LevelNumberColumn)
      return true;
    MapListModel::FieldsProgress progress;
    const ShownProgress shown{u"[SortMaps title]", u"[SortMaps reading]", u"[CheckMaps progress]",
                              u"[SortMaps stopping]"};
    bool ended = false;
    RunCommand(this, [&] {
      ended = mapModel_->ReadAllFields(
          [&](const std::function<void()>& read) {
            RunBehindProgress(this, shown.Following(progress), read);
            mapList_->viewport()->update();
            return !progress.cancelled;
          },
          progress);
    });
    if (!ended) {
      const QSignalBlocker quiet(columns);
      columns->setSortIndicator(
          sortModel_->InFileOrder() ? int(MapListModel::PlaceColumn) : sortModel_->sortColumn(),
          sortModel_->InFileOrder() ? Qt::AscendingOrder : sortModel_->sortOrder());
    }
    return ended;
  });
  mapList_->setSortingEnabled(true);
  mapList_->setWordWrap(false);
  mapList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  mapList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  mapList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mapList_->setMouseTracking(true);
  mapList_->viewport()->setAttribute(Qt::WA_Hover);
  mapList_->setItemDelegateForColumn(MapListModel::NameColumn,
                                     new MapNameDelegate(mapModel_, mapList_));

  // A map is dragged to its new place while the rows stand in the file's order; the drop asks
  // for the move once the drag has ended.
  mapList_->setDragDropMode(QAbstractItemView::InternalMove);
  mapList_->setDragDropOverwriteMode(false);
  mapList_->setDropIndicatorShown(true);
  connect(columns, &QHeaderView::sortIndicatorChanged, this,
          [this] { mapList_->setDragEnabled(sortModel_->InFileOrder()); });
  connect(
      mapModel_, &MapListModel::MoveAsked, this,
      [this](int from, int to) {
        if (document_ && sortModel_->InFileOrder()) RunCommand(this, [&] { MoveMapTo(from, to); });
      },
      Qt::QueuedConnection);

  countsLabel_ = new QLabel(statusBar());
  countsLabel_->setObjectName(QStringLiteral("lblCounts"));
  statusBar()->addWidget(countsLabel_);
  statusBar()->setSizeGripEnabled(true);
  for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(mapModel_, changed, this, &MainWindow::ShowCounts);
  connect(mapModel_, &QAbstractItemModel::modelReset, this, &MainWindow::ShowCounts);
  connect(mapList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainWindow::ShowCounts);
  return mapsPages_;
}

void MainWindow::ShowCounts() {
  if (!document_) {
    countsLabel_->clear();
    return;
  }
  int selected = 0;
  for (const QItemSelectionRange& range : mapList_->selectionModel()->selection())
    selected += range.height();
  countsLabel_->setText(GetLangText(u"[Status counts]")
                            .arg(QLocale().toString(mapModel_->rowCount()))
                            .arg(QLocale().toString(selected)));
}

void MainWindow::RestoreWindowGeometry() {
  // The menu and status bars take what they need beside the client area.
  PlaceWindow(
      this, SettingsStore::Value::MainWindowGeometry,
      {kStartClientSize.width(), kStartClientSize.height() + menuBar()->sizeHint().height() +
                                     statusBar()->sizeHint().height()});
}

void MainWindow::SaveWindowGeometry() {
  RememberPlacement(this, SettingsStore::Value::MainWindowGeometry);
}

std::vector<std::string> MainWindow::SelectedNames() const {
  std::vector<std::string> names;
  std::unordered_set<std::string_view> taken;
  for (const int row : SelectedListRows(mapList_))
    if (taken.insert(mapModel_->Name(row)).second) names.push_back(mapModel_->Name(row));
  return names;
}

int MainWindow::CommandRow() const {
  const QModelIndex current = mapList_->currentIndex();
  if (current.isValid() && mapList_->selectionModel()->isRowSelected(current.row()))
    return sortModel_->mapToSource(current).row();
  return SelectedRow();
}

void MainWindow::PushListChange(QString textKey, QStringList args, DocumentEdit edit,
                                std::function<void()> shown, std::function<void()> undone) {
  undoStack_->push(new ListChangeCommand(std::move(textKey), std::move(args), std::move(edit),
                                         document_.get(), std::move(shown), std::move(undone)));
}

void MainWindow::DeleteSelectedMaps(const std::vector<int>& selected) {
  std::vector<std::string> names;
  for (const int row : selected) names.push_back(mapModel_->Name(row));
  // Many maps take a while, behind a window: the window stays responsive meanwhile.
  DocumentEdit edit;
  RunBehindProgress(this, {u"[DeleteMaps title]", u"[DeleteMaps running]"},
                    [&] { edit = document_->DeleteMaps(names); });
  mapList_->viewport()->update();
  // A map listed twice loses each of its rows.
  const std::vector<int> rows = mapModel_->RowsOf(names);
  std::vector<std::string> rowNames;
  for (const int row : rows) rowNames.push_back(mapModel_->Name(row));
  const QStringList args{QString::number(SelectedNames().size()), TextFromBytes(names.front())};
  PushListChange(
      QStringLiteral("[Undo Delete maps]"), args, std::move(edit),
      [this, rows] {
        mapModel_->RemoveRows(rows);
        const int count = mapModel_->rowCount();
        SelectAndShowRows(mapList_, count == 0
                                        ? std::vector<int>{}
                                        : std::vector<int>{std::min(rows.front(), count - 1)});
      },
      [this, rows, rowNames] {
        mapModel_->InsertRows(rows, rowNames);
        SelectAndShowRows(mapList_, rows);
      });
}

void MainWindow::OnEditDuplicate() {
  const int row = CommandRow();
  if (!document_ || row < 0) return;
  RunCommand(this, [&] { DuplicateMapAt(row); });
}

void MainWindow::DuplicateMapAt(int row) {
  const std::string name = mapModel_->Name(row);
  const std::optional<std::string> newName = AskMapName(
      GetLangText(u"[DuplicateBox prompt]").arg(TextFromBytes(name)), TextFromBytes(name));
  if (!newName) return;
  DocumentEdit edit = document_->DuplicateMap(name, *newName);
  // The copy's reference comes last in the map index, as an added map's.
  const int newRow = mapModel_->rowCount();
  PushListChange(
      QStringLiteral("[Undo Duplicate]"), {TextFromBytes(name), TextFromBytes(*newName)},
      std::move(edit),
      [this, newRow, copy = *newName] {
        mapModel_->Insert(newRow, copy);
        SelectAndShowRow(mapList_, newRow);
      },
      [this, newRow, row] {
        mapModel_->Remove(newRow);
        SelectAndShowRow(mapList_, row);
      });
}

void MainWindow::OnEditRename() {
  const int row = CommandRow();
  if (!document_ || row < 0) return;
  RunCommand(this, [&] { RenameMapAt(row); });
}

void MainWindow::RenameMapAt(int row) {
  const std::string name = mapModel_->Name(row);
  const std::optional<std::string> newName = AskMapName(
      GetLangText(u"[RenameBox prompt]").arg(TextFromBytes(name)), TextFromBytes(name), {name});
  if (!newName) return;
  RenameEdit edit = document_->RenameMap(name, *newName);
  if (edit.Empty()) return;
  const std::optional<std::string> keptRecordId = std::move(edit.keptRecordId);
  const auto showRenamed = [this](const std::string& from, const std::string& to) {
    return [this, from, to] { SelectAndShowRows(mapList_, mapModel_->Rename(from, to)); };
  };
  PushListChange(QStringLiteral("[Undo Rename]"), {TextFromBytes(name), TextFromBytes(*newName)},
                 std::move(edit), showRenamed(name, *newName), showRenamed(*newName, name));
  // A record whose id does not follow the map's name keeps it, and the user is told so.
  if (keptRecordId) {
    ShowNotice(this, GetLangText(u"[Rename record kept]")
                         .arg(TextFromBytes(*newName), TextFromBytes(*keptRecordId)));
  }
}

void MainWindow::OnEditMoveUp() {
  const int row = CommandRow();
  if (!document_ || row <= 0) return;
  RunCommand(this, [&] { MoveMapTo(row, row - 1); });
}

void MainWindow::OnEditMoveDown() {
  const int row = CommandRow();
  if (!document_ || row < 0 || row + 1 >= mapModel_->rowCount()) return;
  RunCommand(this, [&] { MoveMapTo(row, row + 1); });
}

void MainWindow::MoveMapTo(int from, int to) {
  const std::string name = mapModel_->Name(from);
  DocumentEdit edit = document_->MoveMap(name, std::size_t(to) + 1);
  if (edit.Empty()) return;
  const auto showMoved = [this](int a, int b) {
    return [this, a, b] {
      mapModel_->Move(a, b);
      SelectAndShowRow(mapList_, b);
    };
  };
  PushListChange(QStringLiteral("[Undo Move]"), {TextFromBytes(name), QString::number(to + 1)},
                 std::move(edit), showMoved(from, to), showMoved(to, from));
}

}  // namespace rostrel
