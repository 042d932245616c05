#pragma once

#include <QCoreApplication>
#include <QString>

#include "ui/fixeddialog.h"

class QPlainTextEdit;
class QPushButton;

namespace rostrel {

// The help window: the help text file that the text table names, from the program's folder.
class TfrmHelp : public FixedDialog {
  Q_OBJECT

 public:
  explicit TfrmHelp(QWidget* parent,
                    const QString& helpFolder = QCoreApplication::applicationDirPath());

 private:
  void FormCreate();
  void LoadHelp();
  void butOkClick();

  QString helpFolder_;
  QPushButton* butOk = nullptr;
  QPlainTextEdit* txtHelp = nullptr;
};

// The line shown in place of a help file that cannot be read.
QString MissingHelpLine(const QString& fileName);

}  // namespace rostrel
