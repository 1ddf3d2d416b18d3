/*
 * Tests the chart view, the widget that mirrors a chart model into library plottables, a legend,
 * axes and a title, and draws dense traces in reduced form. Free tests check how model colours and
 * pointer styles map to the library's colours and marker shapes. The fixture shows a 640 by 420
 * view over its own chart. Most tests change the model, call replot, then inspect the plottables,
 * the legend, the axes or a rendered pixmap. Mouse and wheel input is sent straight to the widget
 * as synthetic events, so the view's handlers have run when each send returns.
 */
#include "ui/qt_print.h"
#include "ui/chartview/chartview.h"
#include "ui/chartview/densecurve.h"
#include "ui/qt_wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plot/tchart.h"
#include "plot/tlineseries.h"
#include "plot/tpolarseries.h"
#include "ui/chartview/chartcolor.h"
#include "ui/chartview/chartstyle.h"

namespace {

// One pass over pending events, so a show or resize has taken effect before sizes or pixels are
// read.
void Settle() { QCoreApplication::processEvents(); }

// Builds a series of type S by handing each point's X and Y to AddXY in list order; for a polar
// series these are passed as given, with X as the angle and Y as the radius.
template <typename S = TLineSeries>
std::unique_ptr<S> MakeSeries(std::vector<TDoublePoint> points, TColor colour,
                              std::string title = {}) {
  auto s = std::make_unique<S>();
  for (const auto& p : points) s->AddXY(p.X, p.Y);
  s->SetSeriesColor(colour);
  s->SetTitle(std::move(title));
  return s;
}

// The pen colour is what the tests compare with the series colour after the model's colour has
// been mapped.
QColor PenColour(const QCPAbstractPlottable* p) { return p->pen().color(); }

// A null area means the whole image. Any area is clipped to the image first, so a box around a
// point at the edge never reads outside it; for example, a 3 by 3 box at (-1, -1) shrinks to 2 by
// 2. Returns at the first matching pixel, and false when the clipped area is empty.
bool HasPixel(const QImage& image, const std::function<bool(QColor)>& wanted,
              QRect area = QRect()) {
  if (area.isNull()) area = image.rect();
  area = area.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (wanted(image.pixelColor(x, y))) return true;
    }
  }
  return false;
}

// The event carries the changed button and the held buttons separately: a drag step passes
// NoButton as the button with LeftButton held. sendEvent delivers at once, with no queue in
// between.
void SendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

// The angle goes in as the vertical angle delta, where 120 is one wheel notch; there is no pixel
// delta, no scroll phase, and the direction is not inverted.
void SendWheel(QWidget* w, QPointF pos, int angle) {
  QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &event);
}

// A shown view of its own chart; the view goes before the chart.
class ChartViewTest : public ::testing::Test {
 protected:
  // The view takes the chart by reference, so it is made here once the chart exists. Showing it
  // and settling before the first replot gives the widget its real size, so axis ranges and pixel
  // mappings refer to 640 by 420.
  void SetUp() override {
    view = std::make_unique<ChartView>(chart);
    view->resize(640, 420);
    view->show();
    Settle();
    view->replot();
  }

  // The chart takes ownership of the series; only its id comes back for later lookups.
  SeriesId Add(std::unique_ptr<TChartSeries> series) {
    return chart.AddSeries(std::move(series)).Id();
  }

  // Maps model coordinates to widget pixels through the view's current axes, so it reflects the
  // most recent replot.
  QPointF PixelOf(double x, double y) const {
    return {view->xAxis->coordToPixel(x), view->yAxis->coordToPixel(y)};
  }

  TChart chart;
  // Held by pointer so that construction can wait until SetUp.
  std::unique_ptr<ChartView> view;
};

// The model keeps red in the lowest byte: 0x123456 gives red 0x56, green 0x34 and blue 0x12. Both
// clNone and clTAColor come out fully transparent.
TEST(ChartColourTest, RedIsTheLowestByte) {
  struct Case {
    TColor Colour;
    QColor Expected;
  };
  const Case cases[] = {
      {clRed, QColor(255, 0, 0)},         {clBlue, QColor(0, 0, 255)},
      {clGreen, QColor(0, 128, 0)},       {clGray, QColor(128, 128, 128)},
      {0x123456, QColor(0x56, 0x34, 0x12)}, {clNone, QColor(Qt::transparent)},
      {clTAColor, QColor(Qt::transparent)},
  };
  // Printed in hex, so a failing case shows the colour in byte form.
  for (const auto& c : cases) EXPECT_EQ(ToQColor(c.Colour), c.Expected) << std::hex << c.Colour;
}

