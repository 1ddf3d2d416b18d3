/*
 * Tests ChartResizeGuard on two shown chart views, each with a two-point line series. Only the
 * graph is guarded with pressEnablesPan. A resize of either view turns its panning off and starts
 * the guard's single-shot timer. When the timer fires, panning comes back on for both views. A
 * mouse press restores panning at once, but only on the graph.
 */
#include "ui/qt_print.h"
#include "ui/chartview/chartresizeguard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>

#include <functional>
#include <memory>

#include "plot/tchart.h"
#include "plot/tlineseries.h"
#include "ui/chartview/chartview.h"
#include "ui/qt_wait.h"

namespace {

// Sends the event synchronously, so the guard and the view have handled the press by the time this
// returns.
void Press(QWidget* w, QPointF pos) {
  QMouseEvent event(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

class ChartResizeGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (TChart* chart : {&graphChart, &statChart}) {
      auto s = std::make_unique<TLineSeries>();
      s->AddXY(0, 0);
      s->AddXY(1, 1);
      chart->AddSeries(std::move(s));
    }
    graph = std::make_unique<ChartView>(graphChart);
    stats = std::make_unique<ChartView>(statChart);
    for (ChartView* v : {graph.get(), stats.get()}) {
      v->resize(300, 200);
      v->show();
    }
    // Handles the events of showing before the guard is applied. The tests then start with panning
    // on and the timer idle.
    QCoreApplication::processEvents();
    guard.guard(graph.get(), /*pressEnablesPan=*/true);
    guard.guard(stats.get());
  }

  TChart graphChart;
  TChart statChart;
  std::unique_ptr<ChartView> graph;
  std::unique_ptr<ChartView> stats;
  ChartResizeGuard guard;
};

TEST_F(ChartResizeGuardTest, TimerIsTheWindowsFixer) {
  EXPECT_EQ(guard.timer().objectName(), "tmrFixer");
  EXPECT_EQ(guard.timer().interval(), 600);
  EXPECT_TRUE(guard.timer().isSingleShot());
  EXPECT_FALSE(guard.timer().isActive());
}

TEST_F(ChartResizeGuardTest, TimerTurnsPanningOfEveryChartBackOn) {
  // A short interval keeps the wait for the timer brief.
  guard.timer().setInterval(30);
  graph->resize(320, 220);
  QCoreApplication::processEvents();
  EXPECT_FALSE(graph->panEnabled());
  EXPECT_TRUE(stats->panEnabled());
  EXPECT_TRUE(guard.timer().isActive());
  stats->resize(320, 220);
  QCoreApplication::processEvents();
  EXPECT_FALSE(stats->panEnabled());

  ASSERT_TRUE(WaitUntil([&] { return graph->panEnabled() && stats->panEnabled(); }));
  EXPECT_FALSE(guard.timer().isActive());  // it fires once per start

  // The next resize turns the chart's panning off again.
  graph->resize(300, 200);
  QCoreApplication::processEvents();
  EXPECT_FALSE(graph->panEnabled());
  ASSERT_TRUE(WaitUntil([&] { return graph->panEnabled(); }));
}

TEST_F(ChartResizeGuardTest, ResizesDuringTheCountDoNotRestartIt) {
  // The interval is long enough that the timer never fires during the test. Only its remaining
  // time is checked.
  guard.timer().setInterval(10000);
  graph->resize(320, 220);
  QCoreApplication::processEvents();
  ASSERT_TRUE(guard.timer().isActive());
  // After 50 ms, a timer that was not restarted has at most 9960 ms left, which allows 10 ms of
  // slack.
  QThread::msleep(50);
  graph->resize(340, 240);
  QCoreApplication::processEvents();
  // Still counting from the first resize.
  EXPECT_LE(guard.timer().remainingTime(), 10000 - 40);
}

// Both views are resized so their panning is off. Then the guarded graph and the statistics chart
// are pressed in turn.
TEST_F(ChartResizeGuardTest, PressTurnsTheGraphsPanningOnAtOnce) {
  guard.timer().setInterval(10000);
  graph->resize(320, 220);
  stats->resize(320, 220);
  QCoreApplication::processEvents();
  ASSERT_FALSE(graph->panEnabled());
  ASSERT_FALSE(stats->panEnabled());
  graph->replot();
  Press(graph.get(), QPointF(150, 100));
  EXPECT_TRUE(graph->panEnabled());
  EXPECT_TRUE(graph->panTool().IsPressed());  // this very press starts a drag
  Press(stats.get(), QPointF(150, 100));
  EXPECT_FALSE(stats->panEnabled());  // the statistics chart waits for the timer
}

}  // namespace
