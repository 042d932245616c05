// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogscript.h"

#include <algorithm>
#include <utility>

namespace rostrel {

namespace {

// The scripts that exist, innermost last.
std::vector<DialogScript*>& Scripts() {
  // A function-local static, so the list exists as soon as the first script is built, whatever
  // order objects are built in.
  static std::vector<DialogScript*> scripts;
  return scripts;
}

// The front answer of a queue, or Cancel when it is empty.
template <typename T>
T TakeFront(std::deque<T>& queue, const T& cancel) {
  // A question with no queued answer gets the cancel value, so a test that queues nothing sees
  // every dialog cancelled.
  if (queue.empty()) return cancel;
  // Copied out before pop_front, which destroys the front element.
  const T answer = queue.front();
  queue.pop_front();
  return answer;
}

}  // namespace

DialogScript::DialogScript() {
  Scripts().push_back(this);
}

DialogScript::~DialogScript() {
  std::vector<DialogScript*>& scripts = Scripts();
  // Removes this script wherever it stands in the list, so a script that ends out of nesting order
  // leaves the others in place.
  scripts.erase(std::remove(scripts.begin(), scripts.end(), this), scripts.end());
}

DialogScript* DialogScript::Innermost() {
  return Scripts().empty() ? nullptr : Scripts().back();
}

void DialogScript::NextFile(std::optional<QString> path) {
  files_.push_back(std::move(path));
}

void DialogScript::NextText(std::optional<QString> text) {
  texts_.push_back(std::move(text));
}

void DialogScript::NextSaveChoice(SaveChoice choice) {
  saveChoices_.push_back(choice);
}

void DialogScript::NextChangedFileChoice(ChangedFileChoice choice) {
  changedFileChoices_.push_back(choice);
}

std::optional<QString> DialogScript::AnswerFile(const FileRequest& request) {
  // The request is recorded even when no answer is queued, so a test can see every dialog that was
  // asked for.
  fileRequests_.push_back(request);
  return TakeFront(files_, std::optional<QString>());
}

std::optional<QString> DialogScript::AnswerText(const InputRequest& input) {
  inputRequests_.push_back(input);
  return TakeFront(texts_, std::optional<QString>());
}

SaveChoice DialogScript::AnswerSaveQuestion(const DialogMessage& question) {
  // Questions share the list of plain messages, which keeps their order relative to each other.
  messages_.push_back(question);
  return TakeFront(saveChoices_, SaveChoice::Cancel);
}

ChangedFileChoice DialogScript::AnswerChangedFileQuestion(const DialogMessage& question) {
  messages_.push_back(question);
  return TakeFront(changedFileChoices_, ChangedFileChoice::Cancel);
}

void DialogScript::Show(const DialogMessage& message) {
  messages_.push_back(message);
}

}  // namespace rostrel