// Each pointer style maps to the nearest library marker shape and a filled or outline flag; styles
// with no library shape use ssCustom with an outline path of their own.
TEST(ChartStyleTest, EveryPointerStyleHasTheNearestShape) {
  using S = QCPScatterStyle;
  struct Case {
    TSeriesPointerStyle Style;
    S::ScatterShape Shape;
    bool Filled;
  };
  const Case cases[] = {
      {psNone, S::ssNone, true},          {psRectangle, S::ssSquare, true},
      {psCircle, S::ssCircle, true},      {psCross, S::ssPlus, false},
      {psDiagCross, S::ssCross, false},   {psStar, S::ssStar, false},
      {psLowBracket, S::ssCustom, false}, {psHighBracket, S::ssCustom, false},
      {psLeftBracket, S::ssCustom, false}, {psRightBracket, S::ssCustom, false},
      {psDiamond, S::ssDiamond, true},    {psTriangle, S::ssTriangle, true},
      {psLeftTriangle, S::ssCustom, true}, {psRightTriangle, S::ssCustom, true},
      {psVertBar, S::ssCustom, false},    {psHorBar, S::ssCustom, false},
      {psPoint, S::ssDot, false},         {psDownTriangle, S::ssTriangleInverted, true},
      {psHexagon, S::ssCustom, true},     {psFullStar, S::ssCustom, true},
  };
  // The table must cover every style, so adding a style without a case here fails the test.
  ASSERT_EQ(std::size(cases), std::size_t(SeriesPointerStyleCount));
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Style));
    const PointerShape shape = PointerShapeFor(c.Style);
    EXPECT_EQ(shape.Shape, c.Shape);
    EXPECT_EQ(shape.Filled, c.Filled);
    if (c.Shape == S::ssCustom) {
      // Our own outlines fit the library's 6-pixel marker box.
      ASSERT_FALSE(shape.Path.isEmpty());
      EXPECT_LE(shape.Path.boundingRect().width(), 7.0);
      EXPECT_LE(shape.Path.boundingRect().height(), 7.0);
    }
  }
}

// While the pointer is not visible the style is ssNone whatever Style says. Once visible, the
// brush takes the series colour and the pen takes the pointer's PenColor. A third argument
// replaces the brush colour, and an outline style such as psCross gets no brush at all.
TEST(ChartStyleTest, MarkerColoursSizeAndVisibility) {
  TSeriesPointer pointer;
  EXPECT_EQ(ScatterStyleFor(pointer, clRed).shape(), QCPScatterStyle::ssNone);  // hidden
  pointer.Visible = true;
  pointer.Style = psCircle;
  pointer.PenColor = clBlue;
  const QCPScatterStyle own = ScatterStyleFor(pointer, clRed);
  EXPECT_EQ(own.shape(), QCPScatterStyle::ssCircle);
  EXPECT_EQ(own.brush().color(), QColor(255, 0, 0));  // brush in the series colour
  EXPECT_EQ(own.pen().color(), QColor(0, 0, 255));
  EXPECT_EQ(own.size(), 9.0);  // half-width 4 around the centre pixel
  EXPECT_EQ(ScatterStyleFor(pointer, clRed, clGreen).brush().color(), QColor(0, 128, 0));
  pointer.Style = psCross;
  EXPECT_EQ(ScatterStyleFor(pointer, clRed).brush().style(), Qt::NoBrush);
}

// Three series take three plottable kinds. A has x ascending and becomes a graph with adaptive
// sampling. B's x runs 0, 2, 1, so it becomes a curve. The polar series C becomes a curve of
// converted points. B is kept out of the legend, which leaves two entries.
TEST_F(ChartViewTest, MirrorsSeriesKindsColoursAndLegend) {
  const SeriesId a = Add(MakeSeries({{0, 0}, {1, 2}, {2, 1}}, clRed, "A"));
  auto unordered = MakeSeries({{0, 0}, {2, 1}, {1, 3}}, clGreen, "B");
  unordered->SetShowInLegend(false);
  const SeriesId b = Add(std::move(unordered));
  const SeriesId c =
      Add(MakeSeries<TPolarSeries>({{0, 1}, {M_PI / 2, 2}, {M_PI, 1}}, clBlue, "C"));
  view->replot();

  EXPECT_EQ(view->mirroredSeries(), (std::vector<SeriesId>{a, b, c}));
  EXPECT_EQ(view->plottableCount(), 3);
  ASSERT_NE(qobject_cast<QCPGraph*>(view->plottableFor(a)), nullptr);
  EXPECT_TRUE(qobject_cast<QCPGraph*>(view->plottableFor(a))->adaptiveSampling());
  ASSERT_NE(qobject_cast<QCPCurve*>(view->plottableFor(b)), nullptr);
  auto* polar = qobject_cast<QCPCurve*>(view->plottableFor(c));
  ASSERT_NE(polar, nullptr);
  EXPECT_EQ(PenColour(view->plottableFor(a)), QColor(255, 0, 0));
  EXPECT_EQ(PenColour(view->plottableFor(b)), QColor(0, 128, 0));
  EXPECT_EQ(PenColour(view->plottableFor(c)), QColor(0, 0, 255));

  // Polar points stand at (r cos a, r sin a), joined in list order.
  ASSERT_EQ(polar->data()->size(), 3);
  // Point 1 has angle pi/2 and radius 2, giving (0, 2); point 2 has angle pi and radius 1, giving
  // (-1, 0).
  EXPECT_NEAR(polar->data()->at(1)->key, 0.0, 1e-12);
  EXPECT_NEAR(polar->data()->at(1)->value, 2.0, 1e-12);
  EXPECT_NEAR(polar->data()->at(2)->key, -1.0, 1e-12);

  ASSERT_EQ(view->legend->itemCount(), 2);
  EXPECT_TRUE(view->legend->visible());
  auto legendName = [this](int i) {
    return static_cast<QCPPlottableLegendItem*>(view->legend->item(i))->plottable()->name();
  };
  EXPECT_EQ(legendName(0), "A");
  EXPECT_EQ(legendName(1), "C");
}

