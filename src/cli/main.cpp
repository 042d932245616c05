// SPDX-License-Identifier: GPL-3.0-or-later
#include <variant>

#include <QCoreApplication>

#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/platform.h"
#include "localisation/programidentity.h"

namespace {

// A reply from parsing goes to standard output when its status is kSuccess and to standard error
// otherwise. The status comes back unchanged, so Finished can still turn it into a refusal if the
// output could not be written.
int PrintReply(const rostrel::cli::Reply& reply) {
  if (reply.status == rostrel::cli::kSuccess) {
    rostrel::cli::PrintText(reply.text);
  } else {
    rostrel::cli::PrintErrorText(reply.text);
  }
  return reply.status;
}

// What was printed counts only once it is written; a command that changed files says so when
// its output is lost, rather than seeming refused.
int Finished(int status, bool changedFiles = false) {
  // Flushes standard output and takes its reason. Empty means everything printed so far got out,
  // and the status passes through as it is.
  const QString why = rostrel::cli::OutputFailure();
  if (why.isEmpty()) return status;
  // Only a successful command that changed files becomes kDoneOutputLost, so the caller can tell
  // that the change happened. Any other status with lost output becomes kRefused, even a success
  // that changed nothing.
  if (changedFiles && status == rostrel::cli::kSuccess) {
    rostrel::cli::PrintFailure(
        QStringLiteral("Cannot write the output: %1; the command was done all the same").arg(why));
    return rostrel::cli::kDoneOutputLost;
  }
  rostrel::cli::PrintFailure(QStringLiteral("Cannot write the output: %1").arg(why));
  return rostrel::cli::kRefused;
}

}  // namespace

int main(int argc, char* argv[]) {
  rostrel::cli::KeepStandardStreamsTaken();
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("rostrel-cli"));
  QCoreApplication::setApplicationVersion(rostrel::kVersion);
  // The parsed value holds either a Reply (help, version or a usage error), where no command runs,
  // or a Request to carry out.
  const auto parsed = rostrel::cli::ParseCommandLine(rostrel::cli::ProgramArguments(argc, argv));
  if (const auto* reply = std::get_if<rostrel::cli::Reply>(&parsed))
    return Finished(PrintReply(*reply));
  const auto& request = std::get<rostrel::cli::Request>(parsed);
  // ChangesFiles(request) tells Finished which of its two refusal paths applies if the output is
  // lost.
  return Finished(rostrel::cli::RunRequest(request), rostrel::cli::ChangesFiles(request));
}
