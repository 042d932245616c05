// Loaded into the rostrel program with LD_PRELOAD, this takes the place of its event loop: it
// lets the main window finish everything it has to show, then reports how long the program
// took from its start to a painted window and how many maps its list holds. It then works the
// list as a user does, in the middle of it (delete, undo, add, find the last map), timing each
// command from the key (or the input box's OK) to a list that is laid out and painted again,
// reports the peak memory of the process, and ends it.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "peakmemory.h"

namespace {

using Clock = std::chrono::steady_clock;

// Set while the program's libraries are initialised, before its main runs.
const auto gStarted = Clock::now();

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void FinishPendingWork() {
  // Posted events may post more (layouts, the list's delayed item layout), so a few rounds.
  for (int round = 0; round < 4; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

// Lets every window finish its work and renders it: what the user would see next.
void Settle() {
  FinishPendingWork();
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) window->grab();
}

QAbstractItemView* MapList() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("lstMaps"))) return list;
  return nullptr;
}

QAction* Command(const char* name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* action = window->findChild<QAction*>(QString::fromLatin1(name))) return action;
  return nullptr;
}

void Select(QAbstractItemView* list, int row) {
  const QModelIndex index = list->model()->index(row, 0);
  list->setCurrentIndex(index);
  list->scrollTo(index);
  Settle();
}

// Answers the next input box with text, and closes any message shown after it; start is when
// the box's OK was pressed.
void AnswerNextInput(const QString& text, Clock::time_point* start) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, text, start] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      input->setTextValue(text);
      *start = Clock::now();
      input->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      std::printf("message %s\n", qPrintable(box->text()));
      box->accept();
    }
  });
  timer->start();
}

// The time from the command to a settled list; input answers an input box it opens.
double TimeCommand(const char* name, const QString& input = {}) {
  QAction* action = Command(name);
  if (!action) return -1;
  Clock::time_point start = Clock::now();
  if (!input.isEmpty()) AnswerNextInput(input, &start);
  action->trigger();
  Settle();
  const double ms = MsSince(start);
  for (QTimer* timer : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
    delete timer;
  return ms;
}

void WorkTheList(QAbstractItemView* list) {
  const int count = list->model()->rowCount();
  if (count < 2) return;
  Select(list, count / 2);
  std::printf("delete_ms %.1f\n", TimeCommand("mnuEditDelete"));
  std::printf("undo_ms %.1f\n", TimeCommand("mnuEditUndo"));
  std::printf("add_ms %.1f\n", TimeCommand("mnuEditAdd", QStringLiteral("Probe Added Map")));
  // The last map found from the first: one search through every name.
  const QString last = list->model()->index(count - 1, 0).data().toString();
  Select(list, 0);
  std::printf("find_ms %.1f\n", TimeCommand("mnuEditFind", last));
  std::printf("found_row %d\n", list->currentIndex().row());
}

}  // namespace

int QApplication::exec() {
  Settle();
  const double ms = MsSince(gStarted);
  QAbstractItemView* list = MapList();
  std::printf("shown_ms %.1f\nlisted_maps %d\n", ms,
              list && list->model() ? list->model()->rowCount() : -1);
  if (list && qEnvironmentVariableIsSet("ROSTREL_PROBE_COMMANDS")) WorkTheList(list);
  std::printf("peak_kib %ld\n", rostrel::bench::PeakResidentKiB());
  std::fflush(stdout);
  return 0;
}