// Removing B must leave A's and C's plottables in place, compared by pointer. After that removal
// the model's order is A, C, so MoveSeries(1, 0) puts C first.
TEST_F(ChartViewTest, FollowsRemovalAndReorderIncrementally) {
  const SeriesId a = Add(MakeSeries({{0, 0}, {1, 1}}, clRed, "A"));
  const SeriesId b = Add(MakeSeries({{0, 1}, {1, 0}}, clGreen, "B"));
  const SeriesId c = Add(MakeSeries({{0, 2}, {1, 2}}, clBlue, "C"));
  view->replot();
  QCPAbstractPlottable* plottableA = view->plottableFor(a);
  QCPAbstractPlottable* plottableC = view->plottableFor(c);

  chart.DeleteSeriesById(b);
  view->replot();
  EXPECT_EQ(view->plottableCount(), 2);
  EXPECT_EQ(view->plottableFor(b), nullptr);
  EXPECT_EQ(view->plottableFor(a), plottableA);  // untouched series keep their plottables
  EXPECT_EQ(view->plottableFor(c), plottableC);

  chart.MoveSeries(1, 0);  // C before A
  view->replot();
  EXPECT_EQ(view->mirroredSeries(), (std::vector<SeriesId>{c, a}));
  // Drawing order: the layer's children in the model's order.
  std::vector<QCPLayerable*> drawn;
  // Only the two plottables are picked out of the layer's children, so any other layerables on the
  // main layer do not affect the comparison.
  for (QCPLayerable* l : view->layer("main")->children()) {
    if (l == plottableA || l == plottableC) drawn.push_back(l);
  }
  EXPECT_EQ(drawn, (std::vector<QCPLayerable*>{plottableC, plottableA}));
  ASSERT_EQ(view->legend->itemCount(), 2);
  EXPECT_EQ(static_cast<QCPPlottableLegendItem*>(view->legend->item(0))->plottable(), plottableC);

  // Once every series is gone the legend is hidden as well.
  chart.ClearSeries();
  view->replot();
  EXPECT_EQ(view->plottableCount(), 0);
  EXPECT_FALSE(view->legend->visible());
}

// With one entry, the legend sits in a column right of the plot and only as tall as its entries.
TEST_F(ChartViewTest, LegendStandsBesideThePlotAndWrapsIntoColumns) {
  Add(MakeSeries({{0, 0}, {1, 1}}, clRed, "first"));
  view->replot();
  ASSERT_TRUE(view->legend->visible());
  const QRect plot = view->axisRect()->outerRect();
  const QRect legend = view->legend->outerRect();
  EXPECT_GE(legend.left(), plot.right());  // right of the plot, never on it
  EXPECT_LE(legend.right(), view->width());
  EXPECT_LT(legend.height(), view->height() / 2);  // its own height, not the column's

  // More entries than one column holds: they wrap, the plot keeps its room.
  for (int i = 0; i < 60; ++i) Add(MakeSeries({{0, double(i)}, {1, double(i)}}, clBlue, "trace " + std::to_string(i)));
  view->replot();
  const int rows = view->legendRows();
  ASSERT_GT(rows, 0);
  EXPECT_LT(rows, 61);
  EXPECT_GE(view->legend->columnCount(), (61 + rows - 1) / rows);
  EXPECT_FALSE(view->legend->outerRect().intersects(view->axisRect()->rect()));
  EXPECT_LE(view->legend->outerRect().bottom(), view->rect().bottom());
  EXPECT_GT(view->axisRect()->width(), 0);

  // Without entries the column goes and the plot takes the width again.
  chart.ClearSeries();
  // A single series kept out of the legend leaves no entries, so the legend column is dropped and
  // the plot's outer width grows past the first measurement.
  Add(MakeSeries({{0, 0}, {1, 1}}, clRed));
  chart.Series(0).SetShowInLegend(false);
  view->replot();
  EXPECT_FALSE(view->legend->visible());
  EXPECT_EQ(view->plotLayout()->columnCount(), 1);
  EXPECT_GT(view->axisRect()->outerRect().width(), plot.width());
}

// The twenty thousand points come in one at a time, with no update bracket around them. The
// infinity at index 5 must come out as NaN in the graph data, so it is drawn as a gap.
TEST_F(ChartViewTest, DataChangesCatchUpAndSwitchThePlottableKind) {
  const SeriesId other = Add(MakeSeries({{0, 0}, {1, 1}}, clRed));
  auto& trace = chart.AddSeries(std::make_unique<TLineSeries>());
  // Point by point, without an update bracket: one copy at the next replot.
  for (int i = 0; i < 20000; ++i) trace.AddXY(i, std::sin(i * 1e-3));
  trace.SetYValue(5, std::numeric_limits<double>::infinity());
  view->replot();
  QCPAbstractPlottable* otherPlottable = view->plottableFor(other);
  auto* graph = qobject_cast<QCPGraph*>(view->plottableFor(trace.Id()));
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->data()->size(), 20000);
  EXPECT_TRUE(std::isnan(graph->data()->at(5)->value));  // drawn as a gap
  // Dense on screen: drawn without smoothing; a sparse trace keeps it.
  EXPECT_FALSE(graph->antialiased());
  // The two-point series stays smoothed, so the smoothing choice is made per plottable.
  EXPECT_TRUE(view->plottableFor(other)->antialiased());

  // The 20,001st point breaks the x order, and a trace that large becomes a DenseCurve. After the
  // clear, 100 descending points become a plain curve. At each switch the plottable count stays 2,
  // the other series keeps its plottable pointer, and the model's order is kept.
  trace.AddXY(-1, 0);  // x no longer ascends: thousands of points drawn dense
  view->replot();
  ASSERT_NE(qobject_cast<DenseCurve*>(view->plottableFor(trace.Id())), nullptr);
  EXPECT_EQ(view->plottableCount(), 2);
  trace.Clear();
  for (int i = 0; i < 100; ++i) trace.AddXY(-i, i);  // a few: a curve
  view->replot();
  auto* curve = qobject_cast<QCPCurve*>(view->plottableFor(trace.Id()));
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->data()->size(), 100);
  EXPECT_EQ(view->plottableCount(), 2);
  EXPECT_EQ(view->plottableFor(other), otherPlottable);
  EXPECT_EQ(view->mirroredSeries(), (std::vector<SeriesId>{other, trace.Id()}));
}

