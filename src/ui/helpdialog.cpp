// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/helpdialog.h"

#include <optional>

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/install/files.h"
#include "document/text/textbytes.h"
#include "localisation/programfiles.h"
#include "localisation/texttable.h"
#include "ui/windowplacement.h"

namespace rostrel {

namespace {

// The text of a help file whose lines may end in CR LF, LF or CR.
std::optional<QString> ReadHelpFile(const QString& path) {
  QByteArray bytes;
  try {
    bytes = ReadWholeFile(path, FileKind::Help);
  } catch (const Error&) {
    return std::nullopt;  // the window says so in a line of its own
  }
  QString text = TextFromBytes(std::string_view(bytes.constData(), bytes.size()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

}  // namespace

QString MissingHelpLine(const QString& fileName) {
  // Spelt as it always was, "occured" and no blank after "!": users and tests know it so.
  return QStringLiteral("Some error occured loading help!May be file \"%1\" not found")
      .arg(fileName);
}

HelpDialog::HelpDialog(QWidget* parent, const QString& executableFolder)
    : QDialog(parent), executableFolder_(executableFolder) {
  setObjectName(QStringLiteral("frmHelp"));
  // Created first, so the window opens with the button focused; it is the default button, so
  // Enter closes the window wherever the focus is but in the text.
  okButton_ = new QPushButton(this);
  okButton_->setObjectName(QStringLiteral("butOk"));
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &HelpDialog::accept);
  helpText_ = new QPlainTextEdit(this);
  helpText_->setObjectName(QStringLiteral("txtHelp"));
  helpText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  helpText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  helpText_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  helpText_->setTabChangesFocus(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(helpText_, 1);
  layout->addWidget(okButton_);
  setMinimumSize(200, 120);
  PlaceWindow(this, SettingsStore::Value::HelpGeometry, QSize(423, 396));
  okButton_->setFocus();
  LoadHelp();
}

void HelpDialog::done(int result) {
  RememberPlacement(this, SettingsStore::Value::HelpGeometry);
  QDialog::done(result);
}

void HelpDialog::LoadHelp() {
  setWindowTitle(GetLangText(u"[HelpTitle]"));
  const QString fileName = GetLangText(u"[Help txtHelp]");
  const std::optional<QString> text = ReadHelpFile(FindProgramFile(fileName, executableFolder_));
  helpText_->setPlainText(text.value_or(MissingHelpLine(fileName)));
  okButton_->setText(GetLangText(u"[Help butOk]"));
}

}  // namespace rostrel
