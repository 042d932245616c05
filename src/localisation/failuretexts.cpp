#include "localisation/failuretexts.h"

#include <QDir>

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
      return QDir::toNativeSeparators(path.path);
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

// Fills %1 to %9 in one pass, so that a value holding "%1" (a map name, a path) stays as it
// is; a placeholder without a value is left standing.
QString Filled(const QString& text, const FailureValues& values) {
  QString filled;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool placeholder =
        text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9';
    const std::size_t n = placeholder ? std::size_t(text[i + 1].unicode() - u'1') : 0;
    if (placeholder && n < values.size()) {
      filled += ValueText(values[n]);
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

}  // namespace

QString FailureText(const Error& failure) {
  return FailureText(failure.Kind(), failure.Values());
}

QString FailureText(Failure kind, const FailureValues& values) {
  // Each kind's text has the key "[Failure KIND]".
  return Filled(GetLangText(KeyOf("Failure", FailureName(kind))), values);
}

QString FileKindText(FileKind kind) {
  return GetLangText(KeyOf("Failure file", FileKindName(kind)));
}

QString PartProblemText(PartProblem problem) {
  return GetLangText(KeyOf("Failure part", PartProblemName(problem)));
}

}  // namespace rostrel
