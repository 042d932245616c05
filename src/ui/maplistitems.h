#pragma once

#include <string>
#include <string_view>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace rostrel {

// Each item of the map list keeps its map's name as the document's bytes; its caption is
// those bytes shown as text.
void AppendMapItem(QListWidget* list, std::string_view name);
std::string MapNameOf(const QListWidgetItem* item);
// The selected item, or null when none is selected.
QListWidgetItem* SelectedMapItem(const QListWidget* list);

}  // namespace rostrel
