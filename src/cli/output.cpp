// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QByteArray>
#include <QCoreApplication>

namespace rostrel::cli {
namespace {

// The count fwrite returns is not checked here. A failed or short write leaves the stream's error
// flag set, and OutputFailure reads that flag later.
void Write(std::FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

// The text is always encoded as UTF-8, whatever the system's locale.
void WriteText(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  Write(stream, std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace

void PrintBytes(std::string_view bytes) {
  Write(stdout, bytes);
}

void PrintLine(std::string_view bytes) {
  Write(stdout, bytes);
  Write(stdout, "\n");
}

void PrintText(const QString& text) {
  WriteText(stdout, text);
}

void PrintFailure(const QString& message) {
  WriteText(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + message +
                        QStringLiteral("\n"));
}

void PrintErrorText(const QString& text) {
  WriteText(stderr, text);
}

QString OutputFailure() {
  // errno is cleared first so that a nonzero value after the flush comes from this flush and not
  // from some earlier call.
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return {};
  // A write that failed earlier left its error on the stream but its reason nowhere.
  const QString why = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                 : QStringLiteral("an earlier write to it failed");
  // The error flag is reset so the same failure is reported only once; the next call looks only at
  // writes made after this one.
  std::clearerr(stdout);
  return why;
}

}  // namespace rostrel::cli
