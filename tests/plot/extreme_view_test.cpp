// Views at the ends of the doubles: data at 1e300, at plus and minus the
// largest double, spans of 1e-300. The arithmetic of spans, mappings, zooms
// and pans stays finite there, the axes hold such views scaled by a power of
// ten, and lines to far points are cut before they are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "plot/axisscale.h"
#include "plot/chartmapping.h"
#include "plot/charttools.h"
#include "plot/lineclip.h"
#include "plot/span.h"
#include "plot/tchart.h"
#include "plot/tlineseries.h"
#include "plot/viewmath.h"

namespace {

constexpr double Max = std::numeric_limits<double>::max();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const PlotArea kArea{40, 10, 600, 400};

bool Finite(const ViewRectangle& v) {
  return std::isfinite(v.XMin) && std::isfinite(v.XMax) && std::isfinite(v.YMin) && std::isfinite(v.YMax);
}

// Y values of a trace over x = 1, 2, 3, ...
struct ExtremeCase {
  const char* name;
  std::vector<double> ys;
};

const std::vector<ExtremeCase> kExtremes = {
    {"1e300 among ordinary values", {0.9, 1e300, 0.8}},
    {"plus and minus 1e308", {-1e308, 0.5, 1e308}},
    {"the largest doubles", {-Max, Max}},
    {"a span of 1e-300", {1e-300, 1.5e-300, 2e-300}},
    {"from 0 to 1e-300", {0, 1e-300}},
    {"an infinity beside the largest double", {0.9, Max, Inf, -Inf, NaN}},
};

std::unique_ptr<TChart> ChartOf(const std::vector<double>& ys) {
  auto chart = std::make_unique<TChart>();
  auto series = std::make_unique<TLineSeries>();
  for (std::size_t i = 0; i < ys.size(); ++i) series->AddXY(double(i + 1), ys[i]);
  chart->AddSeries(std::move(series));
  chart->SetPlotArea(kArea);
  return chart;
}

TEST(ExtremeViewTest, TheFullExtentHoldsEveryFinitePointAndMapsItIntoThePlotArea) {
  for (const ExtremeCase& c : kExtremes) {
    SCOPED_TRACE(c.name);
    const auto chart = ChartOf(c.ys);
    const ViewRectangle view = chart->CurrentExtent();
    ASSERT_TRUE(view.IsUsable());
    EXPECT_TRUE(Finite(view));
    EXPECT_GT(view.HalfHeight(), 0);
    const auto mapping = chart->Mapping();
    ASSERT_TRUE(mapping);
    double lowest = Inf, highest = -Inf;
    for (std::size_t i = 0; i < c.ys.size(); ++i) {
      if (!std::isfinite(c.ys[i])) continue;
      lowest = std::min(lowest, c.ys[i]);
      highest = std::max(highest, c.ys[i]);
      EXPECT_GE(c.ys[i], view.YMin);
      EXPECT_LE(c.ys[i], view.YMax);
      const TDoublePoint pixel = mapping->GraphToImage({double(i + 1), c.ys[i]});
      EXPECT_GE(pixel.Y, kArea.Top - 1e-6) << c.ys[i];
      EXPECT_LE(pixel.Y, kArea.Bottom() + 1e-6) << c.ys[i];
    }
    // Fitted, not widened: the data's own span is wide enough to show.
    EXPECT_EQ(view.YMin, lowest);
    EXPECT_EQ(view.YMax, highest);
    // The pixels of the ends are those of the plot area's edges.
    EXPECT_NEAR(mapping->YGraphToImage(view.YMax), kArea.Top, 1e-6);
    EXPECT_NEAR(mapping->YGraphToImage(view.YMin), kArea.Bottom(), 1e-6);
  }
}

TEST(ExtremeViewTest, TheWheelZoomsInAndOutAboutTheMouseAtExtremeViews) {
  const WheelZoomTool wheel;
  for (const ExtremeCase& c : kExtremes) {
    SCOPED_TRACE(c.name);
    auto chart = ChartOf(c.ys);
    const TDoublePoint mouse{kArea.Left + 150, kArea.Top + 100};
    const TDoublePoint grabbed = chart->Mapping()->ImageToGraph(mouse);
    const ViewRectangle before = chart->CurrentExtent();
    ASSERT_TRUE(wheel.Zoom(*chart, mouse, 3));
    const ViewRectangle in = chart->CurrentExtent();
    EXPECT_TRUE(Finite(in));
    EXPECT_LT(in.HalfHeight(), before.HalfHeight());
    // The point under the mouse stays there.
    const TDoublePoint pixel = chart->Mapping()->GraphToImage(grabbed);
    EXPECT_NEAR(pixel.X, mouse.X, 1e-6);
    EXPECT_NEAR(pixel.Y, mouse.Y, 1e-6);
    ASSERT_TRUE(wheel.Zoom(*chart, mouse, -6));
    const ViewRectangle out = chart->CurrentExtent();
    EXPECT_TRUE(Finite(out));
    EXPECT_TRUE(out.IsUsable());
    // Wider than before, or held at the largest doubles.
    EXPECT_TRUE(out.YMax > before.YMax || out.YMax == Max);
    EXPECT_TRUE(out.YMin < before.YMin || out.YMin == -Max);
  }
}

TEST(ExtremeViewTest, ZoomsAndPansBeyondTheDoublesAreHeldAtTheLargest) {
  const ViewRectangle widest{-Max, Max, -1, 1};
  const auto out = ZoomAbout(widest, {0, 0}, 0.5);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->XMin, -Max);
  EXPECT_EQ(out->XMax, Max);
  const auto in = ZoomAbout(widest, {Max / 2, 0}, 4);
  ASSERT_TRUE(in);
  EXPECT_DOUBLE_EQ(in->XMin, Max / 8);
  EXPECT_DOUBLE_EQ(in->XMax, Max / 2 + Max / 8);
  // A zoom out from a view near the largest double keeps it ordered.
  const auto far = ZoomAbout({1e308, 1.5e308, 0, 1}, {1.4e308, 0.5}, 1e-3);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->XMax, Max);
  EXPECT_LT(far->XMin, 1e308);

  // A pan held inside a full extent as wide as the doubles.
  const ViewRectangle full{-Max, Max, -Max, Max};
  const ViewRectangle previous{0, Max, -1, 1};
  const ViewRectangle limited = LimitPanToExtent(previous, {Max / 2, Max, -1, 1}, full);
  EXPECT_EQ(limited.XMax, Max);
  EXPECT_DOUBLE_EQ(limited.XMin, Max / 2);
  const ViewRectangle pushed = LimitPanToExtent(previous, {-Max, 0.5 * Max, -1, 1}, {-Max / 2, Max, -1, 1});
  EXPECT_EQ(pushed.XMin, -Max / 2);
  EXPECT_TRUE(std::isfinite(pushed.XMax));
  EXPECT_NEAR(pushed.XMax / Max, 1, 1e-15);

  // Animation frames from the widest view stay between their ends.
  const ViewRectangle right{Max / 2, Max, -1, 1};
  for (const ViewRectangle& frame : ZoomAnimationFrames(widest, right, 5)) {
    EXPECT_TRUE(Finite(frame));
    EXPECT_TRUE(frame.IsUsable());
    EXPECT_LE(frame.XMin, right.XMin);
  }
}

