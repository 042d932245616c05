// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/standarddialogs.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "localisation/failuretexts.h"
#include "localisation/programidentity.h"
#include "localisation/texttable.h"
#include "ui/dialogscript.h"

namespace rostrel {

namespace {

// With a dialog script running, the script takes the message in place of the box, and nothing is
// shown. Otherwise a modal box with OK as its only button is shown, and the call returns once it
// is closed.
void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                 const QString& text) {
  if (DialogScript* script = DialogScript::Innermost()) {
    script->Show({caption, text, icon});
    return;
  }
  QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

// Fills "%1 by %2" with the application's name and then the organisation's name.
QString ApplicationTitle() {
  return QStringLiteral("%1 by %2").arg(kApplicationName, kOrganisationName);
}

QString QtFileFilter(const QString& tableFilter) {
  const QStringList parts = tableFilter.split(u'|');
  QStringList filters;
  // Steps two parts at a time, from one pair's description to the next. A trailing description
  // with no pattern is still visited.
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    // A description without its pattern stands for itself.
    QString pattern = i + 1 < parts.size() ? parts[i + 1] : parts[i];
    // Qt separates the patterns of one filter by spaces, not semicolons.
    pattern.replace(u';', u' ');
    const QString withPattern = QStringLiteral("(%1)").arg(pattern);
    // A description that is its pattern, or ends with it, says it once; Qt reads a filter
    // without parentheses as the pattern itself.
    const bool saysPattern = parts[i] == pattern || parts[i].endsWith(withPattern);
    // For example, a description "Text (*.txt)" with pattern "*.txt" already ends with "(*.txt)"
    // and is kept unchanged.
    filters << (saysPattern ? parts[i] : QStringLiteral("%1 %2").arg(parts[i], withPattern));
  }
  // Qt separates whole filters by ";;".
  return filters.join(QStringLiteral(";;"));
}

std::optional<QString> ChooseFile(QWidget* parent, const FileRequest& request) {
  // With a dialog script running, the script's answer stands for the dialog.
  if (DialogScript* script = DialogScript::Innermost()) return script->AnswerFile(request);
  QFileDialog dialog(parent, request.title, request.folder, QtFileFilter(request.filter));
  // Qt's own dialog behaves the same on every system; AnyFile takes a typed name as it is.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // A save dialog and an open dialog differ only in their accept mode; both use AnyFile below, so
  // a name not yet on disk can be given.
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The command that saves asks itself before it replaces a file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Preselects the suggested name, when there is one.
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  // Rejecting the dialog, or accepting it with nothing chosen, both give no file. Otherwise the
  // first selected path is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

std::optional<QString> ChooseFolder(QWidget* parent, const FileRequest& request) {
  // The script answers folder requests through the same call as file requests.
  if (DialogScript* script = DialogScript::Innermost()) return script->AnswerFile(request);
  QFileDialog dialog(parent, request.title, request.folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

// Returns no text when the dialog is cancelled. An empty text that was accepted is still returned
// as a value.
std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& text) {
  if (DialogScript* script = DialogScript::Innermost()) {
    // The script is handed the caption, the prompt and the starting text.
    return script->AnswerText({caption, prompt, text});
  }
  QInputDialog dialog(parent);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(caption);
  // The label is the edit's buddy, so a lone "&" would turn into a shortcut underline.
  dialog.setLabelText(QString(prompt).replace(u'&', QStringLiteral("&&")));
  // Limits typed text to 255 characters. This relies on the first QLineEdit child found being the
  // dialog's edit field.
  dialog.findChild<QLineEdit*>()->setMaxLength(255);
  dialog.setTextValue(text);
  // A long prompt wraps instead of stretching the box beyond the screen.
  dialog.findChild<QLabel*>()->setWordWrap(true);
  // Any close other than OK counts as cancelling.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

void ShowFailure(QWidget* parent, const QString& message) {
  // FailureText makes sure the shown message ends with a full stop.
  ShowMessage(parent, QMessageBox::Critical, ApplicationTitle(), FailureText(message));
}

void ShowNotice(QWidget* parent, const QString& text) {
  ShowMessage(parent, QMessageBox::Information, ApplicationTitle(), text);
}

void ShowInvalidFolder(QWidget* parent, const QString& text) {
  // Shown with no icon, unlike failures and notices.
  ShowMessage(parent, QMessageBox::NoIcon, ApplicationTitle(), text);
}

namespace {

// The question about unsaved changes, asked once: Review only when review is offered.
SaveChoice AskSaveChangesOnce(QWidget* parent, bool offerReview) {
  // Both the script path and the box path read the same table texts.
  const QString caption = GetLangText(u"[SaveChanges title]");
  const QString text = GetLangText(u"[SaveChanges text]");
  if (DialogScript* script = DialogScript::Innermost()) {
    const SaveChoice choice = script->AnswerSaveQuestion({caption, text, QMessageBox::Question});
    // A script answer of Review is turned into Cancel when no review is offered, so callers never
    // get Review back for a question that had no such button.
    return choice == SaveChoice::Review && !offerReview ? SaveChoice::Cancel : choice;
  }
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(GetLangText(u"[butSave]"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(GetLangText(u"[butDiscard]"), QMessageBox::DestructiveRole);
  QPushButton* review =
      offerReview ? box.addButton(GetLangText(u"[butReview]"), QMessageBox::ActionRole) : nullptr;
  QPushButton* cancel = box.addButton(GetLangText(u"[butCancel]"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  // Closing the box by Escape or its close button takes the cancel button, and so ends in Cancel
  // below.
  box.exec();
  if (box.clickedButton() == save) return SaveChoice::Save;
  if (box.clickedButton() == discard) return SaveChoice::Discard;
  // review is null when not offered. Checking it first keeps a null clicked button from matching
  // it.
  if (review && box.clickedButton() == review) return SaveChoice::Review;
  return SaveChoice::Cancel;
}

}  // namespace

// Offers Review only when review holds a callable. Each Review runs review and then asks again.
// The loop returns only Save, Discard or Cancel.
SaveChoice AskSaveChanges(QWidget* parent, const std::function<void(QWidget*)>& review) {
  for (;;) {
    const SaveChoice choice = AskSaveChangesOnce(parent, bool(review));
    if (choice != SaveChoice::Review) return choice;
    review(parent);
  }
}

namespace {

// A question whose answers are the buttons given; the first is the default and the one Escape
// takes. Returns the index of the button clicked.
std::size_t AskWithButtons(QWidget* parent, const QString& caption, const QString& text,
                           const std::vector<QString>& buttons) {
  // Every button has the same action role, so order alone decides the index. buttons must not be
  // empty, since front() is read.
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  std::vector<QPushButton*> pushed;
  for (const QString& label : buttons)
    pushed.push_back(box.addButton(label, QMessageBox::ActionRole));
  box.setDefaultButton(pushed.front());
  box.setEscapeButton(pushed.front());
  box.exec();
  const auto clicked = std::find(pushed.begin(), pushed.end(), box.clickedButton());
  // A close without any listed button, such as a null clickedButton, counts as index 0, the
  // default.
  return clicked == pushed.end() ? 0 : std::size_t(clicked - pushed.begin());
}

}  // namespace

// Only Save or Cancel can come back: a script's Discard or Review also becomes Cancel.
SaveChoice AskSaveFirst(QWidget* parent, QStringView textKey) {
  const QString caption = GetLangText(u"[SaveChanges title]");
  const QString text = GetLangText(textKey);
  if (DialogScript* script = DialogScript::Innermost()) {
    const SaveChoice choice = script->AnswerSaveQuestion({caption, text, QMessageBox::Question});
    return choice == SaveChoice::Save ? choice : SaveChoice::Cancel;
  }
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(GetLangText(u"[butSave]"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(GetLangText(u"[butCancel]"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  // Any close other than Save, including Escape, gives Cancel.
  return box.clickedButton() == save ? SaveChoice::Save : SaveChoice::Cancel;
}

// Returns true only when the goOn button was clicked. Cancel is both default and escape, so Enter
// does not go on.
bool AskToGoOn(QWidget* parent, const QString& caption, const QString& text, const QString& goOn) {
  if (DialogScript* script = DialogScript::Innermost())
    return script->AnswerGoOnQuestion({caption, text, QMessageBox::Question});
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(goOn, QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(GetLangText(u"[butCancel]"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == yes;
}

// kChoices follows the buttons' order: index 0 is Cancel, 1 is Reload, 2 is Overwrite.
ChangedFileChoice AskChangedFileAtSave(QWidget* parent) {
  const QString caption = GetLangText(u"[ChangedFile title]");
  const QString text = GetLangText(u"[ChangedFile save]");
  if (DialogScript* script = DialogScript::Innermost())
    return script->AnswerChangedFileQuestion({caption, text, QMessageBox::Question});
  constexpr ChangedFileChoice kChoices[] = {ChangedFileChoice::Cancel, ChangedFileChoice::Reload,
                                            ChangedFileChoice::Overwrite};
  // Cancel is the default: nothing is lost by a stray Enter.
  return kChoices[AskWithButtons(
      parent, caption, text,
      {GetLangText(u"[butCancel]"), GetLangText(u"[butReload]"), GetLangText(u"[butOverwrite]")})];
}

// Returns true only when the copy button was chosen. A script's go-on answer stands for that
// button.
bool OfferCopyAfterFailedSave(QWidget* parent, const QString& message) {
  const QString text = FailureText(message);
  if (DialogScript* script = DialogScript::Innermost())
    return script->AnswerGoOnQuestion({ApplicationTitle(), text, QMessageBox::Critical});
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::NoButton, parent);
  QPushButton* copy = box.addButton(GetLangText(u"[butSaveCopy]"), QMessageBox::ActionRole);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  return box.clickedButton() == copy;
}

// The path is shown with the platform's separators.
bool AskReplaceReadOnly(QWidget* parent, const QString& path) {
  return AskToGoOn(parent, GetLangText(u"[ReadOnlyFile title]"),
                   GetLangText(u"[ReadOnlyFile text]").arg(QDir::toNativeSeparators(path)),
                   GetLangText(u"[butReplace]"));
}

// Only Reload, at index 1, counts as yes. With a script, Overwrite and Cancel both give false.
bool AskReloadChangedFile(QWidget* parent) {
  const QString caption = GetLangText(u"[ChangedFile title]");
  const QString text = GetLangText(u"[ChangedFile reload]");
  if (DialogScript* script = DialogScript::Innermost())
    return script->AnswerChangedFileQuestion({caption, text, QMessageBox::Question}) ==
           ChangedFileChoice::Reload;
  return AskWithButtons(parent, caption, text,
                        {GetLangText(u"[butCancel]"), GetLangText(u"[butReload]")}) == 1;
}

void TellChangedFileWithChanges(QWidget* parent) {
  const QString caption = GetLangText(u"[ChangedFile title]");
  const QString text = GetLangText(u"[ChangedFile unsaved]");
  // Show returns void, so returning its call ends the function there.
  if (DialogScript* script = DialogScript::Innermost())
    return script->Show({caption, text, QMessageBox::Information});
  QMessageBox::information(parent, caption, text);
}

// Adds a full stop when missing. "Disk full" becomes "Disk full.", while text already ending in
// "." is unchanged, so applying it twice is harmless. An empty message becomes ".".
QString FailureText(const QString& message) {
  return message.endsWith(u'.') ? message : message + u'.';
}

// Returns true when command ends normally. Other exception types than the three caught here pass
// on to the caller.
bool RunCommand(QWidget* parent, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::bad_alloc&) {
    // bad_alloc is caught first: handlers are tried in order, and the std::exception handler below
    // would otherwise take it.
    ShowFailure(parent, FailureText(Error(Failure::NoMemoryForCommand)));
    return false;
  } catch (const Error& failure) {
    ShowFailure(parent, FailureText(failure));
    return false;
  } catch (const std::exception& failure) {
    // The standard library's message is read as UTF-8 and shown without FailureText, so no full
    // stop is added.
    ShowFailure(parent, QString::fromUtf8(failure.what()));
    return false;
  }
}

}  // namespace rostrel
