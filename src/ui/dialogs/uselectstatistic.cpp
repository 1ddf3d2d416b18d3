/*
 * Builds a grid with one row per report; a row's index is its report bit. The tick in SelectColumn
 * is the cell's text, drawn by TickCellDelegate and flipped by a click. Setup and SetAll write
 * that text; SelectedReports reads it through RowChecked, which takes 1-based rows. Column widths
 * come from NeededWidths: at construction, on every viewport resize through the event filter, and
 * on show, where the dialog grows by what its viewport lacks and the resize that follows stretches
 * the columns again.
 */
#include "ui/dialogs/uselectstatistic.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <algorithm>
#include <numeric>

#include "ui/dialogs/tickcell.h"
#include "ui_TfmSelectStatistic.h"

namespace {

// Name and description of each report row, in bit order.
struct ReportRow {
  const char* Name;
  const char* Description;
};
// Entry i is the name and description of report TStatisticReport(i), and grid row i shows it.
constexpr ReportRow Rows[StatisticReportCount] = {
    {"Minimum", "Minimal value"},
    {"Maximum", "Maximal value"},
    {"Average", "Expected value (Arithmetic mean) "},
    {"Standard deviation", "Root mean square (RMS) "},
    {"Sigma (Standard deviation) ", "Uncorrected sample standard deviation "},
    {"Sigma x2", "2 standard deviations"},
    {"Sigma x3", "3 standard deviations"},
};

// The columns as designed: the narrow fixed one, "Select", "Name", "Description".
constexpr std::array<int, 4> DesignWidths = {16, 60, 218, 219};

// Without ItemIsEditable a cell can be selected but not typed into.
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
  // The user may drag a column, but the next viewport resize sets every width again.
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid->setItemDelegateForColumn(SelectColumn, new TickCellDelegate(grid));
  grid->setRowCount(StatisticReportCount);
  for (int r = 0; r < StatisticReportCount; ++r) {
    // Column 0 holds only an empty, read-only cell.
    grid->setItem(r, 0, ReadOnlyCell(QString()));
    // Every row starts unticked; Setup ticks the chosen reports later.
    grid->setItem(r, SelectColumn, NewTickCell(false));
    grid->setItem(r, NameColumn, ReadOnlyCell(QString::fromLatin1(Rows[r].Name)));
    grid->setItem(r, DescriptionColumn, ReadOnlyCell(QString::fromLatin1(Rows[r].Description)));
  }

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
  connect(grid, &QWidget::customContextMenuRequested, this,
          [this, grid](const QPoint& at) { pmStatistic->popup(grid->viewport()->mapToGlobal(at)); });
  // The viewport's width is the room StretchColumns shares out, and the viewport is resized both
  // with the window and when a scroll bar comes or goes.
  grid->viewport()->installEventFilter(this);
  StretchColumns();
}

TfmSelectStatistic::~TfmSelectStatistic() = default;

std::array<int, 4> TfmSelectStatistic::NeededWidths() const {
  // The view's own measure of the cells (public there, not in the grid).
  const QAbstractItemView* view = ui->sgStatistic;
  const QHeaderView* header = ui->sgStatistic->horizontalHeader();
  std::array<int, 4> widths{};
  for (int c = 0; c < int(widths.size()); ++c)
    widths[c] = std::max({DesignWidths[c], view->sizeHintForColumn(c), header->sectionSizeHint(c)});
  return widths;
}

void TfmSelectStatistic::StretchColumns() {
  QTableWidget* grid = ui->sgStatistic;
  const std::array<int, 4> needed = NeededWidths();
  const int total = std::accumulate(needed.begin(), needed.end(), 0);
  // Room is the viewport, which excludes the frame and any vertical scroll bar.
  const int room = grid->viewport()->width();
  // Narrower than the texts (the user made the window small): each column
  // keeps what it needs and the grid scrolls.
  if (room <= total) {
    // Each column gets exactly what it needs, and the horizontal scroll bar covers the rest.
    for (int c = 0; c < int(needed.size()); ++c) grid->setColumnWidth(c, needed[c]);
    return;
  }
  // Wider: every column takes its share of the room, the last the rest.
  int used = 0;
  for (int c = 0; c + 1 < int(needed.size()); ++c) {
    // Integer division rounds down. With needed widths {16, 60, 218, 219} (total 513) and a room
    // of 600, the first three columns get 18, 70 and 254.
    const int width = needed[c] * room / total;
    grid->setColumnWidth(c, width);
    used += width;
  }
  // The last column takes what rounding left over, 600 - 342 = 258 in that example, so the columns
  // fill the room exactly.
  grid->setColumnWidth(int(needed.size()) - 1, room - used);
}

bool TfmSelectStatistic::eventFilter(QObject* watched, QEvent* event) {
  // The event is always passed on, so the viewport still handles its own resize.
  if (watched == ui->sgStatistic->viewport() && event->type() == QEvent::Resize) StretchColumns();
  return QDialog::eventFilter(watched, event);
}

void TfmSelectStatistic::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Opened wide enough for every title and text in full.
  const std::array<int, 4> needed = NeededWidths();
  // For example, with needed widths summing to 513 and a viewport 480 wide, the window grows by
  // 33. That resize reaches the event filter, which stretches the columns again.
  const int missing = std::accumulate(needed.begin(), needed.end(), 0) - ui->sgStatistic->viewport()->width();
  // The dialog only ever grows here. A window already wide enough keeps its size.
  if (missing > 0) resize(width() + missing, height());
}

void TfmSelectStatistic::Setup(TStatisticReports Reports) {
  for (int bit = 0; bit < StatisticReportCount; ++bit)
    if (Reports.Contains(TStatisticReport(bit))) ui->sgStatistic->item(bit, SelectColumn)->setText(TickedText);
}

TStatisticReports TfmSelectStatistic::SelectedReports() const {
  TStatisticReports set;
  // Row r stands for bit r - 1, so rows 1 to StatisticReportCount cover bits 0 to count - 1.
  for (int r = 1; r <= StatisticReportCount; ++r)
    if (RowChecked(r)) set.Include(TStatisticReport(r - 1));
  return set;
}

// Converts the 1-based Row to grid row Row - 1 before reading its tick.
bool TfmSelectStatistic::RowChecked(int Row) const { return IsTicked(ui->sgStatistic->item(Row - 1, SelectColumn)); }

void TfmSelectStatistic::SetAll(bool Ticked) {
  for (int r = 0; r < ui->sgStatistic->rowCount(); ++r)
    ui->sgStatistic->item(r, SelectColumn)->setText(Ticked ? TickedText : UntickedText);
}

void TfmSelectStatistic::miSelectAllClick() { SetAll(true); }

void TfmSelectStatistic::miClearAllClick() { SetAll(false); }

void TfmSelectStatistic::sgStatisticClick(int GridRow, int GridColumn) {
  // Clicks on the name, description or the fixed column change nothing.
  if (GridColumn != SelectColumn) return;
  QTableWidgetItem* cell = ui->sgStatistic->item(GridRow, GridColumn);
  // Flips the tick text: a ticked cell becomes unticked and the other way round.
  cell->setText(IsTicked(cell) ? UntickedText : TickedText);
}
