// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowplacement.h"

#include <algorithm>
#include <optional>

#include <QDataStream>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "document/error.h"
#include "ui/fixeddialog.h"

namespace rostrel {

namespace {

// Where the window's frame stood when saveGeometry wrote geometry: the first of its values,
// after its magic number and its version, in the stream version Qt writes it in.
std::optional<QRect> SavedFrame(const QByteArray& geometry) {
  QDataStream stream(geometry);
  stream.setVersion(QDataStream::Qt_4_0);
  constexpr quint32 kMagic = 0x1D9D0CB;
  quint32 magic = 0;
  quint16 major = 0;
  quint16 minor = 0;
  QRect frame;
  stream >> magic >> major >> minor >> frame;
  if (stream.status() != QDataStream::Ok || magic != kMagic) return std::nullopt;
  return frame;
}

bool OnSomeScreen(const QRect& frame) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
    return screen->availableGeometry().intersects(frame);
  });
}

QRect FreeAreaOf(const QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The frame a window manager puts around a window is known only once it is shown: a title bar
// and borders of a few pixels are allowed for.
QSize FrameAllowance(const QWidget* window) {
  constexpr int kBorders = 8;
  const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return {kBorders, kBorders + titleBar};
}

// Moves a window that reaches past the free area back inside it, as far as it fits.
void KeepInside(QWidget* window, const QRect& free) {
  QRect frame(window->pos(), window->size() + FrameAllowance(window));
  if (frame.right() > free.right()) frame.moveRight(free.right());
  if (frame.bottom() > free.bottom()) frame.moveBottom(free.bottom());
  if (frame.left() < free.left()) frame.moveLeft(free.left());
  if (frame.top() < free.top()) frame.moveTop(free.top());
  window->move(frame.topLeft());
}

}  // namespace

QSize FitToScreen(const QWidget* window, QSize clientSize) {
  const QRect free = FreeAreaOf(window);
  if (free.isEmpty()) return clientSize;
  const QSize frame = window->isVisible() ? window->frameGeometry().size() - window->size()
                                          : FrameAllowance(window);
  return clientSize.boundedTo(free.size() - frame);
}

void PlaceWindow(QWidget* window, SettingsStore::Value value, QSize clientSize) {
  QByteArray remembered;
  try {
    remembered = QByteArray::fromBase64(SettingsStore().Read(value).toLatin1());
  } catch (const Error&) {
    // A remembered size that cannot be read is as none: the window opens at its own size.
  }
  // A place on a screen that is gone is not taken up again, nor one Qt did not write: Qt
  // would pull the window onto a screen at the size it had on the other.
  const std::optional<QRect> frame = SavedFrame(remembered);
  if (frame && OnSomeScreen(*frame) && window->restoreGeometry(remembered)) {
    // Remembered on a larger screen, or at a smaller scale, it is made to fit this one.
    const QSize fitted = FitToScreen(window, window->size());
    if (fitted == window->size()) return;
    window->resize(fitted);
    KeepInside(window, FreeAreaOf(window));
    return;
  }
  window->resize(FitToScreen(window, clientSize));
  CenterOnScreen(window);
}

void RememberPlacement(const QWidget* window, SettingsStore::Value value) {
  try {
    SettingsStore().Write(value, QString::fromLatin1(window->saveGeometry().toBase64()));
  } catch (const Error&) {
    // A window's size not remembered is no failure of what the user did: nothing to report.
  }
}

}  // namespace rostrel
