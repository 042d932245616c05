// Loaded into the rostrel program with LD_PRELOAD, this takes the place of its event loop: it
// lets the main window finish everything it has to show, then reports how long the program
// took from its start to a painted window, and how many maps its list holds, and ends it.

#include <chrono>
#include <cstdio>

#include <QAbstractItemView>
#include <QApplication>
#include <QWidget>

namespace {

// Set while the program's libraries are initialised, before its main runs.
const auto gStarted = std::chrono::steady_clock::now();

void FinishPendingWork() {
  // Posted events may post more (layouts, the list's delayed item layout), so a few rounds.
  for (int round = 0; round < 4; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

int ListedMaps() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("lstMaps")))
      return list->model() ? list->model()->rowCount() : 0;
  return -1;
}

}  // namespace

int QApplication::exec() {
  FinishPendingWork();
  // Rendering every visible window paints what the user would see first.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) window->grab();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gStarted)
          .count();
  std::printf("shown_ms %.1f\nlisted_maps %d\n", ms, ListedMaps());
  std::fflush(stdout);
  return 0;
}
