// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commandsupport.h"

#include <QJsonDocument>

#include "cli/escapes.h"
#include "cli/output.h"
#include "document/install/folderset.h"
#include "document/packs/packjournal.h"
#include "document/text/textbytes.h"

namespace rostrel::cli {

// Throws NotInInstall when no document opens, so callers never receive a null pointer.
std::unique_ptr<GameDocument> OpenInstall(const Request& request,
                                          std::optional<std::chrono::milliseconds> lockWait) {
  // A dry run leaves a stopped pack step as it is (AtStoppedStep::Leave), so it changes no file.
  // Any other request settles the step on open.
  OpenedInstall opened = OpenGameFolder(
      request.executable, lockWait, request.dryRun ? AtStoppedStep::Leave : AtStoppedStep::Settle);
  if (!opened.document) {
    throw Error(Failure::NotInInstall,
                {PathValue(request.executable), PathValue(opened.missingPart),
                 InstallPartProblem(opened.missingPart)});
  }
  // A pending pack step is only reported, naming the pack journal's path; the command still goes
  // on.
  if (opened.packStepLeft)
    PrintFailure(FailureText(
        Error(Failure::PackStepPending, {PathValue(PackJournalPath(opened.document->Folders()))}),
        kEscapedValues));
  opened.document->SetAtReadOnly(request.replaceReadOnly ? AtReadOnly::Replace
                                                         : AtReadOnly::Refuse);
  // std::move is required here: a member of a local struct is not moved implicitly on return, and
  // a unique_ptr cannot be copied.
  return std::move(opened.document);
}

void RequireListedMap(const GameDocument& document, std::string_view name) {
  if (!document.Lists(name)) throw Error(Failure::MapNotListed, {QuotedBytesValue(name)});
}

GameDocument::AndSave SaveOf(const Request& request) {
  return request.dryRun ? GameDocument::AndSave::DryRun : GameDocument::AndSave::Yes;
}

// Used as OpenInstall(request, LockWaitOf(request)): a real run waits up to request.lockWait for
// the lock, while a dry run passes no wait and reads without the lock.
std::optional<std::chrono::milliseconds> LockWaitOf(const Request& request) {
  return request.dryRun ? std::nullopt : std::optional(request.lockWait);
}

void RequireOutputWritten() {
  if (QString why = OutputFailure(); !why.isEmpty()) throw OutputLost{why};
}

void PrintJson(const QJsonObject& object) {
  PrintText(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
}

QJsonObject WithDiff(QJsonObject account, const std::string& diff) {
  account.insert("diff", TextFromBytes(diff));
  return account;
}

std::string Bytes(const QString& text) {
  return text.toUtf8().toStdString();
}

void PrintWords(std::initializer_list<std::string> words) {
  std::string line;
  for (const std::string& word : words) {
    // A tab goes only between words, so two words print as the first, a tab and the second, each
    // escaped.
    if (!line.empty()) line += '\t';
    AppendEscaped(line, word);
  }
  PrintLine(line);
}

}  // namespace rostrel::cli
