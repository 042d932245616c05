// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/problemtreemodel.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

#include "document/text/textbytes.h"
#include "localisation/problemtexts.h"
#include "localisation/texttable.h"

namespace rostrel {

namespace {

// A top row's index holds no id; a row below a shared cause holds its group's number plus one.
constexpr quintptr kTopRow = 0;

// Sorts items by their texts as a table's rows sort: stable, by plain comparison of the texts.
template <typename Item>
void SortByTexts(std::vector<std::pair<QString, Item>>& items, Qt::SortOrder order) {
  // The sort is stable, so rows with equal texts keep their present relative order. Descending
  // order swaps the arguments instead of negating the comparison, so the comparison stays a strict
  // ordering.
  if (order == Qt::AscendingOrder)
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  else
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return b.first < a.first; });
}

}  // namespace

// Replaces the check and its grouping between beginResetModel and endResetModel, first laying the
// rows out in check order. Afterwards, if a column was sorted before, sort runs again to restore
// that order; sort needs runLong_ to be set.
void ProblemTreeModel::Reset(MapCheck check, ProblemGroups grouped) {
  beginResetModel();
  check_ = std::move(check);
  grouped_ = std::move(grouped);
  textsShown_ = ShownTexts();
  // In the check's order first, which takes no time, and no copy of the problems' order, which
  // ordering by no column reads nowhere else; then sorted as the rows before were.
  Order inCheckOrder{{}, std::move(grouped_.problems)};
  // With column -1, OrderRows sorts each shared group's problem numbers ascending and leaves the
  // groups in index order.
  OrderRows(-1, Qt::AscendingOrder, inCheckOrder);
  TakeOrder(std::move(inCheckOrder));
  endResetModel();
  if (sortColumn_ >= 0) sort(sortColumn_, sortOrder_);
}

// grouped_.problems holds problem numbers grouped together: a group owns the slice from first for
// count entries, and the first entry of that slice is the one shown on its top row.
const MapProblem& ProblemTreeModel::FirstProblem(const Group& group) const {
  return check_.problems[grouped_.problems[group.first]];
}

// A child row is its own problem. A top row stands for its group's single problem, unless the
// group is shared, in which case it covers several problems and null is returned.
const MapProblem* ProblemTreeModel::Problem(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  const Place place = PlaceOf(index);
  if (place.problem) return &check_.problems[*place.problem];
  const Group& group = GroupAt(place.group);
  return Shared(group) ? nullptr : &FirstProblem(group);
}

bool ProblemTreeModel::IsSharedCause(const QModelIndex& index) const {
  return index.isValid() && index.internalId() == kTopRow &&
         Shared(GroupAt(rows_[std::size_t(index.row())]));
}

// Builds a key that can find the row again in another check. A problem is keyed by its map name,
// kind and detail, a shared cause by its cause alone, and an invalid index gives an empty key.
ProblemTreeModel::RowKey ProblemTreeModel::KeyOf(const QModelIndex& index) const {
  if (const MapProblem* problem = Problem(index))
    return {std::nullopt, check_.MapName(*problem), problem->kind, problem->detail};
  if (!index.isValid()) return {};
  return {SharedCause(FirstProblem(GroupAt(PlaceOf(index).group))), {}, {}, {}};
}

// Searches every group in turn. A problem under a shared cause is found as its child row; a
// problem alone in its group is found as its top row.
QModelIndex ProblemTreeModel::Find(const RowKey& key) const {
  for (std::size_t g = 0; g < grouped_.groups.size(); ++g) {
    const Group& group = GroupAt(g);
    if (key.cause) {
      if (Shared(group) && SharedCause(FirstProblem(group)) == key.cause) return IndexOf({g, {}});
      continue;
    }
    for (std::size_t problem : grouped_.Problems(group)) {
      const MapProblem& p = check_.problems[problem];
      if (p.kind == key.kind && p.detail == key.detail && check_.MapName(p) == key.map)
        return IndexOf({g, Shared(group) ? std::optional(problem) : std::nullopt});
    }
  }
  return {};
}

std::vector<QModelIndex> ProblemTreeModel::SharedCauseRows() const {
  std::vector<QModelIndex> rows;
  for (std::size_t g = 0; g < grouped_.groups.size(); ++g)
    if (Shared(GroupAt(g))) rows.push_back(IndexOf({g, {}}));
  return rows;
}