TEST(ExtremeViewTest, MappingsOfTheWidestAndNarrowestViewsRoundTrip) {
  const ViewRectangle views[] = {
      {-Max, Max, -Max, Max}, {1, 3, 0.8, 1e300}, {0, 1e-300, 1e-300, 2e-300}, {-1e308, 1e308, -1e-300, 0}};
  for (const ViewRectangle& view : views) {
    SCOPED_TRACE(view.YMax);
    const auto m = ChartMapping::Create(view, kArea);
    ASSERT_TRUE(m);
    EXPECT_TRUE(std::isfinite(m->ScaleX()) && m->ScaleX() > 0);
    EXPECT_TRUE(std::isfinite(m->ScaleY()) && m->ScaleY() < 0);
    EXPECT_NEAR(m->XGraphToImage(view.XMin), kArea.Left, 1e-6);
    EXPECT_NEAR(m->XGraphToImage(view.XMax), kArea.Right(), 1e-6);
    EXPECT_NEAR(m->YGraphToImage(view.YMax), kArea.Top, 1e-6);
    const TDoublePoint back = m->ImageToGraph({kArea.Left + 300, kArea.Top + 300});
    EXPECT_NEAR(m->XGraphToImage(back.X), kArea.Left + 300, 1e-6);
    EXPECT_NEAR(m->YGraphToImage(back.Y), kArea.Top + 300, 1e-6);
  }
  // Proportional scaling of the widest views: the narrow axis grows to the
  // same units per pixel, the other is held within the doubles.
  const ViewRectangle wide = FitProportional({-Max, Max, -1, 1}, kArea);
  EXPECT_TRUE(Finite(wide));
  EXPECT_NEAR(wide.YMax / (Max / kArea.Width * kArea.Height), 1, 1e-12);
  EXPECT_EQ(wide.XMax, Max);
  const ViewRectangle tall = FitProportional({-1, 1, -Max, Max}, {0, 0, 800, 400});
  EXPECT_EQ(tall.XMin, -Max);
  EXPECT_EQ(tall.XMax, Max);
}

