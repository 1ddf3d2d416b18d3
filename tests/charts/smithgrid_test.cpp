/*
 * Checks the Smith chart grid that DrawSmithChart lays on a chart for a base b: a black axis
 * series, a rim circle and three gray series for each grid value. Every sample must lie within
 * radius b and on the circle GridCircle predicts, and each value series carries one mark label.
 * Further tests cover the decimal separator, bases that fall back to 50, PointInCircle, the
 * clipping of DrawArc to the rim, and AutoFit releasing fixed and zoomed extents.
 */
#include "charts/usmithgrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "charts/usmithhelper.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Centre (cx, cy) and radius r of one grid circle, in graph units.
struct Circle {
  double cx, cy, r;
};

// Centre and radius of grid series 1..28 for the base b, in list order.
Circle GridCircle(std::size_t index, double b) {
  // Series 1 is the rim, a circle of radius b about the origin. From series 2 on, the series come
  // in threes for each SmithGridValues entry: its resistance circle, then its upper and then its
  // lower reactance arc.
  if (index == 1) return {0, 0, b};
  const double v = SmithGridValues[(index - 2) / 3];
  switch ((index - 2) % 3) {
    case 0: {
      // The resistance circle touches the rim at (b, 0): for b = 50 and v = 5, r = 50 / 6 ≈ 8.333
      // and the centre sits at 41.667.
      const double r = b / (1 + v);
      return {b - r, 0, r};
    }
    // Reactance arcs are centred on the line x = b at height plus or minus b / v, so they also
    // pass through (b, 0); for b = 50 and v = 5 the centre is (50, 10) and the radius 10.
    case 1: return {b, b / v, b / v};
    default: return {b, -b / v, b / v};
  }
}

// Counts the points of s that have a non-empty label; when at is given, it receives the index of
// the last one, which is the only one when the count is 1.
std::size_t LabelledPoints(const TChartSeries& s, std::size_t* at = nullptr) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.Count(); ++i) {
    if (s.GetLabel(i).empty()) continue;
    ++n;
    if (at) *at = i;
  }
  return n;
}

TEST(SmithGridTest, TwentyNineSeriesOnTheirCircles) {
  // Three bases show that the geometry scales with b rather than resting on fixed numbers.
  for (double b : {50.0, 75.0, 1.0}) {
    SCOPED_TRACE(b);
    TChart chart;
    DrawSmithChart(chart, b);
    ASSERT_EQ(chart.SeriesCount(), std::size_t(SmithGridSeriesCount));

    const TChartSeries& axis = chart.Series(0);
    ASSERT_EQ(axis.Count(), 2u);
    EXPECT_EQ(axis.GraphPoint(0), (TDoublePoint{-b, 0}));
    EXPECT_EQ(axis.GraphPoint(1), (TDoublePoint{b, 0}));
    EXPECT_EQ(axis.SeriesColor(), clBlack);
    EXPECT_EQ(axis.LineWidth(), 1);

    // Every series, the axis included, must be an untitled line kept out of the legend, with each
    // point in the default point colour and within the rim.
    for (std::size_t i = 0; i < chart.SeriesCount(); ++i) {
      const TChartSeries& s = chart.Series(i);
      SCOPED_TRACE(i);
      EXPECT_TRUE(s.Title().empty());
      EXPECT_FALSE(s.ShowInLegend());
      EXPECT_EQ(s.Kind(), SeriesKind::Line);
      ASSERT_GT(s.Count(), 0u);
      for (std::size_t j = 0; j < s.Count(); ++j) {
        const TDoublePoint p = s.GraphPoint(j);
        EXPECT_LE(std::sqrt(p.X * p.X + p.Y * p.Y), b);
        EXPECT_EQ(s.GetColor(j), clTAColor);
      }
      if (i == 0) continue;
      EXPECT_EQ(s.SeriesColor(), clGray);
      EXPECT_EQ(s.LineWidth(), 1);
      // No grid series may hold more than the 401 samples that DrawArc gives a whole circle.
      EXPECT_LE(s.Count(), 401u);
      const Circle c = GridCircle(i, b);
      for (std::size_t j = 0; j < s.Count(); ++j) {
        const TDoublePoint p = s.GraphPoint(j);
        // The tolerance is 1e-9 of b, so it grows with the base.
        EXPECT_NEAR(std::hypot(p.X - c.cx, p.Y - c.cy), c.r, 1e-9 * b);
      }
    }
  }
}

