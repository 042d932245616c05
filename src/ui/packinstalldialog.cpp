// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/packinstalldialog.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "document/text/textbytes.h"
#include "localisation/texttable.h"

namespace rostrel {

namespace {

// The choices of a conflict's box, in its order.
constexpr ConflictChoice kChoices[] = {ConflictChoice::Undecided, ConflictChoice::TakePack,
                                       ConflictChoice::KeepMine};

// Gives the position of choice in kChoices, which is also its item index in every ChoiceBox,
// because ChoiceBox adds its texts in the same order: Undecided 0, TakePack 1, KeepMine 2.
int IndexOf(ConflictChoice choice) {
  return int(std::find(std::begin(kChoices), std::end(kChoices), choice) - std::begin(kChoices));
}

// Only OutsideData has its own text; every other reason shows the rostrelsOwn text.
QString SkipText(SkippedMember::Why why) {
  return why == SkippedMember::Why::OutsideData ? GetLangText(u"[PackInstall outsideData]")
                                                : GetLangText(u"[PackInstall rostrelsOwn]");
}

// Plain text format makes a pack's name or description show as written even when it contains
// markup.
QLabel* WrappedLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

// The controls must exist before ShowInstallable runs, since it reads install_, choose_ and
// conflictPaths_.
PackInstallDialog::PackInstallDialog(const InstallPlan& plan, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPackInstall"));
  setWindowTitle(GetLangText(u"[PackInstall title]"));
  CreateControls(plan);
  ShowInstallable();
  // Within the screen, at a large scale too, so that the buttons stay in reach.
  resize(QSize(640, 520).boundedTo(screen()->availableGeometry().size()));
}

void PackInstallDialog::CreateControls(const InstallPlan& plan) {
  auto* layout = new QVBoxLayout(this);
  const PackInfo& info = plan.info;
  // The version and the author are appended only when the pack gives them, each after a single
  // space.
  QString heading = FilledText(GetLangText(u"[PackInstall pack]"), {info.name});
  if (!info.version.isEmpty())
    heading += u' ' + FilledText(GetLangText(u"[PackInstall version]"), {info.version});
  if (!info.author.isEmpty())
    heading += u' ' + FilledText(GetLangText(u"[PackInstall author]"), {info.author});
  QLabel* pack = WrappedLabel(QStringLiteral("lblPack"), heading, this);
  QFont bold = pack->font();
  bold.setBold(true);
  pack->setFont(bold);
  layout->addWidget(pack);
  if (!info.description.isEmpty())
    layout->addWidget(WrappedLabel(QStringLiteral("lblDescription"), info.description, this));
  // When the plan carries an update, one extra line is added, filled with the version held in
  // plan.update's pack.
  if (plan.update) {
    layout->addWidget(WrappedLabel(
        QStringLiteral("lblUpdate"),
        FilledText(GetLangText(u"[PackInstall update]"), {plan.update->pack.info.version}), this));
  }

  plan_ = new QTreeWidget(this);
  plan_->setObjectName(QStringLiteral("tblPlan"));
  plan_->setColumnCount(2);
  plan_->setHeaderLabels(
      {GetLangText(u"[PackInstall column item]"), GetLangText(u"[PackInstall column choice]")});
  plan_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Column 0 stretches and the choice column takes only its contents' width, so the combo boxes
  // stay whole as the window narrows.
  plan_->header()->setStretchLastSection(false);
  plan_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  plan_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // AddFiles fills conflictPaths_, so it has to run before the check below that decides whether a
  // choice for all is offered.
  AddMaps(plan);
  AddFiles(plan);
  layout->addWidget(plan_);

  if (!conflictPaths_.empty()) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(GetLangText(u"[PackInstall forAll]"), this);
    label->setObjectName(QStringLiteral("lblForAll"));
    forAll_ = ChoiceBox(this);
    forAll_->setObjectName(QStringLiteral("cmbForAll"));
    // The for-all box reuses the three choices with its first item renamed. Choosing index 0 here
    // sets every file's box back to undecided.
    forAll_->setItemText(0, GetLangText(u"[PackInstall eachFile]"));
    label->setBuddy(forAll_);
    // activated is emitted only when the user picks an item, not on setCurrentIndex. ChooseForAll
    // can therefore move the per-file boxes without running their handlers.
    connect(forAll_, &QComboBox::activated, this, &PackInstallDialog::ChooseForAll);
    row->addWidget(label);
    row->addWidget(forAll_, 1);
    layout->addLayout(row);
  }
  choose_ = WrappedLabel(QStringLiteral("lblChoose"), GetLangText(u"[PackInstall choose]"), this);
  layout->addWidget(choose_);
  layout->addWidget(
      WrappedLabel(QStringLiteral("lblNote"), GetLangText(u"[PackInstall note]"), this));

