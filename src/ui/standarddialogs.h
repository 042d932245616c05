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
// A folder that exists, or nothing when the user cancels; the script answers it as a file.
std::optional<QString> ChooseFolder(QWidget* parent, const FileRequest& request);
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

// Asks whether unsaved changes are to be saved, discarded, or the command cancelled. Given
// review, it offers to show what a save would change, which review does over the question's
// parent, and then asks again.
SaveChoice AskSaveChanges(QWidget* parent, const std::function<void(QWidget*)>& review = {});
// Asks whether unsaved changes are to be saved before a command that saves the map list itself
// (textKey says which): Save or Cancel.
SaveChoice AskSaveFirst(QWidget* parent, QStringView textKey);
// A question whether to go on with a command (the button goOn says it) or cancel it, which is
// the default.
bool AskToGoOn(QWidget* parent, const QString& caption, const QString& text, const QString& goOn);

// At a save, the map list file changed elsewhere since it was read: overwrite it with the
// document, reload it (dropping the document's changes) or cancel the save.
ChangedFileChoice AskChangedFileAtSave(QWidget* parent);
// A save failed for the reason message: says so under the application title, and offers to save
// a copy instead. True when the user chose the copy.
bool OfferCopyAfterFailedSave(QWidget* parent, const QString& message);
// At a save, the map list file at path is read-only: whether to replace it all the same, the
// new file read-only as it was. Cancel is the default.
bool AskReplaceReadOnly(QWidget* parent, const QString& path);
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