// A Smith trace of 200,000 random points is drawn reduced to what its
// pixels show; the image is the very one the whole drawing gives, and the
// trace's pixels are really there.
TEST_F(ChartViewTest, ReducedDenseDrawingShowsThePixelsOfTheWholeDrawing) {
  // The fixed seed gives the same points on every run. Every thousandth point jumps to a fresh
  // random angle and radius, and the steps between are small, clamped to radii from 0 to 50. Every
  // third point is placed at random, which gives long segments across the disc. Taking 50 times
  // the square root of a uniform number spreads radii evenly over the disc's area.
  chart.SetProportional(true);
  chart.SetAxesVisible(false);
  std::mt19937_64 engine(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto trace = std::make_unique<TPolarSeries>();
  double angle = 0, radius = 20;
  for (int i = 0; i < 200000; ++i) {
    // A wander with jumps: long runs in one pixel, and segments across.
    if (i % 1000 == 0) {
      angle = 6.283185307179586 * unit(engine);
      radius = 50 * std::sqrt(unit(engine));
    }
    angle += 0.01 * (unit(engine) - 0.5);
    radius = std::clamp(radius + 0.05 * (unit(engine) - 0.5), 0.0, 50.0);
    trace->AddXY(i % 3 == 0 ? 6.283185307179586 * unit(engine) : angle, i % 3 == 0 ? 50 * std::sqrt(unit(engine)) : radius);
  }
  trace->SetSeriesColor(clRed);
  trace->SetLineWidth(3);
  const SeriesId id = Add(std::move(trace));
  view->replot();
  ASSERT_NE(qobject_cast<DenseCurve*>(view->plottableFor(id)), nullptr);
  // Reduced drawing is asserted to be on by default. The same view is rendered with it on and off
  // and then switched back; the QImage equality compares every pixel.
  ASSERT_TRUE(view->reducedDrawing());
  const QImage reduced = view->toPixmap().toImage();
  view->setReducedDrawing(false);
  const QImage whole = view->toPixmap().toImage();
  view->setReducedDrawing(true);
  ASSERT_EQ(reduced.size(), whole.size());
  EXPECT_TRUE(reduced == whole);
  int red = 0;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x) red += whole.pixelColor(x, y) == QColor(255, 0, 0);
  // At least a tenth of the image must be pure red; at 640 by 420 that is more than 26,880 pixels.
  EXPECT_GT(red, whole.width() * whole.height() / 10);
}

// A dense trace whose points move within the same extents is drawn anew,
// not shown as it was drawn before.
TEST_F(ChartViewTest, DenseTraceIsDrawnAnewWhenItsPointsMove) {
  // The points (0, 0) and (100, 100) fix the extents. The twenty thousand points alternate between
  // x = 10 and x = 90 at y = 25, which draws a dense back-and-forth line through the middle.
  auto trace = MakeSeries({{0, 0}, {100, 100}}, clRed);
  for (int i = 0; i < 20000; ++i) trace->AddXY(i % 2 == 0 ? 10 : 90, 25);
  TChartSeries& series = chart.AddSeries(std::move(trace));
  view->replot();
  ASSERT_NE(qobject_cast<DenseCurve*>(view->plottableFor(series.Id())), nullptr);
  // Renders afresh on each call and looks for pure red in the 3 by 3 box around the mapped pixel.
  const auto redAt = [&](double x, double y) {
    const QImage image = view->toPixmap().toImage();
    const QPointF p = PixelOf(x, y);
    return HasPixel(image, [](QColor c) { return c == QColor(255, 0, 0); },
                    QRect(int(p.x()) - 1, int(p.y()) - 1, 3, 3));
  };
  EXPECT_TRUE(redAt(50, 25));
  EXPECT_FALSE(redAt(50, 75));
  // Every point from index 2 on moves to y = 75 inside the update bracket, while the two extent
  // points stay put. The extents are therefore unchanged, and only a fresh drawing moves the red
  // from y = 25 to y = 75.
  series.BeginUpdate();
  for (std::size_t i = 2; i < series.Count(); ++i) series.SetYValue(i, 75);
  series.EndUpdate();
  view->replot();
  EXPECT_FALSE(redAt(50, 25));
  EXPECT_TRUE(redAt(50, 75));
}

