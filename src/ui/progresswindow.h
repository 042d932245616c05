// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

#include <QStringView>

class QWidget;

namespace rostrel {

// What the progress window shows of work on a worker thread: its title and what goes on, and,
// for work that can be followed and stopped, how far it got (countKey fills in the done and
// the total) and the flag that Cancel sets. The counters are the work's own.
struct ShownProgress {
  QStringView titleKey;
  QStringView labelKey;
  QStringView countKey = {};
  QStringView stoppingKey = {};  // shown once Cancel was pressed
  const std::atomic<std::size_t>* done = nullptr;
  const std::atomic<std::size_t>* total = nullptr;
  std::atomic<bool>* cancelled = nullptr;

  // The counters of a core progress struct (done, total, cancelled).
  template <typename Progress>
  ShownProgress Following(Progress& progress) const {
    ShownProgress shown = *this;
    shown.done = &progress.done;
    shown.total = &progress.total;
    shown.cancelled = &progress.cancelled;
    return shown;
  }
};

// Runs work on a worker thread behind a modal progress window, so that the windows stay
// responsive and nothing reaches the document while the work uses it; the window offers Cancel
// when the work can be stopped. Work that ends at once shows no window. A failure of the work is
// thrown here, on the thread of the windows.
void RunBehindProgress(QWidget* parent, const ShownProgress& shown,
                       const std::function<void()>& work);

}  // namespace rostrel
