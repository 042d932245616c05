// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "ui/dialogrequests.h"

class QWidget;

namespace rostrel {

// The title of the application, the caption of every failure box.
QString ApplicationTitle();

// "Maps|*.xan|All|*.*" becomes "Maps (*.xan);;All (*.*)"; patterns joined by ";" are
// separated by blanks, as Qt writes them. A description that is its pattern, or ends with it
// already, stands as it is.
QString QtFileFilter(const QString& tableFilter);

// The chosen path, or nothing when the user cancels. A typed name need not exist.
std::optional<QString> ChooseFile(QWidget* parent, const FileRequest& request);
// The standard one-line input box with OK and Cancel, at most 255 characters, starting with
// text.
std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& text = {});

void ShowFailure(QWidget* parent, const QString& message);
// A message that is no failure, under the application title, with OK.
void ShowNotice(QWidget* parent, const QString& text);
// What is wrong with a folder chosen as a game install, under the application title, with OK
// and no icon.
void ShowInvalidFolder(QWidget* parent, const QString& text);

// Asks whether unsaved changes are to be saved, discarded, or the command cancelled.
SaveChoice AskSaveChanges(QWidget* parent);

// At a save, the map list file changed elsewhere since it was read: overwrite it with the
// document, reload it (dropping the document's changes) or cancel the save.
ChangedFileChoice AskChangedFileAtSave(QWidget* parent);
// Noticed while the editor runs, with nothing unsaved: whether to reload it.
bool AskReloadChangedFile(QWidget* parent);
// Noticed while the editor runs, with unsaved changes: says so; the save will ask.
void TellChangedFileWithChanges(QWidget* parent);

// The message of a failure as shown: with a full stop at its end.
QString FailureText(const QString& message);
// Runs one window command. A failure stops the command and is shown; the window goes on.
// Returns whether the command ran to its end.
bool RunCommand(QWidget* parent, const std::function<void()>& command);

}  // namespace rostrel
