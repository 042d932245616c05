#include "ui/helpdialog.h"

#include <optional>

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

#include "document/fileio.h"
#include "document/textbytes.h"
#include "localisation/texttable.h"

namespace rostrel {

namespace {

// The text of a help file whose lines may end in CR LF, LF or CR.
std::optional<QString> ReadHelpFile(const QString& path) {
  QByteArray bytes;
  try {
    bytes = ReadWholeFile(path, QStringLiteral("help file"));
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
  return QStringLiteral("Some error occured loading help!May be file \"%1\" not found")
      .arg(fileName);
}

TfrmHelp::TfrmHelp(QWidget* parent, const QString& helpFolder)
    : FixedDialog(parent, QSize(423, 396), false), helpFolder_(helpFolder) {
  setObjectName(QStringLiteral("frmHelp"));
  // Created first, so the window opens with the button focused and Enter closes it.
  butOk = PlaceButton(this, QStringLiteral("butOk"), QRect(8, 376, 409, 17));
  connect(butOk, &QPushButton::clicked, this, &TfrmHelp::butOkClick);
  txtHelp = new QPlainTextEdit(this);
  txtHelp->setObjectName(QStringLiteral("txtHelp"));
  txtHelp->setGeometry(8, 8, 409, 361);
  txtHelp->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txtHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtHelp->setTabChangesFocus(true);
  butOk->setFocus();
  FormCreate();
}

void TfrmHelp::FormCreate() {
  LoadHelp();
}

void TfrmHelp::LoadHelp() {
  setWindowTitle(GetLangText(u"[HelpTitle]"));
  const QString fileName = GetLangText(u"[Help txtHelp]");
  const std::optional<QString> text = ReadHelpFile(QDir(helpFolder_).filePath(fileName));
  txtHelp->setPlainText(text.value_or(MissingHelpLine(fileName)));
  butOk->setText(GetLangText(u"[Help butOk]"));
}

void TfrmHelp::butOkClick() {
  accept();
}

}  // namespace rostrel
