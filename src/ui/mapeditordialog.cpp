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

// The rows of the dialog, in the record's field order.
struct Row {
  const char* label;
  const char16_t* key;
  const char* edit;
};
constexpr std::array<Row, kFieldCount> kRows{{
    {"lblMapName", u"[lblName]", "txtMapName"},
    {"lblBriefing", u"[lblBriefing]", "txtBriefing"},
    {"lblTga", u"[lblTGA]", "txtTga"},
    {"lblScripts", u"[lblScripts]", "txtScripts"},
    {"lblFileName", u"[lblFileName]", "txtFileName"},
    {"lblObjectives", u"[lblObjectives]", "txtObjectives"},
    {"lblNumber", u"[lblNumber]", "txtNumber"},
    {"lblType", u"[lblType]", "txtType"},
    {"lblLock", u"[lblLock]", "txtLock"},
    {"lblThemeType", u"[lblThemeType]", "txtThemeType"},
    {"lblPreviewType", u"[lblPreviewType]", "txtPreviewType"},
    {"lblBonusTime", u"[lblBonusTime]", "txtBonusTime"},
}};
constexpr std::size_t kTgaRow = 2;
constexpr std::size_t kScriptsRow = 3;
constexpr std::size_t kFileNameRow = 4;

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
  for (std::size_t k = 0; k < kFieldCount; ++k) edits_[k]->setText(FieldForDisplay(record_[k]));
}

void MapEditorDialog::CreateControls() {
  const auto addBrowseButton = [this](int y, const char* name, void (MapEditorDialog::*handler)()) {
    QPushButton* button = PlaceButton(this, QString::fromLatin1(name), QRect(485, y, 21, 21));
    button->setText(QStringLiteral("..."));
    connect(button, &QPushButton::clicked, this, handler);
  };
  for (std::size_t k = 0; k < kFieldCount; ++k) {
    const int top = 8 + kRowPitch * static_cast<int>(k);
    labels_[k] = new QLabel(this);
    labels_[k]->setObjectName(QString::fromLatin1(kRows[k].label));
    labels_[k]->setGeometry(8, top, kFullWidth, 17);
    edits_[k] = new QLineEdit(this);
    edits_[k]->setObjectName(QString::fromLatin1(kRows[k].edit));
    const bool browsed = k == kTgaRow || k == kScriptsRow || k == kFileNameRow;
    edits_[k]->setGeometry(8, top + 16, browsed ? kBrowsedWidth : kFullWidth, 21);
    if (k == kTgaRow) addBrowseButton(top + 16, "butTga", &MapEditorDialog::OnBrowseImage);
    if (k == kScriptsRow) addBrowseButton(top + 16, "butScripts", &MapEditorDialog::OnBrowseScript);
    if (k == kFileNameRow) {
      addBrowseButton(top + 16, "butFileName", &MapEditorDialog::OnBrowseMapFile);
    }
  }
  imageEdit_ = edits_[kTgaRow];
  scriptsEdit_ = edits_[kScriptsRow];
  mapFileEdit_ = edits_[kFileNameRow];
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
  for (std::size_t k = 0; k < kFieldCount; ++k) labels_[k]->setText(GetLangText(kRows[k].key));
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
  for (std::size_t k = 0; k < kFieldCount; ++k) {
    edited[k] = FieldFromDisplay(record_[k], edits_[k]->text());
  }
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
