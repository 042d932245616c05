// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QString>

namespace rostrel {

// The preview image file of that name in the levels folder or one of its subfolders, names
// compared as Windows does; empty when there is none.
QString FindLevelImage(const QString& levelsDir, const QString& imageName);

// The editor's picture of a map's preview image, scaled to fit a box of the size it is given,
// or the image's name and why it cannot be shown.
class TgaPreview : public QLabel {
  Q_OBJECT

 public:
  TgaPreview(QSize box, QWidget* parent = nullptr);

  // Shows the image of that name in the levels folder.
  void ShowImage(const QString& levelsDir, const QString& imageName);
  // Shows a note in place of any picture.
  void ShowNote(const QString& note);
  // The picture shown, in the window's pixels; null while a note stands in its place.
  QSize PictureSize() const;

 private:
  // The image's name and why it cannot be shown.
  void ShowProblem(const QString& imageName, const QString& why);
};

}  // namespace rostrel
