// SPDX-License-Identifier: GPL-3.0-or-later
#include <variant>

#include <QCoreApplication>

#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "localisation/programidentity.h"

namespace {

int PrintReply(const rostrel::cli::Reply& reply) {
  if (reply.status == rostrel::cli::kSuccess) {
    rostrel::cli::PrintText(reply.text);
  } else {
    rostrel::cli::PrintErrorText(reply.text);
  }
  return reply.status;
}

// What was printed counts only once it is written.
int Finished(int status) {
  return rostrel::cli::FinishOutput() ? status : rostrel::cli::kRefused;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("rostrel-cli"));
  QCoreApplication::setApplicationVersion(rostrel::kVersion);
  const auto parsed = rostrel::cli::ParseCommandLine(rostrel::cli::ProgramArguments(argc, argv));
  if (const auto* reply = std::get_if<rostrel::cli::Reply>(&parsed))
    return Finished(PrintReply(*reply));
  return Finished(rostrel::cli::RunRequest(std::get<rostrel::cli::Request>(parsed)));
}
