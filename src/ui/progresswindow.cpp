// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/progresswindow.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <QDeadlineTimer>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "localisation/texttable.h"

namespace rostrel {

namespace {

// Work that ends within this time shows no progress window, which would only flash; the time
// is too short to be felt.
constexpr int kQuietMs = 50;
// How often the progress window shows how far the work got.
constexpr int kProgressMs = 50;

// The modal window of work on a worker thread: what goes on and, for work that can be followed,
// how far it got and Cancel. Cancel, Escape and the window's close button ask the work to stop;
// the window goes when the work has ended, so that nothing can change the document while the
// work still uses it.
class ProgressWindow : public QDialog {
 public:
  ProgressWindow(const ShownProgress& shown, QWidget* parent) : QDialog(parent), shown_(shown) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(GetLangText(shown_.titleKey));
    label_ = new QLabel(GetLangText(shown_.labelKey), this);
    label_->setObjectName(QStringLiteral("lblProgress"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("barProgress"));
    bar_->setRange(0, 0);
    cancel_ = new QPushButton(GetLangText(u"[butCancel]"), this);
    cancel_->setObjectName(QStringLiteral("butCancel"));
    cancel_->setVisible(shown_.cancelled != nullptr);
    connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    if (!shown_.total) return;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ProgressWindow::ShowProgress);
    timer->start(kProgressMs);
  }

  void reject() override {
    if (!shown_.cancelled) return;
    *shown_.cancelled = true;
    cancel_->setEnabled(false);
    label_->setText(GetLangText(shown_.stoppingKey));
  }

 private:
  void ShowProgress() {
    const std::size_t total = *shown_.total;
    if (total == 0) return;
    const std::size_t done = std::min<std::size_t>(*shown_.done, total);
    // A bar counts in int: the work is shown in thousandths of the whole.
    bar_->setRange(0, 1000);
    bar_->setValue(int(done * 1000 / total));
    bar_->setFormat(
        FilledText(GetLangText(shown_.countKey), {QString::number(done), QString::number(total)}));
  }

  ShownProgress shown_;
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace

void RunBehindProgress(QWidget* parent, const ShownProgress& shown,
                       const std::function<void()>& work) {
  std::exception_ptr failure;
  const std::unique_ptr<QThread> worker(QThread::create([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  ProgressWindow window(shown, parent);
  QObject::connect(worker.get(), &QThread::finished, &window, &QDialog::accept);
  worker->start();
  // The short wait holds the whole event loop, so that nothing reaches the document before the
  // modal window is up.
  if (!worker->wait(QDeadlineTimer(kQuietMs))) {
    const bool parentWasActive = parent && parent->isActiveWindow();
    window.exec();
    // The keys go back to the window they were typed into: not every window system hands the
    // activation back when a modal window closes.
    if (parentWasActive) parent->activateWindow();
  }
  worker->wait();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace rostrel
