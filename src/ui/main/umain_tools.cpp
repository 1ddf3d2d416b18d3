// The chart tools' follow-ups: read-outs into the status bar, goal side
// marks after a wheel zoom, and the guard that keeps a resize from being
// taken for a pan drag.
#include <QMenu>
#include <QTimer>

#include "charts/uchartinfo.h"
#include "ui/chartview/chartresizeguard.h"
#include "ui/chartview/chartview.h"
#include "ui/main/umain.h"

void TfmMain::ConnectChartTools() {
  // The graph's panning comes back at a press on it; the statistics chart
  // waits for the timer. The Smith chart is not guarded.
  FResizeGuard = new ChartResizeGuard(this);
  FResizeGuard->timer().setObjectName("tmrFixer");
  FResizeGuard->guard(aChart, true);
  FResizeGuard->guard(statChart, false);

  for (ChartView* view : {aChart, SChart, statChart})
    connect(view, &ChartView::readout, this, [this](const QString& text) { SetStatus(text); });
  Bind(aChart, &ChartView::zoomed, &TfmMain::graphZoomWheelAfterMouseWheel);
  Bind(aChart, &ChartView::extentChanged, &TfmMain::aChartExtentChanged);

  connect(aChart, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PMChart->popup(aChart->mapToGlobal(pos)); });
  connect(SChart, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PMSmith->popup(SChart->mapToGlobal(pos)); });
  connect(statChart, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PMStats->popup(statChart->mapToGlobal(pos)); });
}

QTimer* TfmMain::FixerTimer() const { return &FResizeGuard->timer(); }

void TfmMain::graphZoomWheelAfterMouseWheel() { FChartHelper->FineGoalSideMarks(); }
