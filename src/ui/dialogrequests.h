// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

namespace rostrel {

// What the standard dialogs are asked and what they answer, apart from the dialogs themselves,
// so that the dialogs and the test script that stands in for them share the words.

// A file-open dialog: its filter in the text table's notation, pairs of a description and a
// pattern separated by "|", as in "*.lng|*.lng".
struct FileRequest {
  QString title;
  QString filter;
  QString folder;
  QString fileName;
  bool save = false;  // a file to write, which need not exist
};

// A one-line input box.
struct InputRequest {
  QString caption;
  QString prompt;
  QString text;  // what the box held when it opened
};

// A message or question box as shown.
struct DialogMessage {
  QString caption;
  QString text;
  QMessageBox::Icon icon;
};

// The answers to the question about unsaved changes; Review shows what a save would change and
// asks again.
enum class SaveChoice { Save, Discard, Cancel, Review };

// The answers to the question about a map list file changed elsewhere.
enum class ChangedFileChoice { Overwrite, Reload, Cancel };

}  // namespace rostrel
