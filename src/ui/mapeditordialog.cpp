// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mapeditordialog.h"

#include <algorithm>
#include <utility>

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "document/gamedocument.h"
#include "document/install/paths.h"
#include "document/text/namefolding.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "ui/standarddialogs.h"
#include "ui/tgapreview.h"
#include "ui/windowplacement.h"

namespace rostrel {

namespace {

// The client size the editor opens at the first time.
constexpr QSize kDefaultSize(515, 520);
// The picture's box beside the three file fields, three fields high.
constexpr QSize kPictureBox(168, 112);
// The picture stands beside the file fields, whose labels are short.
constexpr Field kFirstBesidePicture = Field::Image;
constexpr int kRowsBesidePicture = 3;

// A name less its last four characters, the extension of the files the buttons pick.
QString WithoutExtension(const QString& fileName) {
  return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
}

std::vector<MapRecord> ReadRecords(const GameDocument& document,
                                   const std::vector<std::string>& names) {
  std::vector<MapRecord> records;
  for (const std::string& name : names) records.push_back(document.ReadRecord(name));
  return records;
}

}  // namespace

MapEditorDialog::MapEditorDialog(GameDocument& document, std::string mapName, QWidget* parent)
    : MapEditorDialog(document, std::vector<std::string>{std::move(mapName)}, parent) {}

MapEditorDialog::MapEditorDialog(GameDocument& document, std::vector<std::string> mapNames,
                                 QWidget* parent)
    : QDialog(parent),
      document_(document),
      mapNames_(std::move(mapNames)),
      records_(ReadRecords(document_, mapNames_)),
      imageDialog_{u"[OpenDialog Tga title]", u"[OpenDialog Tga filter]", {}},
      scriptDialog_{u"[OpenDialog Scripts title]", u"[OpenDialog Scripts filter]", {}},
      mapFileDialog_{u"[OpenDialog Map title]", u"[OpenDialog Map filter]", {}} {
  setObjectName(QStringLiteral("frmMapEditor"));
  setWindowFlag(Qt::WindowMinimizeButtonHint);
  CreateControls();
  ShowFields();
  FieldEdit(kFields.front())->setFocus();
  PlaceWindow(this, SettingsStore::Value::EditorGeometry, kDefaultSize);
}

QLineEdit* MapEditorDialog::FieldEdit(Field field) const {
  return edits_[std::size_t(field)];
}

void MapEditorDialog::CreateControls() {
  // The fields scroll when the window is lower than they are; OK and Cancel stay below them.
  auto* fields = new QWidget;
  auto* grid = new QGridLayout(fields);
  grid->setContentsMargins(8, 8, 8, 0);
  grid->setVerticalSpacing(0);
  // One row a field, in the record's order: its label, its box and, for a file, its button.
  // The columns: the boxes, the browse buttons, the picture beside the file fields.
  for (Field field : kFields) {
    const FieldInfo& info = InfoOf(field);
    const QString control = QString::fromLatin1(info.controlName);
    const int row = 2 * static_cast<int>(field);
    const int offset = static_cast<int>(field) - static_cast<int>(kFirstBesidePicture);
    const int width = offset >= 0 && offset < kRowsBesidePicture ? 2 : 3;
    QLabel* label = labels_[std::size_t(field)] = new QLabel;
    label->setObjectName(QStringLiteral("lbl") + control);
    // A little room above each label parts the fields from each other.
    if (field != kFields.front()) label->setContentsMargins(0, 3, 0, 0);
    grid->addWidget(label, row, 0, 1, width);
    QLineEdit* edit = edits_[std::size_t(field)] = new QLineEdit;
    edit->setObjectName(QStringLiteral("txt") + control);
    connect(edit, &QLineEdit::textEdited, this, [this, field] { MarkChanged(field); });
    if (info.browse == BrowseFolder::None) {
      grid->addWidget(edit, row + 1, 0, 1, width);
      continue;
    }
    grid->addWidget(edit, row + 1, 0);
    auto* button = new QPushButton(QStringLiteral("..."));
    button->setObjectName(QStringLiteral("but") + control);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    grid->addWidget(button, row + 1, 1);
    connect(button, &QPushButton::clicked, this, [this, folder = info.browse] { Browse(folder); });
  }
  picture_ = new TgaPreview(kPictureBox);
  picture_->setObjectName(QStringLiteral("imgTga"));
  grid->addWidget(picture_, 2 * static_cast<int>(kFirstBesidePicture), 2, 2 * kRowsBesidePicture, 1,
                  Qt::AlignRight | Qt::AlignVCenter);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(2 * static_cast<int>(kFieldCount), 1);
  imageEdit_ = FieldEdit(Field::Image);
  scriptsEdit_ = FieldEdit(Field::Scripts);
  mapFileEdit_ = FieldEdit(Field::MapFile);
  // The image and the map file change only through their browse buttons.
  for (QLineEdit* edit : {imageEdit_, mapFileEdit_}) {
    edit->setReadOnly(true);
    // The background of the window, not of a box to type in, says it takes no typing.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
  }
  // The picture follows the field, however it changes.
  connect(imageEdit_, &QLineEdit::textChanged, this, &MapEditorDialog::ShowPicture);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("scrFields"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidget(fields);
  // The focus goes to the fields, never to the area that holds them.
  scroll->setFocusPolicy(Qt::NoFocus);

  okButton_ = new QPushButton;
  okButton_->setObjectName(QStringLiteral("butOk"));
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton;
  cancelButton_->setObjectName(QStringLiteral("butCancel"));
  connect(okButton_, &QPushButton::clicked, this, &MapEditorDialog::OnOk);
  connect(cancelButton_, &QPushButton::clicked, this, &MapEditorDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(8, 4, 8, 8);
  buttons->addWidget(okButton_, 1);
  buttons->addWidget(cancelButton_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(scroll, 1);
  layout->addLayout(buttons);
  // Small enough for any screen: below the fields' own height, they scroll.
  setMinimumSize(240, 160);
}

bool MapEditorDialog::LeftAsEachMapHasIt(Field field) const {
  // Text put in a box by other means than typing counts as a change too.
  return Differs(field) && !changed_[std::size_t(field)] && FieldEdit(field)->text().isEmpty();
}

bool MapEditorDialog::Differs(Field field) const {
  return std::any_of(records_.begin(), records_.end(),
                     [&](const MapRecord& record) { return record[field] != records_[0][field]; });
}

void MapEditorDialog::ShowFields() {
  // A field that differs stays empty, its placeholder saying so; the picture follows the image
  // field from here on, and is first shown with the texts.
  for (Field field : kFields) {
    if (!Differs(field)) FieldEdit(field)->setText(FieldForDisplay(records_[0][field]));
  }
}

bool MapEditorDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) ApplyLanguage();
  return QDialog::event(event);
}

void MapEditorDialog::showEvent(QShowEvent* event) {
  // Activation may come late or not at all on some platforms; the texts must not wait for it.
  ApplyLanguage();
  QDialog::showEvent(event);
}

void MapEditorDialog::done(int result) {
  RememberPlacement(this, SettingsStore::Value::EditorGeometry);
  QDialog::done(result);
}

void MapEditorDialog::ApplyLanguage() {
  for (Field field : kFields) {
    labels_[std::size_t(field)]->setText(GetLangText(InfoOf(field).labelKey));
    // Once changed, an empty box means an empty field, not a field left as each map has it.
    FieldEdit(field)->setPlaceholderText(
        LeftAsEachMapHasIt(field) ? GetLangText(u"[Editor differs]") : QString());
  }
  const QString maps = mapNames_.size() == 1
                           ? TextFromBytes(mapNames_.front())
                           : GetLangText(u"[EditorTitle several]").arg(mapNames_.size());
  setWindowTitle(QStringLiteral("%1 \u2013 %2").arg(GetLangText(u"[EditorTitle]"), maps));
  okButton_->setText(GetLangText(u"[butOk]"));
  cancelButton_->setText(GetLangText(u"[butCancel]"));
  ShowPicture();
}

void MapEditorDialog::MarkChanged(Field field) {
  if (changed_[std::size_t(field)]) return;
  changed_[std::size_t(field)] = true;
  FieldEdit(field)->setPlaceholderText({});
}

void MapEditorDialog::ShowPicture() {
  if (LeftAsEachMapHasIt(Field::Image)) {
    picture_->ShowNote(GetLangText(u"[Editor differs]"));
  } else {
    picture_->ShowImage(document_.Folders().LevelsDir, imageEdit_->text());
  }
}

std::optional<QString> MapEditorDialog::BrowseInstallFile(BrowseDialog& dialog,
                                                          const QString& folder) {
  const FileRequest request{GetLangText(dialog.titleKey), GetLangText(dialog.filterKey), folder,
                            dialog.fileName};
  const std::optional<QString> path = ChooseFile(this, request);
  if (!path) return std::nullopt;
  dialog.fileName = FileNameOf(*path);
  if (!IsInsideFolder(*path, folder)) {
    ShowNotice(this, GetLangText(u"[Browse outside]").arg(QDir::toNativeSeparators(folder)));
    return std::nullopt;
  }
  return AsciiLower(FileNameOf(*path));
}

void MapEditorDialog::Browse(BrowseFolder folder) {
  switch (folder) {
    case BrowseFolder::Levels:
      return OnBrowseImage();
    case BrowseFolder::Scripts:
      return OnBrowseScript();
    case BrowseFolder::Maps:
      return OnBrowseMapFile();
    case BrowseFolder::None:
      return;
  }
}

void MapEditorDialog::OnBrowseImage() {
  if (const auto name = BrowseInstallFile(imageDialog_, document_.Folders().LevelsDir)) {
    MarkChanged(Field::Image);
    imageEdit_->setText(*name);
  }
}

void MapEditorDialog::OnBrowseScript() {
  if (const auto name = BrowseInstallFile(scriptDialog_, document_.Folders().ScriptsDir)) {
    MarkChanged(Field::Scripts);
    const QString script = WithoutExtension(*name);
    const QString current = scriptsEdit_->text();
    scriptsEdit_->setText(current.isEmpty() ? script : current + u',' + script);
  }
}

void MapEditorDialog::OnBrowseMapFile() {
  if (const auto name = BrowseInstallFile(mapFileDialog_, document_.Folders().MapsDir)) {
    MarkChanged(Field::MapFile);
    mapFileEdit_->setText(WithoutExtension(*name));
  }
}

MapRecord MapEditorDialog::EditedRecord(const MapRecord& record) const {
  MapRecord edited = record;
  for (Field field : kFields) {
    // A field the maps share is written from its box, which keeps its bytes when it reads as
    // it did; one that differs keeps each map's own value until the user changes it.
    if (LeftAsEachMapHasIt(field)) continue;
    edited[field] = FieldFromDisplay(record[field], FieldEdit(field)->text());
  }
  return edited;
}

void MapEditorDialog::OnOk() {
  // A failure leaves the dialog open, so the user can mend the fields or cancel.
  RunCommand(this, [this] {
    std::vector<std::pair<std::string, MapRecord>> records;
    for (std::size_t i = 0; i < mapNames_.size(); ++i)
      records.emplace_back(mapNames_[i], EditedRecord(records_[i]));
    edit_ = document_.StoreRecords(records);
    accept();
  });
}

}  // namespace rostrel