TEST(ExtremeViewTest, AxesHoldViewsBeyondThePlainRangeScaledByAPowerOfTen) {
  const struct {
    double lo, hi;
    int exponent;
  } cases[] = {
      {0, 10, 0},        {-1e200, 1e200, 0},  {-1e9, 1e-3, 0},     {0.8, 1e300, 300},   {-1e308, 1e308, 308},
      {-Max, Max, 308},  {1e-300, 2e-300, -300}, {0, 1e-300, -300}, {-5e-250, 5e-250, -250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hi);
    const AxisScale scale = AxisScaleFor(c.lo, c.hi);
    EXPECT_EQ(scale.Exponent(), c.exponent);
    const double lo = scale.ToAxis(c.lo), hi = scale.ToAxis(c.hi);
    // What the axes take: ends and width well within 1e250, width above 1e-280.
    EXPECT_LE(std::max(std::fabs(lo), std::fabs(hi)), PlainAxisLimit);
    EXPECT_LE(hi - lo, 2 * PlainAxisLimit);
    EXPECT_GE(hi - lo, 1 / PlainAxisLimit);
    EXPECT_NEAR(scale.FromAxis(hi), c.hi, 1e-15 * std::fabs(c.hi));
    EXPECT_NEAR(scale.FromAxis(lo), c.lo, 1e-15 * std::fabs(c.lo));
  }
  // Plain axes hold every value as it is; scaled ones hold overflow at the largest double.
  EXPECT_EQ(AxisScale().ToAxis(0.1), 0.1);
  EXPECT_EQ(AxisScale(-300).ToAxis(1e300), Max);
  EXPECT_EQ(AxisScale(-300).ToAxis(-1e300), -Max);
  EXPECT_EQ(AxisScale(300).ToAxis(Inf), Inf);
  EXPECT_TRUE(std::isnan(AxisScale(300).ToAxis(NaN)));
}

struct ClipCase {
  const char* name;
  std::vector<TDoublePoint> line;
  std::vector<TDoublePoint> expected;  // NaN: a gap
};

TEST(ExtremeViewTest, LinesToFarPointsAreCutAtTheRectangle) {
  const ViewRectangle area{0, 100, 0, 100};
  const std::vector<ClipCase> cases = {
      {"inside", {{10, 10}, {50, 90}, {90, 10}}, {{10, 10}, {50, 90}, {90, 10}}},
      {"a spike to 1e300 pixels",
       {{10, 50}, {20, 1e300}, {30, 50}},
       {{10, 50}, {10 + 50 / (1e300 - 50) * 10, 100}, {NaN, NaN}, {30 - 50 / (1e300 - 50) * 10, 100}, {30, 50}}},
      {"out and back through different sides", {{50, 50}, {150, 50}, {150, -50}, {50, -50}, {50, 50}},
       {{50, 50}, {100, 50}, {NaN, NaN}, {50, 0}, {50, 50}}},
      {"from a far corner", {{1e300, 1e300}, {50, 50}}, {{100, 100}, {50, 50}}},
      {"crossing without a point inside", {{-50, 50}, {150, 50}}, {{0, 50}, {100, 50}}},
      {"wholly outside", {{-50, -50}, {-10, 200}}, {}},
      {"infinite ends count as far", {{50, 50}, {50, Inf}, {60, Inf}, {60, 50}},
       {{50, 50}, {50, 100}, {NaN, NaN}, {60, 100}, {60, 50}}},
      {"gaps stay gaps", {{10, 10}, {NaN, NaN}, {20, 20}, {30, 30}}, {{10, 10}, {NaN, NaN}, {20, 20}, {30, 30}}},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TDoublePoint> got = ClipPolyline(c.line, area);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (std::isnan(c.expected[i].X)) {
        EXPECT_TRUE(std::isnan(got[i].X) && std::isnan(got[i].Y)) << i;
        continue;
      }
      EXPECT_NEAR(got[i].X, c.expected[i].X, 1e-9) << i;
      EXPECT_NEAR(got[i].Y, c.expected[i].Y, 1e-9) << i;
    }
  }
}

}  // namespace