TEST(SmithGridTest, KnownCircles) {
  TChart chart;
  DrawSmithChart(chart, 50);
  // Series 2: resistance circle of 5.0; 3 and 4: reactance arcs of +5.0 and -5.0.
  const TChartSeries& r5 = chart.Series(2);
  // Sample 0 of the resistance circle of 5.0 lies at angle 0: centre 41.667 plus radius 8.333,
  // which is 50.
  EXPECT_NEAR(r5.GetXValue(0), 41.666666666666664 + 8.333333333333334, 1e-9);
  const TChartSeries& x5 = chart.Series(3);
  const TChartSeries& xm5 = chart.Series(4);
  for (std::size_t j = 0; j < x5.Count(); ++j) {
    EXPECT_NEAR(std::hypot(x5.GetXValue(j) - 50, x5.GetYValue(j) - 10), 10, 1e-9);
  }
  for (std::size_t j = 0; j < xm5.Count(); ++j) {
    EXPECT_NEAR(std::hypot(xm5.GetXValue(j) - 50, xm5.GetYValue(j) + 10), 10, 1e-9);
  }
  // The resistance circle of 1.0 (series 14) keeps every sample but the
  // first, which touches the rim; its label stands at the centre.
  std::size_t at = 0;
  ASSERT_EQ(LabelledPoints(chart.Series(14), &at), 1u);
  // The resistance circle of 1.0 has radius 25 about (25, 0), so its middle sample, at angle pi,
  // is the origin.
  EXPECT_EQ(at, chart.Series(14).Count() / 2);
  EXPECT_NEAR(chart.Series(14).GetXValue(at), 0, 1e-9);
  EXPECT_NEAR(chart.Series(14).GetYValue(at), 0, 1e-9);
}

TEST(SmithGridTest, OneLabelPerValueSeries) {
  TChart chart;
  DrawSmithChart(chart, 50);
  // The SmithGridValues in list order, printed with one decimal.
  const char* labels[] = {"5.0", "4.0", "3.0", "2.0", "1.0", "0.8", "0.6", "0.4", "0.2"};
  // The axis and the rim carry no labels and keep their marks hidden.
  EXPECT_EQ(LabelledPoints(chart.Series(0)), 0u);
  EXPECT_EQ(LabelledPoints(chart.Series(1)), 0u);
  EXPECT_FALSE(chart.Series(0).Marks().Visible);
  EXPECT_FALSE(chart.Series(1).Marks().Visible);
  for (std::size_t v = 0; v < 9; ++v) {
    SCOPED_TRACE(labels[v]);
    for (std::size_t k = 0; k < 3; ++k) {
      // Series 2 + 3v + k: k = 0 is the resistance circle of value v, 1 its upper reactance arc
      // and 2 its lower one.
      const TChartSeries& s = chart.Series(2 + 3 * v + k);
      std::size_t at = 0;
      ASSERT_EQ(LabelledPoints(s, &at), 1u);
      EXPECT_EQ(s.GetLabel(at), labels[v]);
      EXPECT_EQ(s.MarkText(at), labels[v]);
      // Resistance labels stand at the middle sample, upper reactance labels at the first sample
      // and lower ones at the last.
      const std::size_t expectedAt = k == 0 ? s.Count() / 2 : k == 1 ? 0 : s.Count() - 1;
      EXPECT_EQ(at, expectedAt);
      const TChartMarks& m = s.Marks();
      EXPECT_TRUE(m.Visible);
      EXPECT_EQ(m.Style, MarksStyle::Label);
      EXPECT_EQ(m.Distance, 10);
      EXPECT_EQ(m.FontColor, clBlue);
      EXPECT_FALSE(m.LinkVisible);
      EXPECT_EQ(m.BackgroundColor, clNone);
      EXPECT_TRUE(m.BackgroundClear);
      if (k == 0) continue;
      // The reactance labels stand near the rim, above and below the axis.
      const TDoublePoint p = s.GraphPoint(at);
      EXPECT_GT(std::hypot(p.X, p.Y), 0.9 * 50);
      EXPECT_EQ(p.Y > 0, k == 1);
    }
  }
}

