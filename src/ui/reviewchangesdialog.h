// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace rostrel {

// What a save will change: the unified diff of the map list file on disk against what a save
// writes, read-only in a monospace font, each removed and each added line marked by its colour as
// well as by its "-" or "+". It says so when there is nothing to save. Resizable; it opens at
// the size it was last closed at.
class ReviewChangesDialog : public QDialog {
  Q_OBJECT

 public:
  // diff as the document gives it (empty when a save changes nothing), of the map list file at
  // mapListFile.
  ReviewChangesDialog(std::string_view diff, const QString& mapListFile, QWidget* parent);

  // The diff as shown, one line a block.
  QString ShownDiff() const;

 protected:
  void done(int result) override;

 private:
  QLabel* summary_ = nullptr;
  QPlainTextEdit* diff_ = nullptr;
};

}  // namespace rostrel
