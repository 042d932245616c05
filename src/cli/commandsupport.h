// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QJsonObject>
#include <QString>

#include "cli/commandline.h"
#include "cli/escapes.h"
#include "document/gamedocument.h"
#include "localisation/failuretexts.h"

// What the commands share: the install they open and the forms of what they print.
namespace rostrel::cli {

// What a failure or a problem names from the map list or from outside, escaped as names are.
inline constexpr ValueForm kEscapedValues{EscapedBytes, EscapedText};

// The install of the request's GAME. A command that will save holds the install's lock from
// before it reads the map list, and replaces a read-only map list only when told to. A dry run
// leaves a stopped pack step as it is and says so: it changes no file, not even the lock.
std::unique_ptr<GameDocument> OpenInstall(
    const Request& request, std::optional<std::chrono::milliseconds> lockWait = std::nullopt);

void RequireListedMap(const GameDocument& document, std::string_view name);

// A command that writes saves what it changed, or in a dry run prints the diff of what it
// would save and writes nothing; a dry run reads without the install's lock, as a command that
// only reads does.
GameDocument::AndSave SaveOf(const Request& request);
std::optional<std::chrono::milliseconds> LockWaitOf(const Request& request);

// Output that could not be written, met before the command changed anything.
struct OutputLost {
  QString why;
};

// What a command prints before it changes anything is what it will do: a script reads it as
// the command's account, so a command whose account is lost stops with nothing done.
void RequireOutputWritten();

void PrintJson(const QJsonObject& object);
// A dry run's account with the map list's diff, as text: the bytes shown as the map list's are.
QJsonObject WithDiff(QJsonObject account, const std::string& diff);

// Program text as the bytes of a printed word.
std::string Bytes(const QString& text);
// One line of tab-separated words, each escaped as names are.
void PrintWords(std::initializer_list<std::string> words);

}  // namespace rostrel::cli
