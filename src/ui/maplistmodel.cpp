// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/maplistmodel.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QMimeData>

#include "document/gamedocument.h"
#include "document/text/namefolding.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"

namespace rostrel {

namespace {

// A removal or an insertion of more rows than this is shown as a new list, which lays out once,
// rather than one step for each run of rows.
constexpr std::size_t kMostRunsOneByOne = 64;

// The rows, ascending, as runs of neighbours: first and last of each.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& rows) {
  // Each row that follows the last run's end extends it, and any other row starts a new run; for
  // example {2, 3, 4, 7} gives (2, 4) and (7, 7).
  std::vector<std::pair<int, int>> runs;
  for (const int row : rows) {
    if (!runs.empty() && runs.back().second + 1 == row)
      runs.back().second = row;
    else
      runs.emplace_back(row, row);
  }
  return runs;
}

}  // namespace

// The cached fields came from the old document, so they are dropped. The names stay as they are
// until Reset lists the new ones.
void MapListModel::SetDocument(const GameDocument* document) {
  document_ = document;
  fields_.clear();
}

// The list is flat: no row has children, so a valid parent has no rows or columns.
int MapListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(names_.size());
}

int MapListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant MapListModel::data(const QModelIndex& index, int role) const {
  // The row check keeps a stale index from reading past the names.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::TextAlignmentRole && index.column() == PlaceColumn)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  // The three record columns come through FieldsOf, which reads a map's record the first time its
  // row is shown and keeps the result.
  switch (Column(index.column())) {
    case NameColumn:
      return TextFromBytes(Name(index.row()));
    case DisplayNameColumn:
      return FieldsOf(index.row()).displayName;
    case MapFileColumn:
      return FieldsOf(index.row()).mapFile;
    case LevelNumberColumn:
      return FieldsOf(index.row()).levelNumber;
    case PlaceColumn:
      // The place is the 1-based row in this model, the file order, whatever order a proxy shows
      // the rows in.
      return index.row() + 1;
  }
  return {};
}

QVariant MapListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (Column(section)) {
    case NameColumn:
      return GetLangText(u"[MapsColumn name]");
    case DisplayNameColumn:
      return GetLangText(u"[MapsColumn displayName]");
    case MapFileColumn:
      return GetLangText(u"[MapsColumn mapFile]");
    case LevelNumberColumn:
      return GetLangText(u"[MapsColumn levelNumber]");
    case PlaceColumn:
      return GetLangText(u"[MapsColumn place]");
  }
  return {};
}

Qt::ItemFlags MapListModel::flags(const QModelIndex& index) const {
  // The invalid index stands for the space around the rows, so a map can also be dropped between
  // rows or past the last one.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
         Qt::ItemNeverHasChildren;
}

Qt::DropActions MapListModel::supportedDropActions() const {
  return Qt::MoveAction;
}

QStringList MapListModel::mimeTypes() const {
  return {QString::fromLatin1(kRowMimeType)};
}

QMimeData* MapListModel::mimeData(const QModelIndexList& indexes) const {
  // One map is moved at a time: a drag of several carries nothing.
  std::unordered_set<int> rows;
  for (const QModelIndex& index : indexes) rows.insert(index.row());
  if (rows.size() != 1) return nullptr;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kRowMimeType), QByteArray::number(*rows.begin()));
  return data;
}

bool MapListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                const QModelIndex& parent) {
  if (action != Qt::MoveAction || !data->hasFormat(QString::fromLatin1(kRowMimeType))) return false;
  bool read = false;
  const int from = data->data(QString::fromLatin1(kRowMimeType)).toInt(&read);
  if (!read || from < 0 || from >= rowCount()) return false;
  // Dropped on a row, the map takes its place; between rows, it comes to stand before row.
  int to = parent.isValid() ? parent.row() : row < 0 ? rowCount() : row;
  if (!parent.isValid() && from < to) --to;
  to = std::clamp(to, 0, rowCount() - 1);
  // Only a request is sent; the list changes when its receiver moves the map, for instance through
  // Move.
  if (to != from) emit MoveAsked(from, to);
  // Nothing was moved here, so the view takes nothing out.
  return false;
}

// The whole cache goes with the old names, since any of them may now be read differently.
void MapListModel::Reset(std::vector<std::string> names) {
  beginResetModel();
  names_ = std::move(names);
  fields_.clear();
  endResetModel();
}

