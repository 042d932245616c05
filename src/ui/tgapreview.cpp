// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tgapreview.h"

#include <algorithm>
#include <utility>

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>

#include "document/text/namefolding.h"
#include "localisation/texttable.h"

namespace rostrel {

namespace {

QString PictureHtml(const QString& imageName, const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QStringLiteral("<img src=\"data:image/png;base64,%1\"><br>%2")
      .arg(QString::fromLatin1(png.toBase64()), imageName.toHtmlEscaped());
}

QString ProblemHtml(const QString& imageName, const QString& why) {
  return QStringLiteral("<b>%1</b><br>%2").arg(imageName.toHtmlEscaped(), why.toHtmlEscaped());
}

}  // namespace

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

QString TgaPreviewToolTip(const QString& levelsDir, const QString& imageName) {
  const QString path = FindLevelImage(levelsDir, imageName);
  if (path.isEmpty()) return ProblemHtml(imageName, GetLangText(u"[TgaPreview missing]"));
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) return ProblemHtml(imageName, GetLangText(u"[TgaPreview unreadable]"));
  return PictureHtml(imageName, image);
}

}  // namespace rostrel