// A dense trace given another colour shows it at the very pixels it covered;
// given another width, it covers more of them.
TEST_F(ChartViewTest, DenseTraceTakesANewColourAndWidth) {
  // The points fall at random in x from 30 to 70 and y from 20 to 50, well inside the extents set
  // by (0, 0) and (100, 100).
  std::mt19937_64 engine(3);
  std::uniform_real_distribution<double> unit(0.0, 100.0);
  auto trace = MakeSeries({{0, 0}, {100, 100}}, clRed);
  for (int i = 0; i < 20000; ++i) trace->AddXY(unit(engine) * 0.4 + 30, unit(engine) * 0.3 + 20);
  TChartSeries& series = chart.AddSeries(std::move(trace));
  view->replot();
  ASSERT_NE(qobject_cast<DenseCurve*>(view->plottableFor(series.Id())), nullptr);
  // Counted on the plot only: the legend's sample line follows the pen too.
  const QRect plot = view->axisRect()->rect();
  const auto count = [&](const QImage& image, QColor colour) {
    int n = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
      for (int x = plot.left(); x <= plot.right(); ++x) n += image.pixelColor(x, y) == colour;
    return n;
  };
  const QImage red = view->toPixmap().toImage();
  series.SetSeriesColor(clBlue);
  view->replot();
  const QImage blue = view->toPixmap().toImage();
  ASSERT_EQ(red.size(), blue.size());
  // After the change to blue, each formerly red pixel must be exactly blue and each other pixel
  // unchanged. The two counts must together cover the whole plot area.
  const int covered = count(red, QColor(255, 0, 0));
  EXPECT_GT(covered, 1000);
  EXPECT_EQ(count(blue, QColor(255, 0, 0)), 0);
  int moved = 0, kept = 0;
  for (int y = plot.top(); y <= plot.bottom(); ++y)
    for (int x = plot.left(); x <= plot.right(); ++x) {
      const bool wasRed = red.pixelColor(x, y) == QColor(255, 0, 0);
      moved += wasRed && blue.pixelColor(x, y) == QColor(0, 0, 255);
      kept += !wasRed && blue.pixel(x, y) == red.pixel(x, y);
    }
  EXPECT_EQ(moved, covered);
  EXPECT_EQ(kept, plot.width() * plot.height() - covered);
  // Two pixels more of line width must cover more pixels than the thinner line did.
  series.SetLineWidth(series.LineWidth() + 2);
  view->replot();
  EXPECT_GT(count(view->toPixmap().toImage(), QColor(0, 0, 255)), covered);
}

// A hidden view draws nothing however its chart changes, but an image of it
// (an export) shows the chart as it is, dense trace and all.
TEST_F(ChartViewTest, HiddenViewDrawsNothingButItsImageShowsTheChart) {
  // The replot counter is connected after hiding, so any draw by the hidden view would show up as
  // a nonzero count.
  view->hide();
  int draws = 0;
  QObject::connect(view.get(), &QCustomPlot::afterReplot, [&] { ++draws; });
  auto trace = MakeSeries({{0, 0}, {100, 100}}, clRed);
  for (int i = 0; i < 20000; ++i) trace->AddXY(i % 2 == 0 ? 10 : 90, 25);
  const SeriesId id = Add(std::move(trace));
  view->replot();
  Settle();
  EXPECT_EQ(draws, 0);
  // An export at an explicit size renders the dense trace even though the view is hidden, and it
  // does not count as a replot.
  const QImage image = view->toPixmap(640, 420).toImage();
  ASSERT_NE(qobject_cast<DenseCurve*>(view->plottableFor(id)), nullptr);
  const QPointF p = PixelOf(50, 25);
  EXPECT_TRUE(HasPixel(image, [](QColor c) { return c == QColor(255, 0, 0); },
                       QRect(int(p.x()) - 1, int(p.y()) - 1, 3, 3)));
  EXPECT_EQ(draws, 0);
}

// Line width, pointer style, axis titles and the chart title must reach the pen, the scatter
// style, the axis labels and a text element in the top cell of the layout.
TEST_F(ChartViewTest, StyleAndAppearanceFollowTheModel) {
  auto& s = chart.AddSeries(MakeSeries({{0, 0}, {1, 1}, {2, 0}, {3, 2}}, clRed, "T"));
  s.SetLineWidth(3);
  s.SetPointerVisible(true);
  s.SetPointerStyle(psDiamond);
  s.SetColor(1, clBlue);
  chart.SetTitle("Chart");
  chart.SetBottomAxisTitle("Frequency (GHz)");
  chart.SetLeftAxisTitle("dB");
  view->replot();
  auto* g = qobject_cast<QCPGraph*>(view->plottableFor(s.Id()));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->pen().width(), 3);
  EXPECT_EQ(g->scatterStyle().shape(), QCPScatterStyle::ssDiamond);
  EXPECT_EQ(view->xAxis->label(), "Frequency (GHz)");
  EXPECT_EQ(view->yAxis->label(), "dB");
  auto* title = qobject_cast<QCPTextElement*>(view->plotLayout()->element(0, 0));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Chart");

  // The point with a colour of its own shows its marker in that colour.
  const QImage image = view->toPixmap().toImage();
  // The 7 by 7 box matches the marker's 9-pixel size, with some slack.
  const QPointF p = PixelOf(1, 1);
  EXPECT_TRUE(HasPixel(image, [](QColor c) { return c == QColor(0, 0, 255); },
                       QRect(int(p.x()) - 3, int(p.y()) - 3, 7, 7)));

  // A series that is not active is hidden and loses its legend entry. An empty title removes the
  // text element from the layout instead of leaving it blank.
  s.SetActive(false);
  chart.SetAxesVisible(false);
  chart.SetTitle("");
  view->replot();
  EXPECT_FALSE(g->visible());
  EXPECT_EQ(view->legend->itemCount(), 0);
  EXPECT_FALSE(view->xAxis->visible());
  EXPECT_FALSE(view->yAxis->visible());
  EXPECT_EQ(qobject_cast<QCPTextElement*>(view->plotLayout()->element(0, 0)), nullptr);
}

