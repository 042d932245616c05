// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/standarddialogs.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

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

QString ApplicationTitle() {
  return QStringLiteral("%1 by %2").arg(kApplicationName, kOrganisationName);
}

QString QtFileFilter(const QString& tableFilter) {
  const QStringList parts = tableFilter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    // A description without its pattern stands for itself.
    QString pattern = i + 1 < parts.size() ? parts[i + 1] : parts[i];
    pattern.replace(u';', u' ');
    const QString withPattern = QStringLiteral("(%1)").arg(pattern);
    // A description that is its pattern, or ends with it, says it once; Qt reads a filter
    // without parentheses as the pattern itself.
    const bool saysPattern = parts[i] == pattern || parts[i].endsWith(withPattern);
    filters << (saysPattern ? parts[i] : QStringLiteral("%1 %2").arg(parts[i], withPattern));
  }
  return filters.join(QStringLiteral(";;"));
}

std::optional<QString> ChooseFile(QWidget* parent, const FileRequest& request) {
  if (DialogScript* script = DialogScript::Innermost()) return script->AnswerFile(request);
  QFileDialog dialog(parent, request.title, request.folder, QtFileFilter(request.filter));
  // Qt's own dialog behaves the same on every system; AnyFile takes a typed name as it is.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& text) {
  if (DialogScript* script = DialogScript::Innermost()) {
    return script->AnswerText({caption, prompt, text});
  }
  QInputDialog dialog(parent);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(caption);
  // The label is the edit's buddy, so a lone "&" would turn into a shortcut underline.
  dialog.setLabelText(QString(prompt).replace(u'&', QStringLiteral("&&")));
  dialog.findChild<QLineEdit*>()->setMaxLength(255);
  dialog.setTextValue(text);
  // A long prompt wraps instead of stretching the box beyond the screen.
  dialog.findChild<QLabel*>()->setWordWrap(true);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

void ShowFailure(QWidget* parent, const QString& message) {
  ShowMessage(parent, QMessageBox::Critical, ApplicationTitle(), FailureText(message));
}

void ShowNotice(QWidget* parent, const QString& text) {
  ShowMessage(parent, QMessageBox::Information, ApplicationTitle(), text);
}

void ShowInvalidFolder(QWidget* parent, const QString& text) {
  ShowMessage(parent, QMessageBox::NoIcon, ApplicationTitle(), text);
}

SaveChoice AskSaveChanges(QWidget* parent) {
  const QString caption = GetLangText(u"[SaveChanges title]");
  const QString text = GetLangText(u"[SaveChanges text]");
  if (DialogScript* script = DialogScript::Innermost()) {
    return script->AnswerSaveQuestion({caption, text, QMessageBox::Question});
  }
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(GetLangText(u"[butSave]"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(GetLangText(u"[butDiscard]"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(GetLangText(u"[butCancel]"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveChoice::Save;
  if (box.clickedButton() == discard) return SaveChoice::Discard;
  return SaveChoice::Cancel;
}

namespace {

// A question whose answers are the buttons given; the first is the default and the one Escape
// takes. Returns the index of the button clicked.
std::size_t AskWithButtons(QWidget* parent, const QString& caption, const QString& text,
                           const std::vector<QString>& buttons) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  std::vector<QPushButton*> pushed;
  for (const QString& label : buttons)
    pushed.push_back(box.addButton(label, QMessageBox::ActionRole));
  box.setDefaultButton(pushed.front());
  box.setEscapeButton(pushed.front());
  box.exec();
  const auto clicked = std::find(pushed.begin(), pushed.end(), box.clickedButton());
  return clicked == pushed.end() ? 0 : std::size_t(clicked - pushed.begin());
}

}  // namespace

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
  if (DialogScript* script = DialogScript::Innermost())
    return script->Show({caption, text, QMessageBox::Information});
  QMessageBox::information(parent, caption, text);
}

QString FailureText(const QString& message) {
  return message.endsWith(u'.') ? message : message + u'.';
}

bool RunCommand(QWidget* parent, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::bad_alloc&) {
    ShowFailure(parent, FailureText(Error(Failure::NoMemoryForCommand)));
    return false;
  } catch (const Error& failure) {
    ShowFailure(parent, FailureText(failure));
    return false;
  } catch (const std::exception& failure) {
    ShowFailure(parent, QString::fromUtf8(failure.what()));
    return false;
  }
}

}  // namespace rostrel
