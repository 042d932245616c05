#include "ui/mapeditordialog.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "document/gamedocument.h"
#include "document/paths.h"
#include "document/textbytes.h"
#include "localisation/texttable.h"
#include "ui/maplistitems.h"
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

TfrmMapEditor::TfrmMapEditor(QListWidget* owner, GameDocument& document)
    : FixedDialog(owner->window(), QSize(515, 520), true),
      document_(document),
      OpenDialog1{u"[OpenDialog Tga title]", u"[OpenDialog Tga filter]", {}},
      OpenDialog2{u"[OpenDialog Scripts title]", u"[OpenDialog Scripts filter]", {}},
      OpenDialog3{u"[OpenDialog Map title]", u"[OpenDialog Map filter]", {}} {
  setObjectName(QStringLiteral("frmMapEditor"));
  const QListWidgetItem* selected = SelectedMapItem(owner);
  currentMapName_ = selected ? MapNameOf(selected) : std::string();
  record_ = document_.ReadRecord(currentMapName_);
  CreateControls();
  for (std::size_t k = 0; k < kFieldCount; ++k) edits_[k]->setText(FieldForDisplay(record_[k]));
}

void TfrmMapEditor::CreateControls() {
  const auto addBrowseButton = [this](int y, const char* name, void (TfrmMapEditor::*handler)()) {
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
    if (k == kTgaRow) addBrowseButton(top + 16, "butTga", &TfrmMapEditor::butTgaClick);
    if (k == kScriptsRow) addBrowseButton(top + 16, "butScripts", &TfrmMapEditor::butScriptsClick);
    if (k == kFileNameRow) {
      addBrowseButton(top + 16, "butFileName", &TfrmMapEditor::butFileNameClick);
    }
  }
  txtTga = edits_[kTgaRow];
  txtScripts = edits_[kScriptsRow];
  txtFileName = edits_[kFileNameRow];
  // The image and the map file change only through their browse buttons.
  txtTga->setReadOnly(true);
  txtFileName->setReadOnly(true);
  // The picture is read only when the tooltip is asked for, not on every change of the name.
  txtTga->installEventFilter(this);

  butOk = PlaceButton(this, QStringLiteral("butOk"), QRect(8, 496, 241, 21));
  butCancel = PlaceButton(this, QStringLiteral("butCancel"), QRect(264, 496, 241, 21));
  connect(butOk, &QPushButton::clicked, this, &TfrmMapEditor::butOkClick);
  connect(butCancel, &QPushButton::clicked, this, &TfrmMapEditor::butCancelClick);
}

bool TfrmMapEditor::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return FixedDialog::event(event);
}

bool TfrmMapEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtTga && event->type() == QEvent::ToolTip) ShowTgaPreview();
  return FixedDialog::eventFilter(watched, event);
}

void TfrmMapEditor::showEvent(QShowEvent* event) {
  // Activation may come late or not at all on some platforms; the texts must not wait for it.
  FormActivate();
  FixedDialog::showEvent(event);
}

void TfrmMapEditor::FormActivate() {
  for (std::size_t k = 0; k < kFieldCount; ++k) labels_[k]->setText(GetLangText(kRows[k].key));
  setWindowTitle(GetLangText(u"[EditorTitle]"));
  butOk->setText(GetLangText(u"[butOk]"));
  butCancel->setText(GetLangText(u"[butCancel]"));
}

void TfrmMapEditor::ShowTgaPreview() {
  txtTga->setToolTip(TgaPreviewToolTip(document_.Folders().LevelsDir, txtTga->text()));
}

std::optional<QString> TfrmMapEditor::BrowseInstallFile(OpenDialog& dialog, const QString& folder) {
  const FileRequest request{GetLangText(dialog.titleKey), GetLangText(dialog.filterKey), folder,
                            dialog.fileName};
  const std::optional<QString> path = ChooseFile(this, request);
  if (!path) return std::nullopt;
  dialog.fileName = FileNameOf(*path);
  const QString lowered = AsciiLower(*path);
  if (!IsInsideFolder(lowered, folder)) return std::nullopt;
  return FileNameOf(lowered);
}

void TfrmMapEditor::butTgaClick() {
  if (const auto name = BrowseInstallFile(OpenDialog1, document_.Folders().LevelsDir)) {
    txtTga->setText(*name);
  }
}

void TfrmMapEditor::butScriptsClick() {
  if (const auto name = BrowseInstallFile(OpenDialog2, document_.Folders().ScriptsDir)) {
    const QString script = WithoutExtension(*name);
    const QString current = txtScripts->text();
    txtScripts->setText(current.isEmpty() ? script : current + u',' + script);
  }
}

void TfrmMapEditor::butFileNameClick() {
  if (const auto name = BrowseInstallFile(OpenDialog3, document_.Folders().MapsDir)) {
    txtFileName->setText(WithoutExtension(*name));
  }
}

MapRecord TfrmMapEditor::EditedRecord() const {
  MapRecord edited;
  for (std::size_t k = 0; k < kFieldCount; ++k) {
    edited[k] = FieldFromDisplay(record_[k], edits_[k]->text());
  }
  return edited;
}

void TfrmMapEditor::butOkClick() {
  // A failure leaves the dialog open, so the user can mend the fields or cancel.
  RunCommand(this, [this] {
    document_.StoreRecord(currentMapName_, EditedRecord());
    accept();
  });
}

void TfrmMapEditor::butCancelClick() {
  reject();
}

}  // namespace rostrel
