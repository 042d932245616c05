// SPDX-License-Identifier: GPL-3.0-or-later
#include "localisation/failuretexts.h"

#include <QDir>

#include "document/install/paths.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"

namespace rostrel {

namespace {

// Builds a table key from a group and a name: KeyOf("Failure part", "missing") gives "[Failure
// part missing]", a row of the text table. The name's bytes become text through TextFromBytes.
QString KeyOf(const char* group, std::string_view name) {
  return QStringLiteral("[%1 %2]").arg(QLatin1String(group), TextFromBytes(name));
}

// The program's own words (a kind of file, an install part's problem) stand as they are; what
// comes from the map list or from outside takes the form.
QString ValueText(const FailureValue& value, const ValueForm& form) {
  // Has one overload for each kind of value std::visit hands on. Only texts, paths, quoted bytes
  // and a lock holder's application name pass through the form; numbers, file kinds and part
  // problems are worded by the program itself.
  struct Wording {
    const ValueForm& form;
    QString operator()(const QString& text) const { return form.text(text); }
    QString operator()(qint64 number) const { return QString::number(number); }
    QString operator()(const FailurePath& path) const {
      // The path is made shown by ShownPath and given the platform's separators before the form
      // turns it into text.
      return form.text(QDir::toNativeSeparators(ShownPath(path.path)));
    }
    QString operator()(const QuotedBytes& quoted) const {
      return u'"' + form.bytes(quoted.bytes) + u'"';
    }
    QString operator()(const LockHolder& holder) const {
      // A lock holder with no application name is shown as the table's "[Failure anotherProgram]"
      // text.
      return holder.application.isEmpty() ? GetLangText(u"[Failure anotherProgram]")
                                          : form.text(holder.application);
    }
    QString operator()(FileKind kind) const { return FileKindText(kind); }
    QString operator()(PartProblem problem) const { return PartProblemText(problem); }
  };
  return std::visit(Wording{form}, value);
}

// Keeps the values' order, so the first value fills %1 of the kind's text and the second fills %2.
QStringList ValueTexts(const FailureValues& values, const ValueForm& form) {
  QStringList texts;
  for (const FailureValue& value : values) texts << ValueText(value, form);
  return texts;
}

}  // namespace

QString FailureText(const Error& failure, const ValueForm& form) {
  return FailureText(failure.Kind(), failure.Values(), form);
}

QString FailureText(Failure kind, const FailureValues& values, const ValueForm& form) {
  // Each kind's text has the key "[Failure KIND]".
  return FilledText(GetLangText(KeyOf("Failure", FailureName(kind))), ValueTexts(values, form));
}

QString FileKindText(FileKind kind) {
  return GetLangText(KeyOf("Failure file", FileKindName(kind)));
}

QString PartProblemText(PartProblem problem) {
  return GetLangText(KeyOf("Failure part", PartProblemName(problem)));
}

}  // namespace rostrel
