// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include <QString>

#include "document/entries/fields.h"
#include "document/install/installlock.h"

namespace rostrel::cli {

// check exits kRefused when it finds errors, and kOnlyWarnings when it finds warnings only. A
// command that changed what it was to change exits kDoneOutputLost when what it printed could
// not all be written, and kDoneUnfinished when its change is in place but its last steps failed
// (a map pack step, which the next command finishes), so that kRefused always means nothing was
// changed.
enum ExitStatus : int {
  kSuccess = 0,
  kRefused = 1,
  kWrongUsage = 2,
  kOnlyWarnings = 3,
  kDoneOutputLost = 4,
  kDoneUnfinished = 5
};

struct CommandRow;

// What install does with a file of the pack that the install holds with other bytes.
enum class OnConflict { Refuse, Replace, Keep };

// One Field=value argument: the field and the value's bytes, its escapes resolved.
struct FieldValue {
  Field field;
  std::string value;
};

// A command with all its arguments, each of the right form.
struct Request {
  const CommandRow* command = nullptr;
  QString executable;
  // The map's name as bytes, its escapes resolved.
  std::string map;
  std::vector<FieldValue> fields;
  // For restore: the original file (true) or the version the last save replaced.
  bool original = false;
  // For the commands that take --json: one JSON document in place of lines.
  bool json = false;
  // install: the pack's archive or folder; uninstall: the installed pack's name.
  QString pack;
  // profile save, profile delete: the profile's name, its escapes resolved.
  QString profile;
  // export, delete and set with --map: the maps, their escapes resolved; export: the archive
  // to write.
  std::vector<std::string> maps;
  // duplicate, rename: the new map's name, its escapes resolved.
  std::string newName;
  // move: the place the map is to take, 1 for the first.
  std::size_t position = 0;
  QString output;
  bool allowMissing = false;
  // export: write over whatever stands at the output, which is refused without it.
  bool replaceOutput = false;
  // Every command that writes: print what would be done (the map list's diff) and change
  // nothing.
  bool dryRun = false;
  // Every command that writes: replace a read-only map list file rather than refuse it.
  bool replaceReadOnly = false;
  OnConflict onConflict = OnConflict::Refuse;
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
std::variant<Request, Reply> ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace rostrel::cli