void MapListModel::Insert(int row, std::string_view name) {
  beginInsertRows({}, row, row);
  // The cached fields of an inserted name are dropped, so its row reads the record the document
  // holds now. Remove keeps them.
  names_.emplace(names_.begin() + row, name);
  fields_.erase(std::string(name));
  endInsertRows();
}

void MapListModel::Remove(int row) {
  beginRemoveRows({}, row, row);
  names_.erase(names_.begin() + row);
  endRemoveRows();
}

// Rows must be ascending, unique and in range. The rebuild walks them with one iterator beside the
// row, and the run-by-run path depends on that order.
void MapListModel::RemoveRows(const std::vector<int>& rows) {
  const std::vector<std::pair<int, int>> runs = Runs(rows);
  if (runs.size() > kMostRunsOneByOne) {
    std::vector<std::string> kept;
    kept.reserve(names_.size() - rows.size());
    auto removed = rows.begin();
    for (int row = 0; row < rowCount(); ++row) {
      if (removed != rows.end() && *removed == row)
        ++removed;
      else
        kept.push_back(std::move(names_[std::size_t(row)]));
    }
    beginResetModel();
    names_ = std::move(kept);
    endResetModel();
    return;
  }
  // Runs are removed from the last to the first, so an earlier run's row numbers still hold when
  // its turn comes. For example, {1, 2, 5} removes (5, 5), then (1, 2).
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    beginRemoveRows({}, run->first, run->second);
    names_.erase(names_.begin() + run->first, names_.begin() + run->second + 1);
    endRemoveRows();
  }
}

// Rows are the places the names hold after the insertion, ascending, with names in the same order.
// For example, [A, B, C] with rows {1, 3} and names {X, Y} becomes [A, X, B, Y, C].
void MapListModel::InsertRows(const std::vector<int>& rows, const std::vector<std::string>& names) {
  for (const std::string& name : names) fields_.erase(name);
  const std::vector<std::pair<int, int>> runs = Runs(rows);
  if (runs.size() > kMostRunsOneByOne) {
    std::vector<std::string> all;
    all.reserve(names_.size() + rows.size());
    auto kept = names_.begin();
    std::size_t given = 0;
    for (int row = 0; row < int(names_.size() + rows.size()); ++row) {
      if (given < rows.size() && rows[given] == row)
        all.push_back(names[given++]);
      else
        all.push_back(std::move(*kept++));
    }
    beginResetModel();
    names_ = std::move(all);
    endResetModel();
    return;
  }
  // Runs go front to back; each earlier insertion has already shifted the later rows to where the
  // later run expects them.
  std::size_t given = 0;
  for (const auto& [first, last] : runs) {
    beginInsertRows({}, first, last);
    names_.insert(names_.begin() + first, names.begin() + std::ptrdiff_t(given),
                  names.begin() + std::ptrdiff_t(given) + (last - first + 1));
    given += std::size_t(last - first + 1);
    endInsertRows();
  }
}

// Every row holding the old name is renamed in place and reported changed across all columns. Both
// names' cached fields are dropped, since either may now belong to a different record. The changed
// rows are returned.
std::vector<int> MapListModel::Rename(std::string_view name, std::string_view newName) {
  std::vector<int> rows;
  fields_.erase(std::string(name));
  fields_.erase(std::string(newName));
  for (int row = 0; row < rowCount(); ++row) {
    if (names_[std::size_t(row)] != name) continue;
    names_[std::size_t(row)] = newName;
    rows.push_back(row);
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
  }
  return rows;
}

void MapListModel::Move(int from, int to) {
  if (from == to) return;
  // Qt names the row the moved one comes to stand before, in the list before the move.
  beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
  std::string name = std::move(names_[std::size_t(from)]);
  names_.erase(names_.begin() + from);
  names_.insert(names_.begin() + to, std::move(name));
  endMoveRows();
}

// Only the cached fields are forgotten; the name column is unaffected. Every row of the name asks
// its views to read them again.
void MapListModel::ForgetFields(std::string_view name) {
  fields_.erase(std::string(name));
  for (int row = 0; row < rowCount(); ++row)
    if (names_[std::size_t(row)] == name)
      emit dataChanged(index(row, DisplayNameColumn), index(row, LevelNumberColumn));
}

void MapListModel::ForgetAllFields() {
  fields_.clear();
  if (rowCount() > 0)
    emit dataChanged(index(0, DisplayNameColumn), index(rowCount() - 1, LevelNumberColumn));
}

