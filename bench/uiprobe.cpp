// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into the rostrel program with LD_PRELOAD, this takes the place of its event loop: it
// lets the main window finish everything it has to show, then reports how long the program
// took from its start to a painted window and how many maps its list holds. It then works the
// list as a user does, in the middle of it (delete, undo, add, find the last map), timing each
// command from the key (or the input box's OK) to a list that is laid out and painted again,
// reports the peak memory of the process, and ends it. In its check mode it runs the map check
// (F7's command) on the opened install instead and reports how soon its first rows are painted,
// the longest time the event loop was kept from running until then, and the check's peak memory
// against the memory held before it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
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

// The process's resident memory now, in KiB; -1 when unknown.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Makes the peak resident memory start again from the memory held now, so that the peak read
// later is that of what came after; false when the kernel does not allow it.
bool RestartPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return bool(clear);
}

// The longest time between two ticks of a timer that asks to tick every few milliseconds:
// the time the event loop was kept from running, in whichever loop runs (the check's dialogs
// run their own).
class BlockedLoop {
 public:
  BlockedLoop() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double gap = MsSince(last_);
      longest_ = std::max(longest_, gap);
      last_ = Clock::now();
    });
    last_ = Clock::now();
    timer_.start();
  }
  // The longest gap so far beyond the tick's own interval.
  double LongestMs() const { return std::max(0.0, std::max(longest_, MsSince(last_)) - kTickMs); }

 private:
  static constexpr int kTickMs = 5;
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
};

QWidget* VisibleWindow(const char* name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->objectName() == QLatin1String(name)) return window;
  return nullptr;
}

double TimeSettled(const std::function<void()>& action) {
  const Clock::time_point start = Clock::now();
  action();
  Settle();
  return MsSince(start);
}

// With the check window's rows painted: opens the first row that has rows below it and sorts
// by each column, each timed to a settled window, and the longest wait of the event loop
// meanwhile; then closes the window.
void WorkTheCheckWindow(QWidget* window, QTreeView* tree) {
  const BlockedLoop blocked;
  QAbstractItemModel* model = tree->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex index = model->index(row, 0);
    if (model->rowCount(index) == 0) continue;
    std::printf("check_expand_ms %.1f\ncheck_expanded_rows %d\n",
                TimeSettled([&] { tree->expand(index); }), model->rowCount(index));
    break;
  }
  for (int column = 0; column < model->columnCount(); ++column)
    std::printf("check_sort%d_ms %.1f\n", column,
                TimeSettled([&] { tree->sortByColumn(column, Qt::AscendingOrder); }));
  std::printf("check_work_blocked_ms %.1f\ncheck_work_peak_kib %ld\n", blocked.LongestMs(),
              rostrel::bench::PeakResidentKiB());
  static_cast<QDialog*>(window)->reject();
}

void ProbeCheck() {
  QAction* check = Command("mnuOptionsCheck");
  if (!check) return;
  const long before = ResidentKiB();
  const bool peakRestarted = RestartPeakMemory();
  std::printf("check_before_kib %ld\ncheck_peak_restarted %d\n", before, int(peakRestarted));
  const Clock::time_point start = Clock::now();
  BlockedLoop blocked;
  std::optional<Clock::time_point> closed;
  // Looks for the check window's first rows from the loop the window runs, and ends the window
  // once they are painted and measured.
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* window = VisibleWindow("frmCheckMaps");
    auto* tree = window ? window->findChild<QTreeView*>(QStringLiteral("tblProblems")) : nullptr;
    if (!tree || tree->model()->rowCount() == 0) return;
    watch.stop();
    window->grab();
    std::printf("check_first_rows_ms %.1f\ncheck_rows %d\n", MsSince(start),
                tree->model()->rowCount());
    std::printf("check_blocked_ms %.1f\ncheck_peak_kib %ld\n", blocked.LongestMs(),
                rostrel::bench::PeakResidentKiB());
    WorkTheCheckWindow(window, tree);
    closed = Clock::now();
  });
  watch.start();
  check->trigger();
  // Closing frees the check's rows: the time from Close to the main window's loop again.
  if (closed) std::printf("check_close_ms %.1f\n", MsSince(*closed));
}

}  // namespace

int QApplication::exec() {
  Settle();
  const double ms = MsSince(gStarted);
  QAbstractItemView* list = MapList();
  std::printf("shown_ms %.1f\nlisted_maps %d\n", ms,
              list && list->model() ? list->model()->rowCount() : -1);
  if (list && qEnvironmentVariableIsSet("ROSTREL_PROBE_COMMANDS")) WorkTheList(list);
  if (list && qEnvironmentVariableIsSet("ROSTREL_PROBE_CHECK")) ProbeCheck();
  std::printf("peak_kib %ld\n", rostrel::bench::PeakResidentKiB());
  std::fflush(stdout);
  return 0;
}
