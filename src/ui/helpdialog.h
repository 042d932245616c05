// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

#include "localisation/programfiles.h"

class QPlainTextEdit;
class QPushButton;

namespace rostrel {

// The help window: the help text file that the text table names, from the program's folders
// (beside the executable, then where an install keeps the shared files). Enter and Esc close
// it; its size and place are remembered.
class HelpDialog : public QDialog {
  Q_OBJECT

 public:
  explicit HelpDialog(QWidget* parent, const QString& executableFolder = ExecutableFolder());

  // Closes the window, remembering its size and place.
  void done(int result) override;

 private:
  void LoadHelp();

  QString executableFolder_;
  QPushButton* okButton_ = nullptr;
  QPlainTextEdit* helpText_ = nullptr;
};

// The line shown in place of a help file that cannot be read.
QString MissingHelpLine(const QString& fileName);

}  // namespace rostrel
