/*
 * Shows the statistics reports as a fixed grid, one row per report, each with a tick cell in the
 * Select column. Setup ticks the rows of a given set. Clicks on a Select cell, the Select all and
 * Clear all buttons, and the matching two items of the grid's context menu all change the ticks.
 * SelectedReports turns the ticked rows back into a set. Grid row r (0-based) stands for report
 * bit r, while RowChecked and the Checked accessors count rows from 1.
 */
#include "ui/uselectstatistic.h"

#include <QHeaderView>
#include <QMenu>

#include "ui/tickcell.h"
#include "ui_TfmSelectStatistic.h"

namespace {

// Name and description of each report row, in bit order.
struct ReportRow {
  const char* Name;
  const char* Description;
};
// Indexed by report bit: entry i fills grid row i, so this order must match the bit order of
// TStatisticReport.
constexpr ReportRow Rows[StatisticReportCount] = {
    {"Minimum", "Minimal value"},
    {"Maximum", "Maximal value"},
    {"Average", "Expected value (Arithmetic mean) "},
    {"Standard deviation", "Root mean square (RMS) "},
    {"Sigma (Standard deviation) ", "Uncorrected sample standard deviation "},
    {"Sigma x2", "2 standard deviations"},
    {"Sigma x3", "3 standard deviations"},
};

// The cell is enabled and selectable but not editable, so names and descriptions cannot be typed
// over.
QTableWidgetItem* ReadOnlyCell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

TfmSelectStatistic::TfmSelectStatistic(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfmSelectStatistic>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  QTableWidget* grid = ui->sgStatistic;
  grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Select"), QStringLiteral("Name"),
                                   QStringLiteral("Description")});
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setColumnWidth(0, 16);
  grid->setColumnWidth(SelectColumn, 60);
  grid->setColumnWidth(NameColumn, 218);
  grid->setColumnWidth(DescriptionColumn, 219);
  grid->setItemDelegateForColumn(SelectColumn, new TickCellDelegate(grid));
  // Every row gets all its items here and starts unticked. Setup, SetAll, RowChecked and the click
  // handler rely on each Select item existing.
  grid->setRowCount(StatisticReportCount);
  for (int r = 0; r < StatisticReportCount; ++r) {
    grid->setItem(r, 0, ReadOnlyCell(QString()));
    grid->setItem(r, SelectColumn, NewTickCell(false));
    grid->setItem(r, NameColumn, ReadOnlyCell(QString::fromLatin1(Rows[r].Name)));
    grid->setItem(r, DescriptionColumn, ReadOnlyCell(QString::fromLatin1(Rows[r].Description)));
  }

  // The context menu offers the same two actions as the Select all and Clear all buttons and is
  // connected to the same slots below.
  pmStatistic = new QMenu(this);
  pmStatistic->setObjectName("pmStatistic");
  QAction* selectAll = pmStatistic->addAction(QStringLiteral("Select all"));
  selectAll->setObjectName("miSelectAll");
  QAction* clearAll = pmStatistic->addAction(QStringLiteral("Clear all"));
  clearAll->setObjectName("miClearAll");

  connect(ui->bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->bSelectAll, &QPushButton::clicked, this, &TfmSelectStatistic::miSelectAllClick);
  connect(ui->bClearAll, &QPushButton::clicked, this, &TfmSelectStatistic::miClearAllClick);
  connect(selectAll, &QAction::triggered, this, &TfmSelectStatistic::miSelectAllClick);
  connect(clearAll, &QAction::triggered, this, &TfmSelectStatistic::miClearAllClick);
  connect(grid, &QTableWidget::cellClicked, this, &TfmSelectStatistic::sgStatisticClick);
  // The request position is in viewport coordinates, so it is mapped to global coordinates before
  // the menu pops up there.
  connect(grid, &QWidget::customContextMenuRequested, this,
          [this, grid](const QPoint& at) { pmStatistic->popup(grid->viewport()->mapToGlobal(at)); });
}

TfmSelectStatistic::~TfmSelectStatistic() = default;

// Setup only ticks. Rows whose report is not in the set keep whatever tick they had, which right
// after construction is unticked.
void TfmSelectStatistic::Setup(TStatisticReports Reports) {
  for (int bit = 0; bit < StatisticReportCount; ++bit)
    if (Reports.Contains(TStatisticReport(bit))) ui->sgStatistic->item(bit, SelectColumn)->setText(TickedText);
}

// Row r (1-based) adds bit r - 1; for example, a tick in the third row includes the report of bit
// 2.
TStatisticReports TfmSelectStatistic::SelectedReports() const {
  TStatisticReports set;
  for (int r = 1; r <= StatisticReportCount; ++r)
    if (RowChecked(r)) set.Include(TStatisticReport(r - 1));
  return set;
}

// Row counts from 1, so the item in grid row Row - 1 is read.
bool TfmSelectStatistic::RowChecked(int Row) const { return IsTicked(ui->sgStatistic->item(Row - 1, SelectColumn)); }

// Writes the text directly, so every row changes, including rows the user has not clicked.
void TfmSelectStatistic::SetAll(bool Ticked) {
  for (int r = 0; r < ui->sgStatistic->rowCount(); ++r)
    ui->sgStatistic->item(r, SelectColumn)->setText(Ticked ? TickedText : UntickedText);
}

void TfmSelectStatistic::miSelectAllClick() { SetAll(true); }

void TfmSelectStatistic::miClearAllClick() { SetAll(false); }

// Clicks outside the Select column are ignored. A click flips the cell between TickedText and
// UntickedText.
void TfmSelectStatistic::sgStatisticClick(int GridRow, int GridColumn) {
  if (GridColumn != SelectColumn) return;
  QTableWidgetItem* cell = ui->sgStatistic->item(GridRow, GridColumn);
  cell->setText(IsTicked(cell) ? UntickedText : TickedText);
}
