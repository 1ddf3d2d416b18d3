#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class ChartView;

// Keeps the resizing of a chart from being taken for a pan drag: a resize
// turns that chart's panning off and starts the one-shot timer "tmrFixer",
// whose expiry turns panning back on for every guarded chart. A resize while
// the timer runs does not restart it, so the interval counts from the first
// resize of a burst.
//
// One guard (one timer) serves all the window's charts, so the main window
// owns it, as it owns the charts.
class ChartResizeGuard : public QObject {
  Q_OBJECT

 public:
  static constexpr int DefaultIntervalMs = 600;

  explicit ChartResizeGuard(QObject* parent = nullptr);

  // Watches the chart's resizes. With pressEnablesPan, any mouse press on the
  // chart turns its panning back on at once (the timer still runs on).
  void guard(ChartView* view, bool pressEnablesPan = false);

  QTimer& timer() { return FTimer; }
  const QTimer& timer() const { return FTimer; }

 private:
  void ChartResized(ChartView* view);
  void TimerFired();

  QTimer FTimer;
  std::vector<QPointer<ChartView>> FViews;
};
