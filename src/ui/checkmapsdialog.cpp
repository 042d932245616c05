// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkmapsdialog.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include <QDeadlineTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "document/error.h"
#include "localisation/problemtexts.h"
#include "localisation/texttable.h"
#include "ui/standarddialogs.h"

namespace rostrel {

namespace {

// A check that ends within this time shows no progress window, which would only flash; the
// time is too short to be felt.
constexpr int kQuietMs = 50;
// How often the progress window shows how far the check got.
constexpr int kProgressMs = 50;
// How many rows a column is made wide enough for.
constexpr int kRowsMeasured = 200;

// The modal window of work on a worker thread: what goes on and, for a check, how far it got
// and Cancel. Cancel, Escape and the window's close button ask the check to stop; the window
// goes when the work has ended, so that nothing can change the document or the rows while the
// work still reads them.
class ProgressWindow : public QDialog {
 public:
  // progress is null for work that cannot be followed or stopped.
  ProgressWindow(QStringView labelKey, CheckProgress* progress, QWidget* parent)
      : QDialog(parent), progress_(progress) {
    setObjectName(QStringLiteral("frmCheckProgress"));
    setWindowTitle(GetLangText(u"[CheckMapsTitle]"));
    label_ = new QLabel(GetLangText(labelKey), this);
    label_->setObjectName(QStringLiteral("lblProgress"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("barProgress"));
    bar_->setRange(0, 0);
    cancel_ = new QPushButton(GetLangText(u"[butCancel]"), this);
    cancel_->setObjectName(QStringLiteral("butCancel"));
    cancel_->setVisible(progress_ != nullptr);
    connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    if (!progress_) return;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ProgressWindow::ShowProgress);
    timer->start(kProgressMs);
  }

  void reject() override {
    if (!progress_) return;
    progress_->cancelled = true;
    cancel_->setEnabled(false);
    label_->setText(GetLangText(u"[CheckMaps stopping]"));
  }

 private:
  void ShowProgress() {
    const std::size_t total = progress_->total;
    if (total == 0) return;
    const std::size_t done = std::min<std::size_t>(progress_->done, total);
    // A bar counts in int: the maps are shown in thousandths of the whole.
    bar_->setRange(0, 1000);
    bar_->setValue(int(done * 1000 / total));
    bar_->setFormat(FilledText(GetLangText(u"[CheckMaps progress]"),
                               {QString::number(done), QString::number(total)}));
  }