  install_ = new QPushButton(GetLangText(u"[PackInstall butInstall]"), this);
  install_->setObjectName(QStringLiteral("butInstall"));
  // Install is the default button, but ShowInstallable keeps it disabled until every conflict is
  // decided.
  install_->setDefault(true);
  connect(install_, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(GetLangText(u"[butCancel]"), this);
  cancel->setObjectName(QStringLiteral("butCancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(install_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

// The caption's placeholder is filled with count. For example, count 3 puts "3" where the
// caption's placeholder stands.
QTreeWidgetItem* PackInstallDialog::AddGroup(const QString& caption, std::size_t count) {
  auto* group = new QTreeWidgetItem(plan_, {FilledText(caption, {QString::number(count)})});
  group->setFirstColumnSpanned(true);
  group->setExpanded(true);
  return group;
}

void PackInstallDialog::AddMaps(const InstallPlan& plan) {
  QTreeWidgetItem* maps = AddGroup(GetLangText(u"[PackInstall maps]"), plan.maps.size());
  for (const PlannedMap& map : plan.maps) new QTreeWidgetItem(maps, {TextFromBytes(map.name)});
}

void PackInstallDialog::AddFiles(const InstallPlan& plan) {
  // The files are counted first so that a kind with no files gets no group at all.
  const auto count = [&](PlannedFile::Kind kind) {
    return std::size_t(std::count_if(plan.files.begin(), plan.files.end(),
                                     [&](const PlannedFile& file) { return file.kind == kind; }));
  };
  struct Group {
    PlannedFile::Kind kind;
    QStringView key;
  };
  // The groups always come in the order new, shared, conflicts. Each pass scans every file, so
  // within a group the plan's own order is kept.
  for (const Group& shown : {Group{PlannedFile::Kind::New, u"[PackInstall new]"},
                             Group{PlannedFile::Kind::Shared, u"[PackInstall shared]"},
                             Group{PlannedFile::Kind::Conflict, u"[PackInstall conflicts]"}}) {
    const std::size_t files = count(shown.kind);
    if (files == 0) continue;
    QTreeWidgetItem* group = AddGroup(GetLangText(shown.key), files);
    for (const PlannedFile& file : plan.files) {
      if (file.kind != shown.kind) continue;
      auto* item = new QTreeWidgetItem(group, {file.path});
      if (file.kind != PlannedFile::Kind::Conflict) continue;
      QComboBox* choice = ChoiceBox(plan_);
      choice->setObjectName(QStringLiteral("cmbChoice"));
      // Each box starts at the choice the plan already holds for its file.
      choice->setCurrentIndex(IndexOf(file.choice));
      // The path is copied into the handler because the dialog does not keep plan, and file refers
      // into it.
      const QString path = file.path;
      connect(choice, &QComboBox::activated, this, [this, path](int index) {
        // The box's index is mapped back through kChoices and stored under the file's path.
        choices_.perFile[path] = kChoices[index];
        ShowInstallable();
      });
      plan_->setItemWidget(item, 1, choice);
      // perFile_ and conflictPaths_ grow together, one entry per conflict. perFile_ lets
      // ChooseForAll move every box at once.
      perFile_.push_back(choice);
      conflictPaths_.push_back(file.path);
    }
  }
  if (plan.skipped.empty()) return;
  QTreeWidgetItem* skipped = AddGroup(GetLangText(u"[PackInstall skipped]"), plan.skipped.size());
  for (const SkippedMember& member : plan.skipped)
    new QTreeWidgetItem(skipped, {TextFromBytes(member.member), SkipText(member.why)});
}

QComboBox* PackInstallDialog::ChoiceBox(QWidget* parent) const {
  auto* box = new QComboBox(parent);
  box->addItems({GetLangText(u"[PackInstall undecided]"), GetLangText(u"[PackInstall takePack]"),
                 GetLangText(u"[PackInstall keepMine]")});
  return box;
}

void PackInstallDialog::ChooseForAll(int index) {
  // One choice for all takes the place of those made per file.
  choices_ = {kChoices[index], {}};
  // The per-file boxes are moved to match the choice for all. With index 0, every box shows
  // undecided again and Install turns off.
  for (QComboBox* choice : perFile_) choice->setCurrentIndex(index);
  ShowInstallable();
}

void PackInstallDialog::ShowInstallable() {
  // Install is enabled only when no conflict path's choice, as choices_.For reports it, is
  // Undecided. With no conflicts, none_of gives true, so Install is on from the start and the hint
  // is hidden.
  const bool decided = std::none_of(
      conflictPaths_.begin(), conflictPaths_.end(),
      [this](const QString& path) { return choices_.For(path) == ConflictChoice::Undecided; });
  install_->setEnabled(decided);
  choose_->setVisible(!decided);
}

}  // namespace rostrel
