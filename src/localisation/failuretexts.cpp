#include "localisation/failuretexts.h"

#include <QDir>

#include "document/install/paths.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"

namespace rostrel {

namespace {

QString KeyOf(const char* group, std::string_view name) {
  return QStringLiteral("[%1 %2]").arg(QLatin1String(group), TextFromBytes(name));
}

QString ValueText(const FailureValue& value) {
  struct Wording {
    QString operator()(const QString& text) const { return text; }
    QString operator()(qint64 number) const { return QString::number(number); }
    QString operator()(const FailurePath& path) const {
      return QDir::toNativeSeparators(ShownPath(path.path));
    }
    QString operator()(const QuotedBytes& quoted) const { return QuotedText(quoted.bytes); }
    QString operator()(const LockHolder& holder) const {
      return holder.application.isEmpty() ? GetLangText(u"[Failure anotherProgram]")
                                          : holder.application;
    }
    QString operator()(FileKind kind) const { return FileKindText(kind); }
    QString operator()(PartProblem problem) const { return PartProblemText(problem); }
  };
  return std::visit(Wording{}, value);
}

QStringList ValueTexts(const FailureValues& values) {
  QStringList texts;
  for (const FailureValue& value : values) texts << ValueText(value);
  return texts;
}

}  // namespace

QString FailureText(const Error& failure) {
  return FailureText(failure.Kind(), failure.Values());
}

QString FailureText(Failure kind, const FailureValues& values) {
  // Each kind's text has the key "[Failure KIND]".
  return FilledText(GetLangText(KeyOf("Failure", FailureName(kind))), ValueTexts(values));
}

QString FileKindText(FileKind kind) {
  return GetLangText(KeyOf("Failure file", FileKindName(kind)));
}

QString PartProblemText(PartProblem problem) {
  return GetLangText(KeyOf("Failure part", PartProblemName(problem)));
}

}  // namespace rostrel