// For example, if group 4 is shown third, rowOfGroup_[4] is 2, so its top index is row 2 with id
// 0. Its problem 17, fifth in the group's current order, is row 4 with id 5.
QModelIndex ProblemTreeModel::IndexOf(const Place& place, int column) const {
  const int top = int(rowOfGroup_[place.group]);
  if (!place.problem) return createIndex(top, column, kTopRow);
  const auto problems = grouped_.Problems(GroupAt(place.group));
  const auto at = std::find(problems.begin(), problems.end(), *place.problem);
  return createIndex(int(at - problems.begin()), column, quintptr(place.group + 1));
}

ProblemTreeModel::Place ProblemTreeModel::PlaceOf(const QModelIndex& index) const {
  // A top row finds its group through rows_. A child finds its group from its id minus one, then
  // its problem by its row within the group's slice.
  if (index.internalId() == kTopRow) return {rows_[std::size_t(index.row())], {}};
  const std::size_t group = index.internalId() - 1;
  return {group, grouped_.Problems(GroupAt(group))[std::size_t(index.row())]};
}

QModelIndex ProblemTreeModel::index(int row, int column, const QModelIndex& parent) const {
  // Rows or columns out of range give an invalid index, as views expect.
  if (row < 0 || column < 0 || column >= kColumnCount || row >= rowCount(parent)) return {};
  if (!parent.isValid()) return createIndex(row, column, kTopRow);
  // A child's id is its parent's group plus one, so id 0 stays reserved for top rows.
  return createIndex(row, column, quintptr(rows_[std::size_t(parent.row())] + 1));
}

QModelIndex ProblemTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kTopRow) return {};
  return createIndex(int(rowOfGroup_[child.internalId() - 1]), 0, kTopRow);
}

int ProblemTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(rows_.size());
  // Only column 0 of a shared cause has children; groups with a single problem are leaves.
  if (parent.column() != 0 || !IsSharedCause(parent)) return 0;
  return int(GroupAt(rows_[std::size_t(parent.row())]).count);
}

bool ProblemTreeModel::hasChildren(const QModelIndex& parent) const {
  return parent.isValid() ? IsSharedCause(parent) : !rows_.empty();
}

int ProblemTreeModel::columnCount(const QModelIndex&) const {
  return kColumnCount;
}

QVariant ProblemTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return Text(index);
}

QString ProblemTreeModel::Text(const QModelIndex& index) const {
  const Place place = PlaceOf(index);
  if (place.problem) return ProblemCell(check_.problems[*place.problem], index.column());
  return TopCell(GroupAt(place.group), index.column());
}

QString ProblemTreeModel::TopCell(const Group& group, int column, const QString* sortTexts) const {
  // A shared cause names its file as its first problem does, and counts its maps.
  if (Shared(group) && column == kMapColumn)
    return GetLangText(u"[CheckMaps maps]").arg(group.maps);
  return ProblemCell(FirstProblem(group), column, sortTexts);
}

QString ProblemTreeModel::ProblemCell(const MapProblem& problem, int column,
                                      const QString* sortTexts) const {
  switch (column) {
    case kMapColumn:
      return TextFromBytes(check_.MapName(problem));
    case kSeverityColumn:
      // During a sort, sortTexts holds the severity texts fetched once, in the order Error then
      // Warning as OrderRows builds them, indexed by the severity's value.
      return sortTexts ? sortTexts[int(problem.severity)] : SeverityText(problem.severity);
    default:
      return ProblemText(problem);
  }
}

QVariant ProblemTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kMapColumn:
      return GetLangText(u"[CheckMaps map]");
    case kSeverityColumn:
      return GetLangText(u"[CheckMaps severity]");
    case kProblemColumn:
      return GetLangText(u"[CheckMaps problem]");
  }
  return {};
}

// Returns whether any shown text changed. Comparing one joined string avoids repaints and
// re-sorting when the language leaves all these texts the same.
bool ProblemTreeModel::ApplyLanguage() {
  const QString texts = ShownTexts();
  if (texts == textsShown_) return false;
  textsShown_ = texts;
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
  if (rows_.empty()) return true;
  emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::DisplayRole});
  // New texts can reorder the sort keys, so the current column is sorted again.
  if (sortColumn_ >= 0) sort(sortColumn_, sortOrder_);
  return true;
}