// Changes made inside the chart's update bracket show up at the next replot as just the new
// series, in model order.
TEST_F(ChartViewTest, ResetRebuildsFromTheModel) {
  Add(MakeSeries({{0, 0}, {1, 1}}, clRed));
  view->replot();
  chart.BeginUpdate();
  chart.ClearSeries();
  const SeriesId a = Add(MakeSeries({{0, 0}, {3, 1}}, clGreen, "A"));
  const SeriesId b = Add(MakeSeries<TPolarSeries>({{0, 1}, {1, 1}}, clBlue, "B"));
  chart.EndUpdate();
  view->replot();
  EXPECT_EQ(view->mirroredSeries(), (std::vector<SeriesId>{a, b}));
  EXPECT_EQ(view->plottableCount(), 2);
  EXPECT_EQ(PenColour(view->plottableFor(b)), QColor(0, 0, 255));
}

// The model's mapping must match the axes' pixel conversion to within 1e-9. The axis ranges must
// equal the data extents exactly, with no padding.
TEST_F(ChartViewTest, ModelMappingIsThePixelsOnScreen) {
  Add(MakeSeries({{-3, -40}, {7, 5}}, clRed));
  view->replot();
  const auto mapping = chart.Mapping();
  ASSERT_TRUE(mapping);
  for (double v : {-3.0, 0.0, 2.5, 7.0}) {
    EXPECT_NEAR(mapping->XGraphToImage(v), view->xAxis->coordToPixel(v), 1e-9);
  }
  for (double v : {-40.0, -10.0, 5.0}) {
    EXPECT_NEAR(mapping->YGraphToImage(v), view->yAxis->coordToPixel(v), 1e-9);
  }
  EXPECT_EQ(view->xAxis->range(), QCPRange(-3, 7));
  EXPECT_EQ(view->yAxis->range(), QCPRange(-40, 5));
}

// A proportional chart must give the same pixels per unit on both axes at every widget size. Pixel
// y grows downward, so y is measured from 1 to 0, and ScaleY has the opposite sign of ScaleX. The
// circle uses 65 points, and the last one repeats the first.
TEST_F(ChartViewTest, SmithScalesStayEqualAfterResizes) {
  chart.SetProportional(true);
  chart.SetAxesVisible(false);
  chart.SetLegendVisible(false);
  std::vector<TDoublePoint> circle;
  for (int i = 0; i <= 64; ++i) circle.push_back({50 * std::cos(i * M_PI / 32), 50 * std::sin(i * M_PI / 32)});
  Add(MakeSeries(circle, clGray));
  for (const QSize size : {QSize(900, 500), QSize(400, 700), QSize(640, 640)}) {
    SCOPED_TRACE(size.width());
    view->resize(size);
    Settle();
    view->replot();
    ASSERT_EQ(view->viewport().size(), size);
    const double perUnitX = view->xAxis->coordToPixel(1) - view->xAxis->coordToPixel(0);
    const double perUnitY = view->yAxis->coordToPixel(0) - view->yAxis->coordToPixel(1);
    EXPECT_NEAR(perUnitX, perUnitY, 1e-9 * perUnitX);
    // The whole circle stays in sight.
    EXPECT_LE(view->xAxis->range().lower, -50);
    EXPECT_GE(view->xAxis->range().upper, 50);
    EXPECT_LE(view->yAxis->range().lower, -50);
    EXPECT_GE(view->yAxis->range().upper, 50);
    const auto mapping = chart.Mapping();
    ASSERT_TRUE(mapping);
    EXPECT_NEAR(mapping->ScaleX(), -mapping->ScaleY(), 1e-9 * mapping->ScaleX());
  }
}

// PNG and BMP keep the red line exact. JPEG is lossy, so it is checked with tolerances.
TEST_F(ChartViewTest, SavedImagesHaveTheWidgetSizeAndTheTraceColour) {
  auto trace = MakeSeries({{0, 0}, {1, 3}, {2, 1}, {3, 2}}, clRed);
  trace->SetLineWidth(3);
  Add(std::move(trace));
  view->replot();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString png = dir.filePath("chart.png");
  const QString bmp = dir.filePath("chart.bmp");
  const QString jpg = dir.filePath("chart.jpg");
  ASSERT_TRUE(view->savePng(png));
  ASSERT_TRUE(view->saveBmp(bmp));
  ASSERT_TRUE(view->saveJpg(jpg));
  for (const QString& name : {png, bmp}) {
    SCOPED_TRACE(name.toStdString());
    QImage image(name);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), view->size());
    EXPECT_TRUE(HasPixel(image, [](QColor c) { return c == QColor(255, 0, 0); }));
  }
  QImage lossy(jpg);
  ASSERT_FALSE(lossy.isNull());
  EXPECT_EQ(lossy.size(), view->size());
  EXPECT_TRUE(HasPixel(lossy, [](QColor c) { return c.red() > 200 && c.green() < 70 && c.blue() < 70; }));
  EXPECT_EQ(view->toPixmap().size(), view->size());

  // An image of another size leaves the widget's plot area to the model.
  const PlotArea area = chart.GetPlotArea();
  ASSERT_TRUE(view->savePng(dir.filePath("small.png"), 300, 200));
  EXPECT_EQ(QImage(dir.filePath("small.png")).size(), QSize(300, 200));
  EXPECT_EQ(chart.GetPlotArea(), area);
}

