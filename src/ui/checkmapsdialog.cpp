#include "ui/checkmapsdialog.h"

#include <utility>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document/text/textbytes.h"
#include "localisation/problemtexts.h"
#include "localisation/texttable.h"

namespace rostrel {

namespace {

enum Column { kMapColumn, kSeverityColumn, kProblemColumn, kColumnCount };

// The map's name as the map list holds it, which a row keeps beside its caption, and the
// problem the row shows, whatever the order the rows are sorted in.
constexpr int kMapNameRole = Qt::UserRole;
constexpr int kProblemRole = Qt::UserRole + 1;

QTableWidgetItem* ReadOnlyItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

CheckMapsDialog::CheckMapsDialog(const MapCheck& check, OpenMap openMap, QWidget* parent)
    : QDialog(parent), check_(check), openMap_(std::move(openMap)) {
  setObjectName(QStringLiteral("frmCheckMaps"));
  CreateControls();
  FillRows();
  ApplyLanguage();
  resize(760, 420);
}

void CheckMapsDialog::CreateControls() {
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("lblSummary"));
  summary_->setWordWrap(true);
  problems_ = new QTableWidget(0, kColumnCount, this);
  problems_->setObjectName(QStringLiteral("tblProblems"));
  problems_->setSelectionBehavior(QAbstractItemView::SelectRows);
  problems_->setSelectionMode(QAbstractItemView::SingleSelection);
  problems_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  problems_->verticalHeader()->hide();
  problems_->horizontalHeader()->setStretchLastSection(true);
  connect(problems_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { OnRowDoubleClicked(row); });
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
  problems_->setVisible(!check_.problems.empty());
}

void CheckMapsDialog::FillRows() {
  // No sort column at first: the rows keep the check's order until a header is clicked.
  problems_->setRowCount(int(check_.problems.size()));
  for (int row = 0; row < problems_->rowCount(); ++row) {
    const MapProblem& problem = check_.problems[std::size_t(row)];
    QTableWidgetItem* map = ReadOnlyItem(TextFromBytes(check_.MapName(problem)));
    map->setData(kMapNameRole, QByteArray::fromStdString(check_.MapName(problem)));
    map->setData(kProblemRole, row);
    problems_->setItem(row, kMapColumn, map);
    problems_->setItem(row, kSeverityColumn, ReadOnlyItem({}));
    problems_->setItem(row, kProblemColumn, ReadOnlyItem({}));
  }
  problems_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void CheckMapsDialog::ApplyRowTexts() {
  // Rows would move under the loop while it changes the sorted column; they are sorted again
  // by the same column once all texts are in.
  problems_->setSortingEnabled(false);
  for (int row = 0; row < problems_->rowCount(); ++row) {
    const int index = problems_->item(row, kMapColumn)->data(kProblemRole).toInt();
    const MapProblem& problem = check_.problems[std::size_t(index)];
    problems_->item(row, kSeverityColumn)->setText(SeverityText(problem.severity));
    problems_->item(row, kProblemColumn)->setText(ProblemText(problem));
  }
  problems_->setSortingEnabled(true);
  problems_->resizeColumnToContents(kMapColumn);
  problems_->resizeColumnToContents(kSeverityColumn);
}

bool CheckMapsDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) ApplyLanguage();
  return QDialog::event(event);
}

void CheckMapsDialog::showEvent(QShowEvent* event) {
  // Activation may come late or not at all on some platforms; the texts must not wait for it.
  ApplyLanguage();
  QDialog::showEvent(event);
}

void CheckMapsDialog::ApplyLanguage() {
  setWindowTitle(GetLangText(u"[CheckMapsTitle]"));
  summary_->setText(CheckSummaryText(check_));
  problems_->setHorizontalHeaderLabels({GetLangText(u"[CheckMaps map]"),
                                        GetLangText(u"[CheckMaps severity]"),
                                        GetLangText(u"[CheckMaps problem]")});
  closeButton_->setText(GetLangText(u"[CheckMaps butClose]"));
  ApplyRowTexts();
}

void CheckMapsDialog::OnRowDoubleClicked(int row) {
  const QTableWidgetItem* map = problems_->item(row, kMapColumn);
  if (map && openMap_) openMap_(map->data(kMapNameRole).toByteArray().toStdString());
}

}  // namespace rostrel
