#pragma once

#include <QCoreApplication>
#include <QString>

#include "ui/fixeddialog.h"

class QPlainTextEdit;
class QPushButton;

namespace rostrel {

// The help window: the help text file that the text table names, from the program's folder.
class HelpDialog : public FixedDialog {
  Q_OBJECT

 public:
  explicit HelpDialog(QWidget* parent,
                      const QString& helpFolder = QCoreApplication::applicationDirPath());

 private:
  void LoadHelp();

  QString helpFolder_;
  QPushButton* okButton_ = nullptr;
  QPlainTextEdit* helpText_ = nullptr;
};

// The line shown in place of a help file that cannot be read.
QString MissingHelpLine(const QString& fileName);

}  // namespace rostrel
