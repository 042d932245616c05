// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/packlistdialog.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "ui/standarddialogs.h"

namespace rostrel {

namespace {

// Where a row keeps what it stands for.
constexpr int kPackRole = Qt::UserRole;
// Only top rows set kPackRole and only map rows set kMapRole. Every other row reads as empty for
// both, and PackOf and OnActivated rely on that to tell rows apart.
constexpr int kMapRole = Qt::UserRole + 1;

// A role outside these three cases gets an empty string.
QString RoleText(FileRole role) {
  switch (role) {
    case FileRole::New:
      return GetLangText(u"[Packs role new]");
    case FileRole::Replaced:
      return GetLangText(u"[Packs role replaced]");
    case FileRole::Shared:
      return GetLangText(u"[Packs role shared]");
  }
  return {};
}

// When, in the user's time and their locale's short form.
QString ShownTime(const QString& iso) {
  // A stored time that does not parse as ISO 8601 is shown as it stands rather than dropped.
  const QDateTime when = QDateTime::fromString(iso, Qt::ISODate);
  return when.isValid() ? QLocale().toString(when.toLocalTime(), QLocale::ShortFormat) : iso;
}

// The lines of a list of files in a question, or nothing for none.
QString FileLines(QStringView key, const QStringList& paths) {
  // For two paths this gives a blank line, the key's text filled with 2, and then each path on its
  // own line indented by two spaces.
  if (paths.isEmpty()) return {};
  return QStringLiteral("\n\n") + FilledText(GetLangText(key), {QString::number(paths.size())}) +
         QStringLiteral("\n  ") + paths.join(QStringLiteral("\n  "));
}

}  // namespace

// Sorts the plan's maps and files into lists by action. Each list is printed under its own heading
// only when it is non-empty, and Gone entries appear in none of them.
QString UninstallQuestion(const UninstallPlan& plan) {
  QStringList maps, mapsKept;
  for (const PlannedMapRemoval& map : plan.maps) {
    switch (map.action) {
      case PlannedMapRemoval::Action::Remove:
        maps << TextFromBytes(map.name);
        break;
      case PlannedMapRemoval::Action::KeepChanged:
      case PlannedMapRemoval::Action::KeepUnknown:
      case PlannedMapRemoval::Action::HandOver:
        // A kept map is listed under nowNamed when that is non-empty, and under name otherwise.
        mapsKept << TextFromBytes(map.nowNamed.empty() ? map.name : map.nowNamed);
        break;
      case PlannedMapRemoval::Action::Gone:
        break;
    }
  }
  QStringList removed, putBack, kept, changed;
  for (const PlannedRemoval& file : plan.files) {
    switch (file.action) {
      case PlannedRemoval::Action::Remove:
        removed << file.file.path;
        break;
      case PlannedRemoval::Action::PutBack:
        putBack << file.file.path;
        break;
      case PlannedRemoval::Action::Keep:
      case PlannedRemoval::Action::HandOver:
      // Keep, HandOver and KeepUsed all go into the one kept list; only KeepChanged gets a list of
      // its own.
      case PlannedRemoval::Action::KeepUsed:
        kept << file.file.path;
        break;
      case PlannedRemoval::Action::KeepChanged:
        changed << file.file.path;
        break;
      case PlannedRemoval::Action::Gone:
        break;
    }
  }
  // The sections come in a fixed order: the question, maps removed, maps kept, files removed, put
  // back, kept and changed, then the note.
  return FilledText(GetLangText(u"[Uninstall question]"),
                    {plan.pack.info.name, plan.pack.info.version}) +
         FileLines(u"[Uninstall maps]", maps) + FileLines(u"[Uninstall mapsKept]", mapsKept) +
         FileLines(u"[Uninstall removed]", removed) + FileLines(u"[Uninstall putBack]", putBack) +
         FileLines(u"[Uninstall kept]", kept) + FileLines(u"[Uninstall changed]", changed) +
         QStringLiteral("\n\n") + GetLangText(u"[Uninstall note]");
}

PackListDialog::PackListDialog(PackRecord record, Actions actions, QWidget* parent)
    : QDialog(parent), record_(std::move(record)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("frmPacks"));
  setWindowTitle(GetLangText(u"[Packs title]"));
  CreateControls();
  ShowPacks();
  // The size is bounded by the screen's available area, so the buttons stay reachable at large
  // scales.
  resize(QSize(680, 440).boundedTo(screen()->availableGeometry().size()));
}

