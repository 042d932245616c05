// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "localisation/programfiles.h"
#include "ui/fixeddialog.h"

class QPlainTextEdit;
class QPushButton;

namespace rostrel {

// The help window: the help text file that the text table names, from the program's folders
// (beside the executable, then where an install keeps the shared files).
class HelpDialog : public FixedDialog {
  Q_OBJECT

 public:
  explicit HelpDialog(QWidget* parent, const QString& executableFolder = ExecutableFolder());

 private:
  void LoadHelp();

  QString executableFolder_;
  QPushButton* okButton_ = nullptr;
  QPlainTextEdit* helpText_ = nullptr;
};

// The line shown in place of a help file that cannot be read.
QString MissingHelpLine(const QString& fileName);

}  // namespace rostrel