// Headers are read from the text table when asked, so telling the views they changed is enough to
// show a new language.
void MapListModel::ApplyLanguage() {
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

// The reference stays valid while other names are added to the map, but not once this name is
// forgotten. When mayRead_ forbids reading, a shared empty value is returned and nothing is
// cached, so a later call reads again.
const MapListModel::ShownFields& MapListModel::FieldsOf(int row) const {
  const std::string& name = Name(row);
  if (const auto known = fields_.find(name); known != fields_.end()) return known->second;
  if (mayRead_ && !mayRead_()) {
    static const ShownFields kUnread;
    return kUnread;
  }
  return fields_.emplace(name, ReadFields(name)).first->second;
}

MapListModel::ShownFields MapListModel::ReadFields(const std::string& name) const {
  // An entry that cannot be read shows no fields; the map check and the editor say why.
  if (!document_) return {};
  try {
    return ShownFieldsOf(document_->ReadRecord(name));
  } catch (const Error&) {
    return {};
  }
}

// This depends on the record alone, so both the one-by-one reads and the walk of all maps build
// their fields here.
MapListModel::ShownFields MapListModel::ShownFieldsOf(const MapRecord& record) {
  // As the game reads them: "&amp;" shows as "&".
  return {TextFromBytes(DecodeXmlText(record[Field::Name])), TextFromBytes(MapFileName(record)),
          TextFromBytes(DecodeXmlText(record[Field::Number]))};
}

// Returns true when every listed name has its fields, including when none was missing. Returns
// false when the run did not end or was cancelled. Fields read before stopping are kept either
// way.
bool MapListModel::ReadAllFields(
    const std::function<bool(const std::function<void()>& read)>& runRead,
    FieldsProgress& progress) {
  std::size_t unread = 0;
  for (const std::string& name : names_)
    if (!fields_.count(name)) ++unread;
  if (unread == 0) return true;
  // done counts each record the walk meets against this total of listed names.
  progress.total = names_.size();
  // Every map is read in one walk of the document, in file order, the fields of those not read
  // yet kept once the walk is over, since the table reads none meanwhile.
  std::vector<std::pair<std::string, ShownFields>> read;
  read.reserve(unread);
  const bool ended = runRead([&] {
    if (!document_) return;
    try {
      document_->ListMapRecords([&](std::string_view name, const MapRecord* record) {
        if (progress.cancelled) return false;
        ++progress.done;
        if (!fields_.count(std::string(name)))
          read.emplace_back(std::string(name), record ? ShownFieldsOf(*record) : ShownFields{});
        return true;
      });
    } catch (const Error&) {
      // A map index that cannot be walked to its end leaves the maps to be read one by one.
      for (const std::string& name : names_) {
        if (progress.cancelled) return;
        // Names the failed walk already met stay in read; as emplace keeps the first entry of a
        // name, those are the ones cached.
        if (!fields_.count(name)) read.emplace_back(name, ReadFields(name));
      }
    }
  });
  for (auto& [name, fields] : read) fields_.emplace(std::move(name), std::move(fields));
  if (!ended || progress.cancelled) return false;
  // A row whose name the walk did not meet is read on its own.
  for (const std::string& name : names_)
    if (!fields_.count(name)) fields_.emplace(name, ReadFields(name));
  return true;
}

int MapListModel::RowOf(std::string_view name) const {
  // The first row holding the name, or -1 when no row holds it.
  const auto found = std::find(names_.begin(), names_.end(), name);
  return found == names_.end() ? -1 : int(found - names_.begin());
}

std::vector<int> MapListModel::RowsOf(const std::vector<std::string>& names) const {
  // The rows come out ascending, one for each row whose name is wanted, so a name listed twice
  // gives two rows.
  const std::unordered_set<std::string_view> wanted(names.begin(), names.end());
  std::vector<int> rows;
  for (int row = 0; row < rowCount(); ++row)
    if (wanted.count(names_[std::size_t(row)])) rows.push_back(row);
  return rows;
}

// A name's width is the sum of its characters' advances. ASCII names use the advances measured
// once here, without converting to text. Ties keep the first row, and an empty list gives -1.
int MapListModel::WidestRow(const QFontMetrics& metrics) const {
  std::array<int, 128> ascii{};
  for (std::size_t c = 0; c < ascii.size(); ++c)
    ascii[c] = metrics.horizontalAdvance(QChar(char16_t(c)));
  const auto width = [&](const std::string& name) {
    int sum = 0;
    if (IsAsciiBytes(name)) {
      for (const char c : name) sum += ascii[std::size_t(c)];
    } else {
      for (const QChar c : TextFromBytes(name)) sum += metrics.horizontalAdvance(c);
    }
    return sum;
  };
  int widest = -1;
  int widestWidth = -1;
  for (int row = 0; row < rowCount(); ++row) {
    if (const int w = width(Name(row)); w > widestWidth) {
      widest = row;
      widestWidth = w;
    }
  }
  return widest;
}

int MapListModel::FindContaining(const QString& text, int start) const {
  const FoldedSearch search(text);
  const int count = rowCount();
  // The search wraps past the end; for example, with 5 rows and start 3 it tries 3, 4, 0, 1, 2. An
  // empty list returns -1 without the modulo ever running.
  for (int step = 0; step < count; ++step) {
    const int row = (start + step) % count;
    if (search.FoundIn(Name(row))) return row;
  }
  return -1;
}

MapSortModel::MapSortModel(MapListModel* maps, QObject* parent) : QSortFilterProxyModel(parent) {
  setSourceModel(maps);
  setSortCaseSensitivity(Qt::CaseInsensitive);
  setSortLocaleAware(true);
}

void MapSortModel::sort(int column, Qt::SortOrder order) {
  // Ascending place is file order, which column -1 gives as the proxy's unsorted order.
  // beforeSort_ may refuse any sort.
  if (column == MapListModel::PlaceColumn && order == Qt::AscendingOrder) column = -1;
  if (beforeSort_ && !beforeSort_(column)) return;
  QSortFilterProxyModel::sort(column, order);
}

bool MapSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  switch (left.column()) {
    case MapListModel::PlaceColumn:
      return left.row() < right.row();
    case MapListModel::LevelNumberColumn: {
      // Numbers as numbers; a text that is none after them, as text.
      bool leftIsNumber = false;
      bool rightIsNumber = false;
      // For example, "9" sorts before "10", and any number before a text such as "abc". Two equal
      // numbers, or two texts, fall through to the text comparison below.
      const qlonglong a = left.data().toString().trimmed().toLongLong(&leftIsNumber);
      const qlonglong b = right.data().toString().trimmed().toLongLong(&rightIsNumber);
      if (leftIsNumber && rightIsNumber && a != b) return a < b;
      if (leftIsNumber != rightIsNumber) return leftIsNumber;
      break;
    }
    default:
      break;
  }
  const int order = QSortFilterProxyModel::lessThan(left, right)   ? -1
                    : QSortFilterProxyModel::lessThan(right, left) ? 1
                                                                   : 0;
  // Equal texts keep their file order, whichever way the column is sorted.
  return order != 0 ? order < 0 : left.row() < right.row();
}

