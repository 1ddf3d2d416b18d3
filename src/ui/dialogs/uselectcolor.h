#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "plot/chartnotice.h"

class TChart;

namespace Ui {
class TfmSelectColor;
}

// "Select color": the data traces of the graph (series without a tag, in
// chart order) with their colours. A trace gets another colour through the
// colour dialog, or is deleted. Acts on the chart at once; "Close" only
// closes.
class TfmSelectColor : public QDialog {
  Q_OBJECT
 public:
  explicit TfmSelectColor(QWidget* parent = nullptr);
  ~TfmSelectColor() override;

  // One row per data trace: its title and its colour.
  void Setup(TChart& AChart);
  // The colour cell of row ARow (from 1) was pressed: the chosen colour
  // becomes the trace's line colour and its markers' fill; their outline
  // keeps the colour it had. Cancelling changes nothing.
  void sgColorsButtonClick(int ACol, int ARow);
  // Removes the trace of the current row from the chart and the row from
  // the grid; nothing without a current data row. The Delete key does the
  // same, whichever control has the focus.
  void bDeleteClick();

 signals:
  // A trace was taken off the chart.
  void traceDeleted(quint64 series);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the colour of every row's trace in its colour cell.
  void sgColorsPrepareCanvas();
  void sgColorsResize();

  std::unique_ptr<Ui::TfmSelectColor> ui;
  TChart* FChart = nullptr;
  // The trace of each row, by identity.
  std::vector<SeriesId> FRows;
};
