// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mapeditordialog.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "document/gamedocument.h"
#include "document/install/paths.h"
#include "document/text/namefolding.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "ui/standarddialogs.h"
#include "ui/tgapreview.h"

namespace rostrel {

namespace {

constexpr int kRowPitch = 40;
constexpr int kFullWidth = 500;
constexpr int kBrowsedWidth = 473;

// A name less its last four characters, the extension of the files the buttons pick.
QString WithoutExtension(const QString& fileName) {
  return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
}

}  // namespace

MapEditorDialog::MapEditorDialog(GameDocument& document, std::string mapName, QWidget* parent)
    : FixedDialog(parent, QSize(515, 520), true),
      document_(document),
      mapName_(std::move(mapName)),
      record_(document_.ReadRecord(mapName_)),
      imageDialog_{u"[OpenDialog Tga title]", u"[OpenDialog Tga filter]", {}},
      scriptDialog_{u"[OpenDialog Scripts title]", u"[OpenDialog Scripts filter]", {}},
      mapFileDialog_{u"[OpenDialog Map title]", u"[OpenDialog Map filter]", {}} {
  setObjectName(QStringLiteral("frmMapEditor"));
  CreateControls();
  for (Field field : kFields) FieldEdit(field)->setText(FieldForDisplay(record_[field]));
}

QLineEdit* MapEditorDialog::FieldEdit(Field field) const {
  return edits_[std::size_t(field)];
}

void MapEditorDialog::CreateControls() {
  // One row a field, in the record's order: its label, its box and, for a file, its button.
  for (Field field : kFields) {
    const FieldInfo& info = InfoOf(field);
    const QString control = QString::fromLatin1(info.controlName);
    const int top = 8 + kRowPitch * static_cast<int>(field);
    QLabel* label = labels_[std::size_t(field)] = new QLabel(this);
    label->setObjectName(QStringLiteral("lbl") + control);
    label->setGeometry(8, top, kFullWidth, 17);
    QLineEdit* edit = edits_[std::size_t(field)] = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("txt") + control);
    const bool browsed = info.browse != BrowseFolder::None;
    edit->setGeometry(8, top + 16, browsed ? kBrowsedWidth : kFullWidth, 21);
    if (!browsed) continue;
    QPushButton* button =
        PlaceButton(this, QStringLiteral("but") + control, QRect(485, top + 16, 21, 21));
    button->setText(QStringLiteral("..."));
    connect(button, &QPushButton::clicked, this, [this, folder = info.browse] { Browse(folder); });
  }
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
  // The picture is read only when the tooltip is asked for, not on every change of the name.
  imageEdit_->installEventFilter(this);

  okButton_ = PlaceButton(this, QStringLiteral("butOk"), QRect(8, 496, 241, 21));
  cancelButton_ = PlaceButton(this, QStringLiteral("butCancel"), QRect(264, 496, 241, 21));
  connect(okButton_, &QPushButton::clicked, this, &MapEditorDialog::OnOk);
  connect(cancelButton_, &QPushButton::clicked, this, &MapEditorDialog::reject);
}

bool MapEditorDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) ApplyLanguage();
  return FixedDialog::event(event);
}

bool MapEditorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imageEdit_ && event->type() == QEvent::ToolTip) ShowTgaPreview();
  return FixedDialog::eventFilter(watched, event);
}

void MapEditorDialog::showEvent(QShowEvent* event) {
  // Activation may come late or not at all on some platforms; the texts must not wait for it.
  ApplyLanguage();
  FixedDialog::showEvent(event);
}

void MapEditorDialog::ApplyLanguage() {
  for (Field field : kFields)
    labels_[std::size_t(field)]->setText(GetLangText(InfoOf(field).labelKey));
  setWindowTitle(
      QStringLiteral("%1 \u2013 %2").arg(GetLangText(u"[EditorTitle]"), TextFromBytes(mapName_)));
  okButton_->setText(GetLangText(u"[butOk]"));
  cancelButton_->setText(GetLangText(u"[butCancel]"));
}

void MapEditorDialog::ShowTgaPreview() {
  imageEdit_->setToolTip(TgaPreviewToolTip(document_.Folders().LevelsDir, imageEdit_->text()));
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
    imageEdit_->setText(*name);
  }
}

void MapEditorDialog::OnBrowseScript() {
  if (const auto name = BrowseInstallFile(scriptDialog_, document_.Folders().ScriptsDir)) {
    const QString script = WithoutExtension(*name);
    const QString current = scriptsEdit_->text();
    scriptsEdit_->setText(current.isEmpty() ? script : current + u',' + script);
  }
}

void MapEditorDialog::OnBrowseMapFile() {
  if (const auto name = BrowseInstallFile(mapFileDialog_, document_.Folders().MapsDir)) {
    mapFileEdit_->setText(WithoutExtension(*name));
  }
}

MapRecord MapEditorDialog::EditedRecord() const {
  MapRecord edited;
  for (Field field : kFields)
    edited[field] = FieldFromDisplay(record_[field], FieldEdit(field)->text());
  return edited;
}

void MapEditorDialog::OnOk() {
  // A failure leaves the dialog open, so the user can mend the fields or cancel.
  RunCommand(this, [this] {
    edit_ = document_.StoreRecord(mapName_, EditedRecord());
    accept();
  });
}

}  // namespace rostrel