QString ProblemTreeModel::ShownTexts() const {
  // One problem of each kind stands for its kind's text.
  QString texts;
  for (int column = 0; column < kColumnCount; ++column)
    texts += headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  texts += SeverityText(Severity::Error) + SeverityText(Severity::Warning) +
           GetLangText(u"[CheckMaps maps]");
  // Uses one bit per kind, so exactly one ProblemText per kind is added; this depends on the kind
  // values staying below 64.
  std::uint64_t kindsSeen = 0;
  for (const MapProblem& problem : check_.problems) {
    const std::uint64_t kind = std::uint64_t(1) << int(problem.kind);
    if (kindsSeen & kind) continue;
    kindsSeen |= kind;
    texts += ProblemText(problem);
  }
  return texts;
}

void ProblemTreeModel::SetRunLong(RunLong run) {
  runLong_ = std::move(run);
}

void ProblemTreeModel::sort(int column, Qt::SortOrder order) {
  // The new order is made apart from the rows shown, so that it may be made on another thread
  // while the rows are painted, and taken in once it is whole.
  Order sorted{{}, grouped_.problems};
  // runLong_ runs the ordering and returns false when it did not finish, in which case nothing
  // shown changes.
  if (!runLong_([&] { OrderRows(column, order, sorted); })) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Persistent indexes are turned into places, meaning a group and an optional problem, before the
  // new order is taken in, then turned back into indexes in it. Selections and the current row
  // therefore follow their problems.
  const QModelIndexList before = persistentIndexList();
  std::vector<Place> places;
  for (const QModelIndex& index : before) places.push_back(PlaceOf(index));
  sortColumn_ = column;
  sortOrder_ = order;
  TakeOrder(std::move(sorted));
  QModelIndexList after;
  for (qsizetype i = 0; i < before.size(); ++i)
    after << IndexOf(places[std::size_t(i)], before[i].column());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Each shared group's problems are ordered first, within their own slice. Then the top rows are
// keyed by their top cell's text; with column -1 they stay in group order.
void ProblemTreeModel::OrderRows(int column, Qt::SortOrder order, Order& sorted) const {
  const QString severities[] = {SeverityText(Severity::Error), SeverityText(Severity::Warning)};
  for (const Group& group : grouped_.groups)
    if (Shared(group)) OrderMaps(group, column, order, severities, sorted.problems);
  sorted.rows.resize(grouped_.groups.size());
  std::iota(sorted.rows.begin(), sorted.rows.end(), std::size_t(0));
  if (column < 0) return;
  std::vector<std::pair<QString, std::size_t>> keyed;
  keyed.reserve(sorted.rows.size());
  for (std::size_t g : sorted.rows) keyed.emplace_back(TopCell(GroupAt(g), column, severities), g);
  SortByTexts(keyed, order);
  for (std::size_t row = 0; row < sorted.rows.size(); ++row) sorted.rows[row] = keyed[row].second;
}

void ProblemTreeModel::OrderMaps(const Group& group, int column, Qt::SortOrder order,
                                 const QString* sortTexts,
                                 std::vector<std::size_t>& problems) const {
  const auto first = problems.begin() + std::ptrdiff_t(group.first);
  const auto end = first + std::ptrdiff_t(group.count);
  // With no column, the slice goes back to ascending problem numbers, which is check order.
  if (column < 0) return std::sort(first, end);
  std::vector<std::pair<QString, std::size_t>> keyed;
  keyed.reserve(group.count);
  for (auto problem = first; problem != end; ++problem)
    keyed.emplace_back(ProblemCell(check_.problems[*problem], column, sortTexts), *problem);
  SortByTexts(keyed, order);
  std::transform(keyed.begin(), keyed.end(), first, [](const auto& item) { return item.second; });
}

void ProblemTreeModel::TakeOrder(Order sorted) {
  rows_ = std::move(sorted.rows);
  grouped_.problems = std::move(sorted.problems);
  // rowOfGroup_ is the inverse of rows_: rows_[r] is the group on row r, and rowOfGroup_[g] is
  // that group's row. For example, rows_ {2,0,1} gives rowOfGroup_ {1,2,0}.
  rowOfGroup_.resize(rows_.size());
  for (std::size_t row = 0; row < rows_.size(); ++row) rowOfGroup_[rows_[row]] = row;
}

}  // namespace rostrel