TEST(SmithGridTest, LabelsTakeTheDecimalSeparator) {
  TChart chart;
  DrawSmithChart(chart, 50, ',');
  std::size_t at = 0;
  // Series 17 is the resistance circle of the sixth value, 0.8, so its label shows the comma that
  // was passed as the separator.
  LabelledPoints(chart.Series(2 + 3 * 5), &at);
  EXPECT_EQ(chart.Series(2 + 3 * 5).GetLabel(at), "0,8");
}

TEST(SmithGridTest, BaseThatIsNoPositiveNumberDrawsFiftyOhm) {
  // Zero, negative, NaN and infinite bases each give the 50 ohm grid: the axis ends at x = 50 and
  // every grid series still gets points.
  for (double b : {0.0, -5.0, NaN, Inf, -Inf}) {
    SCOPED_TRACE(b);
    TChart chart;
    DrawSmithChart(chart, b);
    ASSERT_EQ(chart.SeriesCount(), std::size_t(SmithGridSeriesCount));
    EXPECT_EQ(chart.Series(0).GetXValue(1), 50);
    for (std::size_t i = 1; i < chart.SeriesCount(); ++i) EXPECT_GT(chart.Series(i).Count(), 0u) << i;
  }
}

TEST(SmithGridTest, PointInCircle) {
  // The boundary counts as inside, since (3, 4) lies exactly 5 from the origin. NaN coordinates
  // and a negative radius give false, while a zero radius still holds the origin.
  struct Case {
    double x, y, r;
    bool inside;
  } cases[] = {
      {3, 4, 5, true}, {3, 4, 4.999, false}, {0, 0, 0, true}, {NaN, 0, 5, false}, {1, 1, -1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(PointInCircle(c.x, c.y, c.r), c.inside) << c.x << " " << c.r;
}

TEST(SmithGridTest, DrawArcKeepsSamplesInsideTheRim) {
  TChart chart;
  // A circle lying wholly within its rim keeps all its samples, and passing true puts it in the
  // legend.
  TLineSeries& whole = DrawArc(chart, 10, 0, 0, 100, clRed, true);
  EXPECT_EQ(whole.Count(), 401u);  // angle 0 up to just short of 2 pi
  EXPECT_TRUE(whole.ShowInLegend());
  EXPECT_EQ(whole.SeriesColor(), clRed);
  // Inside the rim lies the third of this circle from 120 to 240 degrees:
  // samples 134 to 266.
  TLineSeries& third = DrawArc(chart, 10, 10, 0, 10, clRed, false);
  EXPECT_EQ(third.Count(), 133u);
  EXPECT_EQ(chart.SeriesCount(), 2u);
}

TEST(SmithGridTest, AutoFitReleasesTheExtent) {
  TChart chart;
  TSmithHelper smith(chart);
  smith.AutoFit();  // no series: nothing
  EXPECT_EQ(chart.Extent(), TChartExtent{});
  smith.DrawSmithChart(50);
  TChartExtent fixed;
  // A fixed extent on two sides and a zoomed logical extent, both of which AutoFit must clear.
  fixed.UseXMin = fixed.UseYMax = true;
  fixed.XMin = -10;
  fixed.YMax = 10;
  chart.SetExtent(fixed);
  ASSERT_TRUE(chart.SetLogicalExtent({0, 10, 0, 10}));
  smith.AutoFit();
  EXPECT_FALSE(chart.IsZoomed());
  const TChartExtent& e = chart.Extent();
  EXPECT_FALSE(e.UseXMin || e.UseXMax || e.UseYMin || e.UseYMax);
  const ViewRectangle full = chart.FullExtent();
  EXPECT_NEAR(full.XMin, -50, 1e-9);
  EXPECT_NEAR(full.XMax, 50, 1e-9);
  EXPECT_NEAR(full.YMax, 50, 0.01);
}

}  // namespace
