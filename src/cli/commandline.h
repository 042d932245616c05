#pragma once

#include <chrono>
#include <cstddef>
#include <variant>
#include <vector>

#include <QString>
#include <QStringList>

#include "document/entries/fields.h"
#include "document/install/installlock.h"

namespace rostrel::cli {

// check exits kRefused when it finds errors, and kOnlyWarnings when it finds warnings only.
enum ExitStatus : int { kSuccess = 0, kRefused = 1, kWrongUsage = 2, kOnlyWarnings = 3 };

enum class Command { List, Show, Add, Set, Delete, Restore, Check };

// One Field=value argument: the field and the value as typed.
struct FieldValue {
  Field field;
  QString value;
};

// A command with all its arguments, each of the right form.
struct Request {
  Command command;
  QString executable;
  QString map;
  std::vector<FieldValue> fields;
  // For restore: the original file (true) or the version the last save replaced.
  bool original = false;
  // For list, show and check: one JSON document in place of lines.
  bool json = false;
  // How long a command that saves waits for another Rostrel to finish saving the install.
  std::chrono::milliseconds lockWait = InstallLock::kDefaultWait;
};

// Text to print instead of running a command: help or the version on standard output, a
// usage error on standard error.
struct Reply {
  ExitStatus status;
  QString text;
};

// Parses the program's arguments, the program's name first.
std::variant<Request, Reply> ParseCommandLine(const QStringList& arguments);

}  // namespace rostrel::cli
