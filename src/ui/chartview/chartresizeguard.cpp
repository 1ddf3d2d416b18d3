/*
 * Routes each guarded chart's resized signal to ChartResized and the shared timer's timeout to
 * TimerFired. FViews keeps the guarded charts as QPointers, so a chart deleted before the timer
 * expires is skipped.
 */
#include "ui/chartview/chartresizeguard.h"

#include "ui/chartview/chartview.h"

ChartResizeGuard::ChartResizeGuard(QObject* parent) : QObject(parent), FTimer(this) {
  FTimer.setObjectName(QStringLiteral("tmrFixer"));
  FTimer.setInterval(DefaultIntervalMs);
  FTimer.setSingleShot(true);
  // The interval counts from the first resize of a burst; keep it to the millisecond.
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &ChartResizeGuard::TimerFired);
}

void ChartResizeGuard::guard(ChartView* view, bool pressEnablesPan) {
  if (!view) return;
  FViews.emplace_back(view);
  // The lambda captures the view so the handler knows which chart resized. Guarding one chart
  // twice connects it twice and lists it twice.
  connect(view, &ChartView::resized, this, [this, view] { ChartResized(view); });
  if (pressEnablesPan) {
    connect(view, &QCustomPlot::mousePress, this, [view] { view->setPanEnabled(true); });
  }
}

void ChartResizeGuard::ChartResized(ChartView* view) {
  view->setPanEnabled(false);
  if (!FTimer.isActive()) FTimer.start();
}

void ChartResizeGuard::TimerFired() {
  for (const auto& view : FViews) {
    if (view) view->setPanEnabled(true);
  }
}