// Only points 1 and 2 get labels. The mark boxes sit 10 pixels above a point with y >= 0 and below
// one with y < 0; in pixels, above means a smaller y. clNone as the background gives an invalid
// colour. The image check uses tolerances, since text edges are blended.
TEST_F(ChartViewTest, MarksStandTenPixelsAwayInTheirFontColour) {
  chart.SetAxesVisible(false);
  auto s = MakeSeries({{-1, -1}, {0, 0.5}, {0.5, -0.5}, {1, 1}}, clGray);
  s->SetLabel(1, "0.8");
  s->SetLabel(2, "2.0");
  TChartMarks marks;
  marks.Visible = true;
  marks.Distance = 10;
  marks.FontColor = clBlue;
  marks.LinkVisible = false;
  marks.BackgroundColor = clNone;
  marks.BackgroundClear = true;
  s->SetMarks(marks);
  const SeriesId id = Add(std::move(s));
  view->replot();

  const auto placed = view->visibleMarks();
  ASSERT_EQ(placed.size(), 2u);  // points with empty labels show no mark
  EXPECT_EQ(placed[0].Series, id);
  EXPECT_EQ(placed[0].Index, 1u);
  EXPECT_EQ(placed[0].Text, "0.8");
  EXPECT_DOUBLE_EQ(placed[0].Box.bottom(), placed[0].Point.y() - 10);  // above a point with y >= 0
  EXPECT_DOUBLE_EQ(placed[1].Box.top(), placed[1].Point.y() + 10);     // below one with y < 0
  EXPECT_EQ(placed[0].Font, QColor(0, 0, 255));
  EXPECT_FALSE(placed[0].Background.isValid());
  EXPECT_FALSE(placed[0].Link);

  const QImage image = view->toPixmap().toImage();
  for (const auto& mark : placed) {
    EXPECT_TRUE(HasPixel(image, [](QColor c) { return c.blue() > 150 && c.red() < 120 && c.green() < 120; },
                         mark.Box.toAlignedRect()));
  }
}

// The goal series copies a mask with limit ticks. When zoomed fires, the handler reads the chart's
// mapping at that moment and moves ends 0 and 3 to 10 pixels below the rounded pixel of points 1
// and 2. After the replot, the offsets must still be exactly 10 pixels. That holds only if the
// mapping seen in the signal is the one used for the next drawing.
TEST_F(ChartViewTest, WheelZoomThenSideMarksAtTenPixels) {
  Add(MakeSeries({{0, -20}, {10, 0}}, clRed));
  // A goal-like mask: the line from point 1 to point 2, ticks at points 0 and 3.
  auto& goal = chart.AddSeries(MakeSeries({{2, -11}, {2, -10}, {8, -10}, {8, -11}}, clBlue));
  view->replot();
  std::vector<double> calls;
  QObject::connect(view.get(), &ChartView::zoomed, [&](double steps) {
    calls.push_back(steps);
    const auto mapping = chart.Mapping();
    ASSERT_TRUE(mapping);
    auto tick = [&](std::size_t line, std::size_t end) {
      const double p = std::nearbyint(mapping->YGraphToImage(goal.GetYValue(line)));
      goal.SetYValue(end, mapping->YImageToGraph(p + 10));  // a lower limit: 10 px below
    };
    tick(1, 0);
    tick(2, 3);
  });
  const QCPRange before = view->xAxis->range();
  SendWheel(view.get(), PixelOf(5, -10), 120);
  // The signal is waited for, not assumed to arrive during the send.
  ASSERT_TRUE(WaitUntil([&] { return calls.size() == 1; }));
  EXPECT_EQ(calls[0], 1.0);  // wheel up
  view->replot();
  // One notch up divides the x range by 1.1, and one notch down multiplies it by 1.1 again.
  EXPECT_NEAR(view->xAxis->range().size(), before.size() / 1.1, 1e-9);
  for (std::size_t end : {0u, 3u}) {
    const double line = view->yAxis->coordToPixel(goal.GetYValue(end == 0 ? 1 : 2));
    EXPECT_NEAR(view->yAxis->coordToPixel(goal.GetYValue(end)) - std::nearbyint(line), 10.0, 1e-6);
  }

  // Wheel down zooms out by the same factor.
  const QCPRange zoomed = view->xAxis->range();
  SendWheel(view.get(), PixelOf(5, -10), -120);
  ASSERT_TRUE(WaitUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls[1], -1.0);  // wheel down
  view->replot();
  EXPECT_NEAR(view->xAxis->range().size(), zoomed.size() * 1.1, 1e-9);
}

// A replot with nothing changed must not emit extentChanged; a new logical extent emits it exactly
// once.
TEST_F(ChartViewTest, ExtentChangedFollowsTheShownRange) {
  Add(MakeSeries({{0, 0}, {10, 10}}, clRed));
  view->replot();
  int changes = 0;
  QObject::connect(view.get(), &ChartView::extentChanged, [&] { ++changes; });
  view->replot();
  EXPECT_EQ(changes, 0);
  chart.SetLogicalExtent({2, 4, 2, 4});
  view->replot();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(view->xAxis->range(), QCPRange(2, 4));
}