QModelIndex ShownIndex(const QAbstractItemView* view, int row) {
  // Only one level of proxy is looked through; the index is always in column 0.
  QAbstractItemModel* shown = view->model();
  if (auto* proxy = qobject_cast<QAbstractProxyModel*>(shown))
    return proxy->mapFromSource(proxy->sourceModel()->index(row, 0));
  return shown->index(row, 0);
}

std::vector<int> SelectedListRows(const QAbstractItemView* view) {
  auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
  std::vector<int> rows;
  // A range spans the selected columns and ranges may share rows, so rows are mapped to the list's
  // own rows, sorted and made unique.
  for (const QItemSelectionRange& range : view->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row)
      rows.push_back(proxy ? proxy->mapToSource(view->model()->index(row, 0)).row() : row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void SelectAndShowRow(QAbstractItemView* view, int row) {
  SelectAndShowRows(view, {row});
}

// Rows are the list's own rows; an empty vector clears the selection. The first row becomes
// current and replaces the old selection, the rest are added, and only the first is scrolled into
// view.
void SelectAndShowRows(QAbstractItemView* view, const std::vector<int>& rows) {
  QItemSelectionModel* selectionModel = view->selectionModel();
  if (rows.empty()) {
    selectionModel->clear();
    return;
  }
  const QModelIndex first = ShownIndex(view, rows.front());
  selectionModel->setCurrentIndex(first,
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (rows.size() > 1) {
    QItemSelection selection;
    for (const int row : rows) {
      const QModelIndex shown = ShownIndex(view, row);
      selection.select(shown, shown);
    }
    selectionModel->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  view->scrollTo(first);
}

}  // namespace rostrel
