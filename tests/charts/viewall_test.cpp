// "View all" of the graph helper at the ends of the doubles: traces at
// 1e300, at plus and minus 1e308 and over a span of 1e-300, beside a goal
// mask whose end ticks are measured in pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "charts/goalseries.h"
#include "charts/uchartinfo.h"
#include "plot/charttools.h"
#include "plot/tlineseries.h"

namespace {

constexpr double Max = std::numeric_limits<double>::max();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct Graph {
  TChart chart;
  TGoals goals;
  TChartHelper helper{chart, goals};
  Graph() { chart.SetPlotArea({50, 10, 600, 400}); }

  // A trace over x = 1, 2, 3, ... and an upper limit at -4 from 1.5 to 2.5,
  // added the way the window adds them: ranges fixed, then View all.
  void Show(const std::vector<double>& ys) {
    auto trace = std::make_unique<TLineSeries>();
    for (std::size_t i = 0; i < ys.size(); ++i) trace->AddXY(double(i + 1), ys[i]);
    chart.AddSeries(std::move(trace));
    goals.Add("Limit", 1.5, 2.5, -4, -4, true)->Active = true;
    helper.ShowGoals();
    helper.UpdateRange();
    helper.FineGoalSideMarks();
    helper.AutoFit();
  }
};

// Every finite point of every series within the view; ticks 10 pixels long.
void ExpectWholeView(const TChart& chart) {
  const ViewRectangle view = chart.CurrentExtent();
  ASSERT_TRUE(view.IsUsable());
  EXPECT_GT(view.HalfHeight(), 0);
  EXPECT_TRUE(std::isfinite(view.YMin) && std::isfinite(view.YMax));
  const auto m = chart.Mapping();
  ASSERT_TRUE(m);
  for (std::size_t s = 0; s < chart.SeriesCount(); ++s) {
    const TChartSeries& series = chart.Series(s);
    for (std::size_t i = 0; i < series.Count(); ++i) {
      const double y = series.GetYValue(i);
      if (!std::isfinite(y)) continue;
      EXPECT_GE(y, view.YMin) << series.Title() << " " << i;
      EXPECT_LE(y, view.YMax) << series.Title() << " " << i;
    }
    if (!IsGoalSeries(series)) continue;
    const double line = std::nearbyint(m->YGraphToImage(series.GetYValue(1)));
    EXPECT_NEAR(m->YGraphToImage(series.GetYValue(0)), line - GoalSideMarkPixels, 1e-6);
  }
}

TEST(ViewAllTest, EveryFinitePointIsShownBesideAGoal) {
  const struct {
    const char* name;
    std::vector<double> ys;
  } cases[] = {
      {"1e300 among ordinary values", {0.9, 1e300, 0.8}},
      {"plus and minus 1e308", {-1e308, 0.5, 1e308}},
      {"the largest doubles and infinities", {-Max, Inf, Max}},
      {"a span of 1e-300 far above the goal", {1e-300, 2e-300}},
      {"a trace shifted to 1e308", {-3 + 1e308, -10 + 1e308, -5 + 1e308}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g;
    g.Show(c.ys);
    ExpectWholeView(g.chart);
    // After a zoom, View all comes back to the same whole view.
    const ViewRectangle whole = g.chart.CurrentExtent();
    ASSERT_TRUE(WheelZoomTool().Zoom(g.chart, {200, 100}, 5));
    g.helper.FineGoalSideMarks();
    g.helper.AutoFit();
    EXPECT_EQ(g.chart.CurrentExtent(), whole);
    ExpectWholeView(g.chart);
  }
}

TEST(ViewAllTest, TicksOfAFarWiderViewHoldNoExtentOnceTheTraceIsGone) {
  Graph g;
  g.Show({-3 + 1e308, -10 + 1e308});
  ASSERT_GT(g.chart.CurrentExtent().YMax, 1e307);
  // The trace deleted as the window deletes it: ranges fixed to what is
  // left, ticks measured in that view.
  g.chart.DeleteSeries(0);
  g.helper.UpdateRange();
  g.helper.FineGoalSideMarks();
  int presses = 0;
  ViewRectangle previous = g.chart.CurrentExtent();
  for (; presses < 60; ++presses) {
    g.helper.AutoFit();
    if (g.chart.CurrentExtent() == previous) break;
    previous = g.chart.CurrentExtent();
  }
  EXPECT_EQ(presses, 1);
  // Only the goal line gives the view its place: widened about it, the
  // ticks lying on it.
  const ViewRectangle view = g.chart.CurrentExtent();
  EXPECT_DOUBLE_EQ(view.YMin, -4.4);
  EXPECT_DOUBLE_EQ(view.YMax, -3.6);
  const TChartSeries& goal = g.chart.Series(0);
  EXPECT_EQ(goal.GetYValue(0), -4);
  EXPECT_EQ(goal.GetYValue(3), -4);
  // A zoom brings the ticks back, 10 pixels in the zoomed view.
  ASSERT_TRUE(WheelZoomTool().Zoom(g.chart, {200, 100}, 1));
  g.helper.FineGoalSideMarks();
  const auto m = g.chart.Mapping();
  EXPECT_NEAR(m->YGraphToImage(goal.GetYValue(0)), std::nearbyint(m->YGraphToImage(-4)) - 10, 1e-6);
}

}  // namespace
