/*
 * Lists a chart's untagged series in a grid, one row each, with a colour button per row, and
 * changes or deletes those series on the chart at once. Setup fills FRows with series ids in the
 * same order as the grid rows, so grid row r and FRows[r] always name the same trace. bDeleteClick
 * removes both together to keep that pairing. sgColorsPrepareCanvas repaints every colour cell
 * from the chart after each change. sgColorsResize gives the title column the width left over
 * whenever the event filter sees the grid resize. Setup must run before a button press, a delete
 * or a repaint, since all of them read FChart.
 */
#include "ui/dialogs/uselectcolor.h"

#include <QColorDialog>
#include <QEvent>
#include <QHeaderView>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <iterator>

#include "plot/tchart.h"
#include "ui/chartview/chartcolor.h"
#include "ui/dialogs/dialogs.h"
#include "ui_TfmSelectColor.h"

namespace {

// The colour dialog's preset custom colours (as many as it holds).
constexpr TColor kCustomColors[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                    0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
                                    0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};

// Column 0 is a narrow blank lead column; the title and colour columns follow it.
constexpr int kTitleColumn = 1;
constexpr int kColorColumn = 2;

// Only red, green and blue are kept; any alpha in the chosen colour is dropped.
TColor FromQColor(const QColor& c) { return RGBToColor(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())); }

}  // namespace

TfmSelectColor::TfmSelectColor(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmSelectColor>()) {
  ui->setupUi(this);
  ui->sgColors->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  ui->sgColors->horizontalHeader()->setMinimumSectionSize(16);
  // Lets the dialog see the grid's own resize events, so the title column follows the grid's
  // width.
  ui->sgColors->installEventFilter(this);
  connect(ui->bDelete, &QAbstractButton::clicked, this, [this] { bDeleteClick(); });
  // The window's own key, whichever of its controls has the focus.
  auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), this);
  deleteKey->setObjectName("DeleteKey");
  connect(deleteKey, &QShortcut::activated, this, [this] { bDeleteClick(); });
  // QColorDialog's custom colours are shared by the whole application, so these presets also show
  // in every later colour dialog; no more are written than the dialog can hold.
  const int presets = std::min<int>(int(std::size(kCustomColors)), QColorDialog::customCount());
  for (int i = 0; i < presets; ++i) QColorDialog::setCustomColor(i, ToQColor(kCustomColors[i]));
}

TfmSelectColor::~TfmSelectColor() = default;

void TfmSelectColor::Setup(TChart& AChart) {
  FChart = &AChart;
  // Emptied first, so calling Setup again replaces the rows instead of adding to them.
  FRows.clear();
  for (std::size_t i = 0; i < AChart.SeriesCount(); ++i)
    if (!AChart.Series(i).HasTag()) FRows.push_back(AChart.Series(i).Id());

  QTableWidget* grid = ui->sgColors;
  grid->setColumnWidth(0, 16);
  grid->setColumnWidth(kTitleColumn, 160);
  grid->setRowCount(int(FRows.size()));
  for (int row = 0; row < int(FRows.size()); ++row) {
    const TChartSeries& series = *AChart.FindSeries(FRows[std::size_t(row)]);
    grid->setItem(row, 0, new QTableWidgetItem());
    grid->setItem(row, kTitleColumn, new QTableWidgetItem(QString::fromStdString(series.Title())));
    // This item carries the background colour that sgColorsPrepareCanvas sets; that method reads
    // it without a null check, so every row must have it.
    grid->setItem(row, kColorColumn, new QTableWidgetItem());
    auto* button = new QToolButton(grid);
    button->setObjectName(QStringLiteral("bColor"));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Choose a colour"));
    button->setAutoRaise(false);
    // The row is looked up at the press: rows above may have been deleted.
    connect(button, &QToolButton::clicked, this, [this, grid, button] {
      for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cellWidget(r, kColorColumn) == button) sgColorsButtonClick(kColorColumn, r + 1);
    });
    grid->setCellWidget(row, kColorColumn, button);
  }
  // A current row exists from the start, so Delete acts on the first trace without a click.
  if (!FRows.empty()) grid->setCurrentCell(0, kTitleColumn);
  sgColorsPrepareCanvas();
  sgColorsResize();
}

void TfmSelectColor::sgColorsPrepareCanvas() {
  for (int row = 0; row < int(FRows.size()); ++row) {
    const TChartSeries* series = FChart->FindSeries(FRows[std::size_t(row)]);
    // A series that is no longer on the chart is skipped, and its row keeps the colour it showed
    // before.
    if (!series) continue;
    const QColor color = ToQColor(series->SeriesColor());
    ui->sgColors->item(row, kColorColumn)->setBackground(color);
    if (QWidget* button = ui->sgColors->cellWidget(row, kColorColumn))
      button->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid gray; }")
                                .arg(color.name()));
  }
}

void TfmSelectColor::sgColorsButtonClick(int ACol, int ARow) {
  // ARow counts from 1: FRows holds N traces, so only 1 to N are accepted.
  if (ACol != kColorColumn || ARow < 1 || ARow > int(FRows.size())) return;
  TChartSeries* series = FChart->FindSeries(FRows[std::size_t(ARow - 1)]);
  if (!series) return;
  // The dialog opens on black, not on the trace's current colour; a cancel returns an invalid
  // colour and changes nothing.
  const QColor chosen = AppDialogs().SelectColor(this, QColor(Qt::black));
  if (!chosen.isValid()) return;
  const TColor color = FromQColor(chosen);
  TSeriesPointer pointer = series->Pointer();
  // The outline keeps the colour it is drawn in now, also where it follows the series.
  pointer.PenColor = series->ResolveColor(pointer.PenColor);
  pointer.BrushColor = color;
  series->SetSeriesColor(color);
  series->SetPointer(pointer);
  sgColorsPrepareCanvas();
}

void TfmSelectColor::bDeleteClick() {
  const int row = ui->sgColors->currentRow();
  if (row < 0 || row >= int(FRows.size())) return;
  const SeriesId id = FRows[std::size_t(row)];
  // FRows and the grid lose the same row together. Buttons look their row up when pressed, so the
  // buttons below still reach their own trace.
  FRows.erase(FRows.begin() + row);
  ui->sgColors->removeRow(row);
  // The signal goes out only when the chart actually removed the series.
  if (FChart->DeleteSeriesById(id)) emit traceDeleted(id);
}

bool TfmSelectColor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->sgColors && event->type() == QEvent::Resize) sgColorsResize();
  // The event is only watched, never consumed; the grid still handles its resize itself.
  return QDialog::eventFilter(watched, event);
}

void TfmSelectColor::sgColorsResize() {
  ui->sgColors->setColumnWidth(kColorColumn, 60);
  // The colour column is fixed at 60 and the title column takes the grid's width less 120, never
  // below 0. For example, a 400-pixel grid gives titles 280.
  ui->sgColors->setColumnWidth(kTitleColumn, std::max(0, ui->sgColors->width() - 120));
}
