// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/reviewchangesdialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSyntaxHighlighter>
#include <QTextDocument>
#include <QVBoxLayout>

#include "document/install/paths.h"
#include "document/text/textbytes.h"
#include "localisation/settingsstore.h"
#include "localisation/texttable.h"
#include "ui/fixeddialog.h"
#include "ui/windowplacement.h"

namespace rostrel {

namespace {

// The size the dialog first opens at, in the screen's logical pixels: room for a line of the map
// list, and within a 1000-pixel screen at a scale factor of 2.
constexpr QSize kDefaultSize(760, 440);

// Marks the lines of a unified diff by what they are: the files' names, where a hunk starts,
// lines that go, lines that come, and the note of a last line without a break. The colours are
// fixed, light backgrounds under dark text, so that they read alike in every style.
class DiffHighlighter : public QSyntaxHighlighter {
 public:
  explicit DiffHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    header_.setFontWeight(QFont::Bold);
    hunk_.setForeground(QColor(0x1f, 0x4e, 0x8c));
    removed_.setBackground(QColor(0xff, 0xe0, 0xe0));
    removed_.setForeground(QColor(0x7a, 0x0e, 0x0e));
    added_.setBackground(QColor(0xdc, 0xf5, 0xdc));
    added_.setForeground(QColor(0x0e, 0x5a, 0x1e));
    note_.setForeground(QColor(0x60, 0x60, 0x60));
    note_.setFontItalic(true);
  }

 protected:
  void highlightBlock(const QString& line) override {
    if (const QTextCharFormat* format = FormatOf(line)) setFormat(0, int(line.size()), *format);
  }

 private:
  // The diff is of one file, whose two names come first; after them, a line's first character
  // tells its kind.
  const QTextCharFormat* FormatOf(const QString& line) const {
    if (currentBlock().blockNumber() < 2) return &header_;
    if (line.startsWith(QLatin1String("@@"))) return &hunk_;
    if (line.startsWith(u'-')) return &removed_;
    if (line.startsWith(u'+')) return &added_;
    if (line.startsWith(u'\\')) return &note_;
    return nullptr;
  }

  QTextCharFormat header_;
  QTextCharFormat hunk_;
  QTextCharFormat removed_;
  QTextCharFormat added_;
  QTextCharFormat note_;
};

// The most lines of a diff shown: far more than a person reads through, and few enough that the
// review opens at once. A save that changes a whole list of 100,000 maps (its line breaks, say)
// has a diff of millions, which would take the window a minute and gigabytes to lay out.
constexpr qsizetype kMostLinesShown = 20000;

// The first count lines of diff, their breaks included.
std::string_view FirstLines(std::string_view diff, qsizetype count) {
  std::size_t end = 0;
  for (qsizetype line = 0; line < count && end < diff.size(); ++line) {
    const std::size_t lf = diff.find('\n', end);
    end = lf == std::string_view::npos ? diff.size() : lf + 1;
  }
  return diff.substr(0, end);
}

// The diff's lines as shown: each ends at LF, a CR before it is the map list's own line break,
// and a CR anywhere else stands as a sign of its own rather than break the line.
QString ShownLines(QString diff) {
  diff.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  diff.replace(u'\r', QChar(0x240D));
  if (diff.endsWith(u'\n')) diff.chop(1);
  return diff;
}

}  // namespace

ReviewChangesDialog::ReviewChangesDialog(std::string_view diff, const QString& mapListFile,
                                         QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmReviewChanges"));
  setWindowTitle(GetLangText(u"[ReviewTitle]"));
  setSizeGripEnabled(true);
  const QString file = QDir::toNativeSeparators(ShownPath(mapListFile));

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("lblReview"));
  summary_->setWordWrap(true);
  const std::string_view shown = FirstLines(diff, kMostLinesShown);
  QString summary = GetLangText(diff.empty() ? u"[Review nothing]" : u"[Review changes]").arg(file);
  if (shown.size() < diff.size()) {
    const auto lines = std::count(diff.begin(), diff.end(), '\n');
    summary += u' ' + GetLangText(u"[Review cut]").arg(lines).arg(kMostLinesShown);
  }
  summary_->setText(summary);

  diff_ = new QPlainTextEdit(this);
  diff_->setObjectName(QStringLiteral("txtDiff"));
  diff_->setReadOnly(true);
  diff_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The system's fixed font, and one of fixed pitch where the platform names none.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  diff_->setFont(font);
  diff_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  new DiffHighlighter(diff_->document());
  diff_->setPlainText(ShownLines(TextFromBytes(shown)));
  diff_->setVisible(!diff.empty());

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close =
      buttons->addButton(GetLangText(u"[Review butClose]"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("butClose"));
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(diff_, 1);
  layout->addWidget(buttons);
  if (diff.empty()) {
    resize(kDefaultSize.width(), sizeHint().height());
    CenterOnScreen(this);
  } else {
    PlaceWindow(this, SettingsStore::Value::ReviewChangesGeometry, kDefaultSize);
  }
}

QString ReviewChangesDialog::ShownDiff() const {
  return diff_->toPlainText();
}

void ReviewChangesDialog::done(int result) {
  // Only the place a diff was read in is kept: the short note of nothing to save has its own.
  if (diff_->isVisibleTo(this))
    RememberPlacement(this, SettingsStore::Value::ReviewChangesGeometry);
  QDialog::done(result);
}

}  // namespace rostrel