// Each label holds text, then "||", then a tag. The default preset's read-out adds "Freq: " and
// shows the separator as four spaces, while the hint shows four spaces and then only the text. The
// index starts at 99, so a signal that never fires shows up.
TEST_F(ChartViewTest, CrosshairAndHintReadOutThePointUnderTheMouse) {
  auto s = std::make_unique<TLineSeries>();
  s->AddXY(1.5, -3.2, "1.5 GHz -3.2||T");
  s->AddXY(3, -1, "3 GHz -1||T");
  const SeriesId id = Add(std::move(s));
  view->replot();
  std::vector<QString> readouts;
  QObject::connect(view.get(), &ChartView::readout, [&](const QString& t) { readouts.push_back(t); });
  quint64 foundSeries = 0;
  qulonglong foundIndex = 99;
  QObject::connect(view.get(), &ChartView::crosshairMoved, [&](quint64 s, qulonglong i) {
    foundSeries = s;
    foundIndex = i;
  });

  // Offset by one pixel, so the lookup must accept a point near the cursor, not only exactly under
  // it.
  const QPointF onPoint = PixelOf(1.5, -3.2) + QPointF(1, 1);
  SendMouse(view.get(), QEvent::MouseMove, onPoint, Qt::NoButton, Qt::NoButton);
  ASSERT_EQ(readouts.size(), 1u);
  EXPECT_EQ(readouts[0], "Freq: 1.5 GHz -3.2    T");
  EXPECT_EQ(foundSeries, id);
  EXPECT_EQ(foundIndex, 0u);
  EXPECT_EQ(view->hintText(), "    1.5 GHz -3.2");
  EXPECT_TRUE(view->crosshairVisible());
  EXPECT_EQ(view->crosshairPosition(), QPointF(1.5, -3.2));

  // Nowhere near a point or line: no read-out, the crosshair and hint go.
  SendMouse(view.get(), QEvent::MouseMove, PixelOf(1.5, -3.2) + QPointF(0, -60), Qt::NoButton,
            Qt::NoButton);
  EXPECT_EQ(readouts.size(), 1u);
  EXPECT_FALSE(view->crosshairVisible());
  EXPECT_TRUE(view->hintText().isEmpty());

  // A target list without the series: the crosshair ignores it.
  view->setCrosshairTargets(TargetList({id + 1000}));
  SendMouse(view.get(), QEvent::MouseMove, onPoint, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(readouts.size(), 1u);
  EXPECT_EQ(view->hintText(), "    1.5 GHz -3.2");  // the hint's own list still covers it
  view->resetToolTargets();

  // The Smith chart shows the label as it is.
  view->setToolPreset(ReadoutChart::Smith);
  SendMouse(view.get(), QEvent::MouseMove, onPoint, Qt::NoButton, Qt::NoButton);
  ASSERT_EQ(readouts.size(), 2u);
  EXPECT_EQ(readouts[1], "1.5 GHz -3.2||T");
}

// A move of 3 by 2 pixels stays under the five-pixel threshold and does not pan. The 40-pixel move
// pans and marks the chart as zoomed.
TEST_F(ChartViewTest, GraphPansOnlyAfterFivePixels) {
  Add(MakeSeries({{0, 0}, {10, 10}}, clRed));
  view->replot();
  const QPointF start = PixelOf(5, 5);
  const QCPRange before = view->xAxis->range();
  SendMouse(view.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  SendMouse(view.get(), QEvent::MouseMove, start + QPointF(3, 2), Qt::NoButton, Qt::LeftButton);
  EXPECT_FALSE(chart.IsZoomed());
  SendMouse(view.get(), QEvent::MouseMove, start + QPointF(40, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(chart.IsZoomed());
  SendMouse(view.get(), QEvent::MouseButtonRelease, start + QPointF(40, 0), Qt::LeftButton,
            Qt::NoButton);
  view->replot();
  // The plane followed the mouse: 40 pixels to the right.
  const double shift = 40 / (view->xAxis->coordToPixel(1) - view->xAxis->coordToPixel(0));
  EXPECT_NEAR(view->xAxis->range().lower, before.lower - shift, 1e-9);
  EXPECT_NEAR(view->xAxis->range().upper, before.upper - shift, 1e-9);

  // Switched off, a drag does nothing.
  chart.ZoomFull();
  view->setPanEnabled(false);
  SendMouse(view.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  SendMouse(view.get(), QEvent::MouseMove, start + QPointF(40, 0), Qt::NoButton, Qt::LeftButton);
  SendMouse(view.get(), QEvent::MouseButtonRelease, start + QPointF(40, 0), Qt::LeftButton,
            Qt::NoButton);
  EXPECT_FALSE(chart.IsZoomed());
}

// The shown 20 by 20 square at the centre is dragged far right and down. That would shift the view
// toward smaller x and larger y. The pan must stop at the full extent's left and top edges,
// keeping a height of 20.
TEST_F(ChartViewTest, SmithPanStaysInsideTheFullExtent) {
  view->setToolPreset(ReadoutChart::Smith);
  chart.SetProportional(true);
  std::vector<TDoublePoint> circle;
  for (int i = 0; i <= 64; ++i) circle.push_back({50 * std::cos(i * M_PI / 32), 50 * std::sin(i * M_PI / 32)});
  Add(MakeSeries(circle, clGray));
  view->replot();
  chart.SetLogicalExtent({-10, 10, -10, 10});
  view->replot();
  const QPointF start = PixelOf(0, 0);
  SendMouse(view.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  // Far to the right and down: the view would leave the circle's bounds.
  SendMouse(view.get(), QEvent::MouseMove, start + QPointF(2000, 2000), Qt::NoButton, Qt::LeftButton);
  SendMouse(view.get(), QEvent::MouseButtonRelease, start + QPointF(2000, 2000), Qt::LeftButton,
            Qt::NoButton);
  const ViewRectangle shown = chart.LogicalExtent();
  const ViewRectangle full = chart.FullExtent();
  EXPECT_NEAR(shown.XMin, full.XMin, 1e-9);
  EXPECT_NEAR(shown.YMax, full.YMax, 1e-9);
  EXPECT_NEAR(shown.Height(), 20, 1e-9);
}

}  // namespace
