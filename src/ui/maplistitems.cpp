#include "ui/maplistitems.h"

#include <QByteArray>
#include <QListWidget>

#include "document/textbytes.h"

namespace rostrel {

void AppendMapItem(QListWidget* list, std::string_view name) {
  // Filled in before it joins the list, so the list handles one insertion and no changes.
  auto* item = new QListWidgetItem(TextFromBytes(name));
  item->setData(Qt::UserRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
  // Not editable: the caption always shows the document's name.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  list->addItem(item);
}

std::string MapNameOf(const QListWidgetItem* item) {
  return item->data(Qt::UserRole).toByteArray().toStdString();
}

QListWidgetItem* SelectedMapItem(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? nullptr : selected.constFirst();
}

}  // namespace rostrel
