#include "ui/maplistmodel.h"

#include <algorithm>

#include <QByteArray>

#include "document/textbytes.h"

namespace rostrel {

namespace {

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

QChar AsciiLower(QChar c) {
  return c.unicode() < 0x80 ? QChar(AsciiLower(char(c.unicode()))) : c;
}

// Whether text holds lowerWanted, each of text's ASCII letters taken in lower case.
template <typename Text>
bool ContainsFolded(const Text& text, const Text& lowerWanted) {
  const auto found = std::search(text.begin(), text.end(), lowerWanted.begin(), lowerWanted.end(),
                                 [](auto a, auto b) { return AsciiLower(a) == b; });
  return found != text.end() || lowerWanted.size() == 0;
}

bool IsAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

int MapListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(names_.size());
}

QVariant MapListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::string& name = Name(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return TextFromBytes(name);
    case kNameBytesRole:
      return QByteArray(name.data(), qsizetype(name.size()));
    default:
      return {};
  }
}

void MapListModel::Reset(std::vector<std::string> names) {
  beginResetModel();
  names_ = std::move(names);
  endResetModel();
}

void MapListModel::Insert(int row, std::string_view name) {
  beginInsertRows({}, row, row);
  names_.emplace(names_.begin() + row, name);
  endInsertRows();
}

void MapListModel::Remove(int row) {
  beginRemoveRows({}, row, row);
  names_.erase(names_.begin() + row);
  endRemoveRows();
}

int MapListModel::RowOf(std::string_view name) const {
  const auto found = std::find(names_.begin(), names_.end(), name);
  return found == names_.end() ? -1 : int(found - names_.begin());
}

int MapListModel::FindContaining(const QString& text, int start) const {
  QString lowerText = text;
  for (QChar& c : lowerText) c = AsciiLower(c);
  // ASCII text stands in a name's bytes as in its shown text, whether the name is UTF-8 or
  // not, so those bytes are searched without converting 100,000 names.
  const bool ascii = IsAscii(lowerText);
  const std::string lowerBytes = lowerText.toStdString();
  const auto contains = [&](const std::string& name) {
    return ascii ? ContainsFolded(name, lowerBytes)
                 : ContainsFolded(TextFromBytes(name), lowerText);
  };
  const int count = rowCount();
  for (int step = 0; step < count; ++step) {
    const int row = (start + step) % count;
    if (contains(Name(row))) return row;
  }
  return -1;
}

}  // namespace rostrel
