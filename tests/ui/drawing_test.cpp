// When the charts are drawn: an opening draws the graph once and leaves the
// Smith chart behind its tab until that is shown; a wheel step and a burst
// of resizes each draw once.
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include "plot/tchart.h"
#include "ui/chartview/chartcolor.h"
#include "ui/chartview/chartview.h"
#include "ui/qt_wait.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using DrawingTest = WindowTest;

// Runs the event loop until nothing is left to do, drawing nothing itself.
void Idle() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// Drops a file on the window, as a user drags it from a file manager.
void DropFile(TfmMain& window, const QString& path) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &drop);
}

// Clicks a tab, leaving the drawing to the window.
void ClickTab(const TfmMain& window, const char* page) {
  auto* tabs = WindowTest::Child<QTabWidget>(window, "PC");
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(WindowTest::Child<QWidget>(window, page))).center());
}

TEST_F(DrawingTest, AnOpeningDrawsTheGraphOnceAndTheSmithChartWhenItsTabIsShown) {
  auto window = MakeWindow();
  ChartView* graph = window->GraphView();
  ChartView* smith = window->SmithView();
  QSignalSpy graphDrawn(graph, &QCustomPlot::afterReplot);
  QSignalSpy smithDrawn(smith, &QCustomPlot::afterReplot);

  DropFile(*window, Example("bandpass.s2p"));
  Idle();
  EXPECT_EQ(SeriesTitles(window->GraphChart()).size(), 3u);
  EXPECT_EQ(graphDrawn.count(), 1);
  ASSERT_EQ(window->SmithChart().SeriesCount(), 30u);
  const SeriesId trace = window->SmithChart().Series(29).Id();
  EXPECT_EQ(smithDrawn.count(), 0);
  EXPECT_EQ(smith->plottableFor(trace), nullptr);  // not even taken over yet

  ClickTab(*window, "tsSmith");
  Idle();
  EXPECT_EQ(smithDrawn.count(), 1);
  EXPECT_NE(smith->plottableFor(trace), nullptr);
  EXPECT_EQ(graphDrawn.count(), 1);
  // What the tab shows is the chart as the model has it now: its trace
  // where an image drawn afresh from the model has it (smoothing aside).
  const QImage shown = smith->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage fresh = smith->toPixmap().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), fresh.size());
  const QRgb traceColour = ToQColor(window->SmithChart().Series(29).SeriesColor()).rgb();
  int tracePixels = 0, alsoFresh = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) == traceColour) {
        ++tracePixels;
        alsoFresh += fresh.pixel(x, y) == traceColour;
      }
  EXPECT_GT(tracePixels, 500);
  EXPECT_GT(alsoFresh, tracePixels * 9 / 10);

  // Back on the graph, a unit change redraws it alone.
  ClickTab(*window, "tsGraph");
  Idle();
  const int graphBefore = int(graphDrawn.count());
  auto* units = Child<QComboBox>(*window, "cbUnits");
  QTest::keyClick(units, Qt::Key_Up);
  Idle();
  EXPECT_EQ(units->currentIndex(), fuMHz);
  EXPECT_EQ(graphDrawn.count(), graphBefore + 1);
  EXPECT_EQ(smithDrawn.count(), 1);
}

TEST_F(DrawingTest, AWheelStepAndABurstOfResizesDrawOnce) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowTab(*window, "tsSmith");
  ChartView* smith = window->SmithView();
  QSignalSpy drawn(smith, &QCustomPlot::afterReplot);
  QSignalSpy zoomed(smith, &ChartView::zoomed);
  const QPoint at = smith->axisRect()->rect().center();
  const ViewRectangle before = window->SmithChart().CurrentExtent();
  QWheelEvent wheel(QPointF(at), QPointF(smith->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(smith, &wheel);
  ASSERT_TRUE(zoomed.count() > 0 || zoomed.wait());
  Idle();
  EXPECT_LT(window->SmithChart().CurrentExtent().Width(), before.Width());
  EXPECT_EQ(drawn.count(), 1);

  drawn.clear();
  window->resize(window->size() + QSize(40, 30));
  window->resize(window->size() + QSize(40, 30));
  Idle();
  EXPECT_EQ(drawn.count(), 1);
}

}  // namespace
}  // namespace crvtest