void PackListDialog::CreateControls() {
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("lblSummary"));
  summary_->setWordWrap(true);
  packs_ = new QTreeWidget(this);
  packs_->setObjectName(QStringLiteral("tblPacks"));
  packs_->setColumnCount(3);
  packs_->setHeaderLabels({GetLangText(u"[Packs column pack]"),
                           GetLangText(u"[Packs column version]"),
                           GetLangText(u"[Packs column installed]")});
  packs_->header()->setStretchLastSection(false);
  packs_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  packs_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  packs_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  packs_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter catches Enter in the tree so it opens a map, as a double-click does.
  packs_->installEventFilter(this);
  connect(packs_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { OnActivated(item); });
  // Uninstall is enabled for any row under a pack, not only the top row, because PackOf climbs to
  // the pack's row.
  connect(packs_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { uninstall_->setEnabled(!PackOf(item).isEmpty()); });

  uninstall_ = new QPushButton(GetLangText(u"[Packs butUninstall]"), this);
  uninstall_->setObjectName(QStringLiteral("butUninstall"));
  // Neither button is auto-default, so Enter is not taken as a click on Uninstall or Close.
  uninstall_->setAutoDefault(false);
  connect(uninstall_, &QPushButton::clicked, this, &PackListDialog::OnUninstall);
  auto* close = new QPushButton(GetLangText(u"[Packs butClose]"), this);
  close->setObjectName(QStringLiteral("butClose"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(uninstall_);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(packs_, 1);
  layout->addLayout(buttons);
}

void PackListDialog::ShowPacks() {
  // The tree is rebuilt from record_ each time. The first pack becomes current, and with no packs
  // Uninstall is disabled.
  packs_->clear();
  summary_->setText(record_.packs.empty() ? GetLangText(u"[Packs none]")
                                          : FilledText(GetLangText(u"[Packs summary]"),
                                                       {QString::number(record_.packs.size())}));
  for (const InstalledPack& pack : record_.packs) AddPack(pack);
  if (packs_->topLevelItemCount() > 0) packs_->setCurrentItem(packs_->topLevelItem(0));
  uninstall_->setEnabled(packs_->currentItem() != nullptr);
}

void PackListDialog::AddPack(const InstalledPack& pack) {
  auto* top =
      new QTreeWidgetItem(packs_, {pack.info.name, pack.info.version, ShownTime(pack.installed)});
  // The top row keeps the pack's name for PackOf; its tooltip shows the pack's source.
  top->setData(0, kPackRole, pack.info.name);
  top->setToolTip(0, pack.source);
  const auto group = [&](QStringView key, std::size_t count) {
    auto* item = new QTreeWidgetItem(top, {FilledText(GetLangText(key), {QString::number(count)})});
    item->setFirstColumnSpanned(true);
    return item;
  };
  QTreeWidgetItem* maps = group(u"[Packs maps]", pack.maps.size());
  for (const std::string& map : pack.maps) {
    auto* item = new QTreeWidgetItem(maps, {TextFromBytes(map)});
    // The raw name bytes are stored as well as the shown text, so openMap receives the name
    // exactly as recorded.
    item->setData(0, kMapRole, QByteArray::fromStdString(map));
  }
  maps->setExpanded(true);
  QTreeWidgetItem* files = group(u"[Packs files]", pack.files.size());
  for (const PackFileRecord& file : pack.files) {
    auto* item = new QTreeWidgetItem(
        files, {FilledText(GetLangText(u"[Packs file]"), {file.path, RoleText(file.role)})});
    // Each file row spans all columns, since one filled text holds both the path and its role.
    item->setFirstColumnSpanned(true);
  }
  // The maps and files groups are always added, even with a count of 0; the kept-by-user group
  // appears only when it has paths.
  if (!pack.keptByUser.isEmpty()) {
    QTreeWidgetItem* kept = group(u"[Packs keptByUser]", std::size_t(pack.keptByUser.size()));
    for (const QString& path : pack.keptByUser) new QTreeWidgetItem(kept, {path});
  }
  top->setExpanded(true);
}

QString PackListDialog::PackOf(const QTreeWidgetItem* item) const {
  while (item && item->parent()) item = item->parent();
  return item ? item->data(0, kPackRole).toString() : QString();
}

bool PackListDialog::eventFilter(QObject* watched, QEvent* event) {
  // Enter works on the current row, as a double-click does; it does not close the window.
  if (watched == packs_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnActivated(packs_->currentItem());
      // Returning true consumes the key, so the dialog does not also handle Enter and close.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void PackListDialog::OnActivated(QTreeWidgetItem* item) {
  if (!item) return;
  // Pack, group and file rows give an empty array here, so activating them does nothing.
  const QByteArray map = item->data(0, kMapRole).toByteArray();
  if (!map.isEmpty()) actions_.openMap(map.toStdString(), this);
}

void PackListDialog::OnUninstall() {
  const QString pack = PackOf(packs_->currentItem());
  // Nothing is read again when no pack is selected or when uninstall reports that it did not
  // happen.
  if (pack.isEmpty() || !actions_.uninstall(pack, this)) return;
  // The record is read again through RunCommand, and the tree is rebuilt so the removed pack's
  // rows go away.
  RunCommand(this, [this] { record_ = actions_.readRecord(); });
  ShowPacks();
}

}  // namespace rostrel