  CheckProgress* progress_;
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Runs work on a worker thread behind the modal progress window, which shows what goes on
// (labelKey) and follows progress when there is one; a failure of the work is thrown here.
void RunBehindProgress(QWidget* parent, QStringView labelKey, CheckProgress* progress,
                       const std::function<void()>& work) {
  std::exception_ptr failure;
  const std::unique_ptr<QThread> worker(QThread::create([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  ProgressWindow window(labelKey, progress, parent);
  QObject::connect(worker.get(), &QThread::finished, &window, &QDialog::accept);
  worker->start();
  // The short wait holds the whole event loop, so that nothing reaches the document before the
  // modal window is up.
  if (!worker->wait(QDeadlineTimer(kQuietMs))) window.exec();
  worker->wait();
  if (failure) std::rethrow_exception(failure);
}

// The texts a check's summary is made of.
QString SummaryTexts() {
  return GetLangText(u"[CheckMaps summary]") + GetLangText(u"[CheckMaps clean]");
}

}  // namespace

std::optional<CheckedMaps> CheckWithProgress(QWidget* parent, const RunCheck& check) {
  CheckProgress progress;
  std::optional<CheckedMaps> checked;
  RunBehindProgress(parent, u"[CheckMaps checking]", &progress, [&] {
    try {
      MapCheck found = check(&progress);
      ProblemGroups grouped =
          WithMemoryFor(Failure::NoMemoryToCheckMaps, {}, [&] { return GroupProblems(found); });
      // The summary counts the maps with problems, which takes a while on a large check.
      QString summary = CheckSummaryText(found);
      checked =
          CheckedMaps{std::move(found), std::move(grouped), std::move(summary), SummaryTexts()};
    } catch (const CheckCancelled&) {
    }
  });
  if (progress.cancelled) return std::nullopt;
  return checked;
}

CheckMapsDialog::CheckMapsDialog(CheckedMaps checked, OpenMap openMap, RunCheck recheck,
                                 QWidget* parent)
    : QDialog(parent), openMap_(std::move(openMap)), recheck_(std::move(recheck)) {
  setObjectName(QStringLiteral("frmCheckMaps"));
  CreateControls();
  model_->Reset(std::move(checked.check), std::move(checked.grouped));
  checkSummary_ = std::move(checked.summary);
  summaryTexts_ = std::move(checked.summaryTexts);
  ShowRows();
  // Within the screen, at a large scale too, so that Close stays in reach.
  resize(QSize(760, 420).boundedTo(screen()->availableGeometry().size()));
}

void CheckMapsDialog::CreateControls() {
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("lblSummary"));
  summary_->setWordWrap(true);
  problems_ = new QTreeView(this);
  problems_->setObjectName(QStringLiteral("tblProblems"));
  model_ = new ProblemTreeModel(problems_);
  model_->SetRunLong([this](const std::function<void()>& work) {
    return RunCommand(this,
                      [&] { RunBehindProgress(this, u"[CheckMaps sorting]", nullptr, work); });
  });
  problems_->setModel(model_);
  // Every row is one line of text: the view places half a million of them without measuring.
  problems_->setUniformRowHeights(true);
  problems_->setRootIsDecorated(true);
  problems_->setSelectionBehavior(QAbstractItemView::SelectRows);
  problems_->setSelectionMode(QAbstractItemView::SingleSelection);
  problems_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  problems_->header()->setStretchLastSection(true);
  // A column fits the rows around those shown, not each of half a million.
  problems_->header()->setResizeContentsPrecision(kRowsMeasured);
  // No sort column at first: the rows keep the check's order until a header is clicked.
  problems_->header()->setSortIndicator(-1, Qt::AscendingOrder);
  problems_->setSortingEnabled(true);
  // A shared cause's row opens on a double-click by itself; a map's row opens its editor.
  connect(problems_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!model_->IsSharedCause(index)) OpenMapOf(index);
  });
  // The maps below an opened cause stand further in: the column widens for them.
  connect(problems_, &QTreeView::expanded, this,
          [this] { problems_->resizeColumnToContents(ProblemTreeModel::kMapColumn); });
  problems_->installEventFilter(this);
  closeButton_ = new QPushButton(this);
  closeButton_->setObjectName(QStringLiteral("butClose"));
  connect(closeButton_, &QPushButton::clicked, this, &CheckMapsDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(problems_);
  layout->addLayout(buttons);
}

void CheckMapsDialog::ShowRows() {
  problems_->setVisible(!model_->Check().problems.empty());
  problems_->resizeColumnToContents(ProblemTreeModel::kMapColumn);
  problems_->resizeColumnToContents(ProblemTreeModel::kSeverityColumn);
}

bool CheckMapsDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) ApplyLanguage();
  return QDialog::event(event);
}

bool CheckMapsDialog::eventFilter(QObject* watched, QEvent* event) {
  // Enter works on the current row; it does not close the window as a dialog's default
  // button would.
  if (watched == problems_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnRowActivated(problems_->currentIndex());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CheckMapsDialog::showEvent(QShowEvent* event) {
  // Activation may come late or not at all on some platforms; the texts must not wait for it.
  ApplyLanguage();
  QDialog::showEvent(event);
}

void CheckMapsDialog::ApplyLanguage() {
  setWindowTitle(GetLangText(u"[CheckMapsTitle]"));
  ShowSummary();
  closeButton_->setText(GetLangText(u"[CheckMaps butClose]"));
  if (model_->ApplyLanguage()) ShowRows();
}

void CheckMapsDialog::ShowSummary() {
  // The summary of the rows is made again only when its texts changed since.
  const QString texts = SummaryTexts();
  if (texts != summaryTexts_) {
    summaryTexts_ = texts;
    checkSummary_ = CheckSummaryText(model_->Check());
  }
  summary_->setText(outdated_ ? checkSummary_ + u' ' + GetLangText(u"[CheckMaps outdated]")
                              : checkSummary_);
}

void CheckMapsDialog::OnRowActivated(const QModelIndex& index) {
  if (!index.isValid()) return;
  if (model_->IsSharedCause(index)) {
    problems_->setExpanded(index, !problems_->isExpanded(index));
  } else {
    OpenMapOf(index);
  }
}

void CheckMapsDialog::OpenMapOf(const QModelIndex& index) {
  const MapProblem* problem = model_->Problem(index);
  if (!problem || !openMap_) return;
  // A copy: the rows, and the name they hold, are replaced by the check that follows a change.
  const std::string name = model_->Check().MapName(*problem);
  if (openMap_(name) && recheck_) CheckAgain();
}

void CheckMapsDialog::CheckAgain() {
  const RowsShown shown = RememberRows();
  // Until the new check is in, the rows are those before the change.
  outdated_ = true;
  RunCommand(this, [&] {
    std::optional<CheckedMaps> checked = CheckWithProgress(this, recheck_);
    if (!checked) return;
    model_->Reset(std::move(checked->check), std::move(checked->grouped));
    checkSummary_ = std::move(checked->summary);
    summaryTexts_ = std::move(checked->summaryTexts);
    outdated_ = false;
    ShowRows();
    RestoreRows(shown);
  });
  ApplyLanguage();
}

CheckMapsDialog::RowsShown CheckMapsDialog::RememberRows() const {
  RowsShown shown;
  for (const QModelIndex& row : model_->SharedCauseRows())
    if (problems_->isExpanded(row)) shown.expanded.push_back(model_->KeyOf(row));
  const QModelIndex current = problems_->currentIndex();
  if (!current.isValid()) return shown;
  shown.current = model_->KeyOf(current);
  shown.row = current.row();
  if (const QModelIndex parent = current.parent(); parent.isValid()) {
    shown.currentParent = model_->KeyOf(parent);
    shown.parentRow = parent.row();
  }
  return shown;
}

void CheckMapsDialog::RestoreRows(const RowsShown& shown) {
  for (const ProblemTreeModel::RowKey& key : shown.expanded)
    if (const QModelIndex row = model_->Find(key); row.isValid()) problems_->setExpanded(row, true);
  if (!shown.current) return;
  // The row shown before, else the one now in its place: below the same cause when that is
  // still shared, else among the top rows.
  QModelIndex current = model_->Find(*shown.current);
  QModelIndex parent = shown.currentParent ? model_->Find(*shown.currentParent) : QModelIndex();
  if (!current.isValid() && parent.isValid() && problems_->isExpanded(parent))
    current = model_->index(std::min(shown.row, model_->rowCount(parent) - 1), 0, parent);
  const int top = shown.currentParent ? shown.parentRow : shown.row;
  if (!current.isValid() && model_->rowCount() > 0)
    current = model_->index(std::min(top, model_->rowCount() - 1), 0);
  if (!current.isValid()) return;
  problems_->setCurrentIndex(current);
  problems_->scrollTo(current);
}

}  // namespace rostrel
