#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QMessageBox>
#include <QString>

#include "ui/standarddialogs.h"

namespace rostrel {

// Test hook: while a script exists, the standard dialogs show nothing. They record what they were
// asked and take their answers from the script's queues; an empty queue answers Cancel.
class DialogScript {
 public:
  struct Input {
    QString caption;
    QString prompt;
  };
  struct Message {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
  };

  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;
  static DialogScript* Current();

  std::deque<std::optional<QString>> files;
  std::deque<std::optional<QString>> inputs;
  std::deque<SaveChoice> saveChoices;

  std::vector<FileRequest> fileRequests;
  std::vector<Input> inputRequests;
  std::vector<Message> messages;
};

}  // namespace rostrel
