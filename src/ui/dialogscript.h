// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QString>

#include "ui/dialogrequests.h"

namespace rostrel {

// Test hook: while a script exists, the standard dialogs show nothing. They tell the script
// what they were asked and take its next answer; an answer not queued is Cancel. Scripts nest:
// the innermost one answers, and the one around it takes over again when it ends.
class DialogScript {
 public:
  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // The innermost script, or null when none exists and the real dialogs are shown.
  static DialogScript* Innermost();

  // Queue the answer of the next file dialog, input box or save question; nothing cancels.
  void NextFile(std::optional<QString> path);
  void NextText(std::optional<QString> text);
  void NextSaveChoice(SaveChoice choice);
  void NextChangedFileChoice(ChangedFileChoice choice);

  // What the dialogs were asked, in order; the questions count among the messages.
  const std::vector<FileRequest>& FileRequests() const { return fileRequests_; }
  const std::vector<InputRequest>& InputRequests() const { return inputRequests_; }
  const std::vector<DialogMessage>& Messages() const { return messages_; }

  // Called by the standard dialogs in place of showing one.
  std::optional<QString> AnswerFile(const FileRequest& request);
  std::optional<QString> AnswerText(const InputRequest& input);
  SaveChoice AnswerSaveQuestion(const DialogMessage& question);
  ChangedFileChoice AnswerChangedFileQuestion(const DialogMessage& question);
  void Show(const DialogMessage& message);

 private:
  std::deque<std::optional<QString>> files_;
  std::deque<std::optional<QString>> texts_;
  std::deque<SaveChoice> saveChoices_;
  std::deque<ChangedFileChoice> changedFileChoices_;

  std::vector<FileRequest> fileRequests_;
  std::vector<InputRequest> inputRequests_;
  std::vector<DialogMessage> messages_;
};

}  // namespace rostrel
