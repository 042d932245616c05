// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tgapreview.h"

#include <algorithm>
#include <utility>

#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "document/text/namefolding.h"
#include "localisation/texttable.h"

namespace rostrel {

// Empty for an empty argument or no match. All matches are gathered, then the shallowest path
// wins: levels/A.tga comes before levels/old/A.tga, one slash fewer. Paths of equal depth fall
// back to string order, so the pick never hangs on the iterator's order.
QString FindLevelImage(const QString& levelsDir, const QString& imageName) {
  if (imageName.isEmpty() || levelsDir.isEmpty()) return {};
  // The folder itself first, then its subfolders, in a fixed order.
  QStringList found;
  QDirIterator it(levelsDir, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (SameFileName(it.fileName(), imageName)) found << path;
  }
  std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
    return std::pair(a.count(u'/'), a) < std::pair(b.count(u'/'), b);
  });
  return found.value(0);
}

TgaPreview::TgaPreview(QSize box, QWidget* parent) : QLabel(parent) {
  setFixedSize(box);
  setAlignment(Qt::AlignCenter);
  // Rich text lets ShowProblem make the name bold; each caller escapes its text, so names holding
  // < or & still show as written.
  setTextFormat(Qt::RichText);
  setWordWrap(true);
  setFrameShape(QFrame::StyledPanel);
}

void TgaPreview::ShowImage(const QString& levelsDir, const QString& imageName) {
  const QString path = FindLevelImage(levelsDir, imageName);
  if (path.isEmpty()) return ShowProblem(imageName, GetLangText(u"[TgaPreview missing]"));
  const QImage image = QImageReader(path).read();
  if (image.isNull()) return ShowProblem(imageName, GetLangText(u"[TgaPreview unreadable]"));
  // Drawn at the screen's own resolution, so that a scaled desktop shows it sharp.
  const qreal ratio = devicePixelRatioF();
  // Room in device pixels: a 200x150 contents rect at ratio 1.5 asks for a 300x225 image, and
  // setting the ratio back on the pixmap lays it out at 200x150 again.
  const QSize room = contentsRect().size() * ratio;
  QPixmap picture =
      QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  picture.setDevicePixelRatio(ratio);
  setPixmap(picture);
  setToolTip(imageName);
}

void TgaPreview::ShowNote(const QString& note) {
  setText(note.toHtmlEscaped());
  setToolTip({});
}

void TgaPreview::ShowProblem(const QString& imageName, const QString& why) {
  setText(QStringLiteral("<b>%1</b><br>%2").arg(imageName.toHtmlEscaped(), why.toHtmlEscaped()));
  setToolTip({});
}

// The 300x225 pixmap above reports 200x150, its ratio divided out.
QSize TgaPreview::PictureSize() const {
  const QPixmap shown = pixmap();
  return shown.isNull() ? QSize() : shown.deviceIndependentSize().toSize();
}

}  // namespace rostrel
