#include "charts/goalseries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "charts/uchartinfo.h"
#include "plot/tlineseries.h"

namespace {

TGoalPtr AddGoal(TGoals& goals, const std::string& title, double from, double to, double start,
                 double stop, bool above, bool active = true) {
  TGoalPtr goal = goals.Add(title, from, to, start, stop, above);
  goal->Active = active;
  return goal;
}

TLineSeries& AddLine(TChart& chart, double x0, double y0, double x1, double y1) {
  auto s = std::make_unique<TLineSeries>();
  s->AddXY(x0, y0);
  s->AddXY(x1, y1);
  return chart.AddSeries(std::move(s));
}

struct Graph {
  TChart chart;
  TGoals goals;
  TChartHelper helper{chart, goals};
};

TEST(GoalSeriesTest, ShowGoalsDrawsActiveGoalsInListOrder) {
  Graph g;
  const TGoalPtr a = AddGoal(g.goals, "Return loss", 1e9, 2e9, -10, -10, true);
  AddGoal(g.goals, "Off", 1e9, 2e9, -3, -3, true, false);
  const TGoalPtr b = AddGoal(g.goals, "Gain", 1.5e9, 2.5e9, 10, 12, false);
  g.helper.SetUnits(fuGHz);
  g.helper.ShowGoals();
  ASSERT_EQ(g.chart.SeriesCount(), 2u);

  const TChartSeries& s = g.chart.Series(0);
  EXPECT_EQ(s.Title(), "Return loss");
  ASSERT_EQ(s.Count(), 4u);
  const double xs[] = {1, 1, 2, 2};
  for (std::size_t j = 0; j < 4; ++j) {
    EXPECT_DOUBLE_EQ(s.GetXValue(j), xs[j]);
    EXPECT_EQ(s.GetLabel(j), "Return loss");
    EXPECT_EQ(s.GetColor(j), clTAColor);
  }
  EXPECT_EQ(s.GetYValue(1), -10);
  EXPECT_EQ(s.GetYValue(2), -10);
  EXPECT_FALSE(s.ShowInLegend());
  EXPECT_EQ(s.SeriesColor(), clBlue);
  EXPECT_EQ(s.Pointer().BrushColor, clBlue);
  EXPECT_EQ(s.Pointer().PenColor, clBlue);
  EXPECT_FALSE(s.Pointer().Visible);
  EXPECT_EQ(s.LineWidth(), 3);
  const TTagDescriptor* tag = GoalTagOf(s);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->Kind, tdkGoal);
  EXPECT_EQ(tag->Obj, a);

  const TChartSeries& sloped = g.chart.Series(1);
  EXPECT_EQ(GoalTagOf(sloped)->Obj, b);
  EXPECT_EQ(sloped.GetYValue(1), 10);
  EXPECT_EQ(sloped.GetYValue(2), 12);
}

TEST(GoalSeriesTest, GoalFrequenciesFollowTheUnit) {
  struct Case {
    int units;
    double from, to;
  } cases[] = {{fuHz, 1e9, 2e9}, {fuMHz, 1000, 2000}, {fuGHz, 1, 2}, {fuUndefined, 1e9, 2e9}};
  for (const auto& c : cases) {
    TChart chart;
    TGoals goals;
    AddGoal(goals, "G", 1e9, 2e9, -1, -1, true);
    AddGoalSeries(chart, goals, c.units);
    EXPECT_DOUBLE_EQ(chart.Series(0).GetXValue(0), c.from) << c.units;
    EXPECT_DOUBLE_EQ(chart.Series(0).GetXValue(3), c.to) << c.units;
  }
}

// A plot area 400 pixels high showing -40..0: 10 pixels per unit, y = 0 at pixel 0.
struct FixedView : Graph {
  FixedView() {
    chart.SetPlotArea({0, 0, 100, 400});
    helper.SetXRange({0, 10});
    helper.SetYRange({-40, 0});
  }
};

TEST(GoalSeriesTest, SideMarksInAKnownMapping) {
  struct Case {
    double start, stop;
    bool above;
    double tick0, tick3;
  } cases[] = {
      {-10, -10, true, -9, -9},          // upper limit: ticks 10 px above
      {-10, -10, false, -11, -11},       // lower limit: 10 px below
      {-10, -20, true, -9, -19},         // sloped: each end by itself
      {-10.25, -10.75, true, -9.2, -9.8},  // 102.5 px and 107.5 px round to even: 102, 108
      {-10.25, -10.25, false, -11.2, -11.2},
      {-1e12, -1e12, true, -9999999, -9999999},  // far off the area: pixel limited to 1e8
  };
  for (const auto& c : cases) {
    FixedView g;
    AddGoal(g.goals, "G", 2, 8, c.start, c.stop, c.above);
    const auto mapping = g.chart.Mapping();
    ASSERT_TRUE(mapping);
    ASSERT_EQ(mapping->ScaleY(), -10);
    ASSERT_EQ(mapping->OffsetY(), 0);
    g.helper.ShowGoals();
    const TChartSeries& s = g.chart.Series(0);
    SCOPED_TRACE(c.start);
    EXPECT_NEAR(s.GetYValue(0), c.tick0, 1e-9);
    EXPECT_NEAR(s.GetYValue(3), c.tick3, 1e-9);
    EXPECT_EQ(s.GetYValue(1), c.start);
    EXPECT_EQ(s.GetYValue(2), c.stop);
    EXPECT_EQ(s.GetXValue(0), 2);
    EXPECT_EQ(s.GetXValue(3), 8);
  }
}

TEST(GoalSeriesTest, SideMarksWaitForAValidMapping) {
  Graph g;  // no plot area yet
  const TGoalPtr goal = AddGoal(g.goals, "G", 2, 8, -10, -10, true);
  AddLine(g.chart, 0, -40, 10, 0);
  g.helper.ShowGoals();
  const TChartSeries& s = g.chart.Series(1);
  EXPECT_EQ(s.GetYValue(0), goal->GetPoints(0).Y);  // as the goal gives it
  EXPECT_EQ(s.GetYValue(3), goal->GetPoints(3).Y);
  EXPECT_FALSE(PlaceGoalSideMarks(g.chart));
  g.chart.SetPlotArea({0, 0, 100, 400});
  EXPECT_TRUE(PlaceGoalSideMarks(g.chart));
  const auto m = g.chart.Mapping();
  ASSERT_TRUE(m);
  EXPECT_NEAR(m->YGraphToImage(s.GetYValue(0)), std::nearbyint(m->YGraphToImage(-10)) - 10, 1e-6);
}

TEST(GoalSeriesTest, SideMarksFollowTheZoomedView) {
  FixedView g;
  AddLine(g.chart, 0, -40, 10, 0);
  AddGoal(g.goals, "G", 2, 8, -15, -15, true);
  g.helper.ShowGoals();
  // A wheel zoom shows -20..-10 in the same 400 pixels: 40 pixels per unit.
  ASSERT_TRUE(g.chart.SetLogicalExtent({0, 10, -20, -10}));
  g.helper.FineGoalSideMarks();
  EXPECT_NEAR(g.chart.Series(1).GetYValue(0), -14.75, 1e-9);
  EXPECT_NEAR(g.chart.Series(1).GetYValue(3), -14.75, 1e-9);
  // View all measures them again in the full view.
  g.helper.AutoFit();
  const auto m = g.chart.Mapping();
  ASSERT_TRUE(m);
  const double line = std::nearbyint(m->YGraphToImage(-15));
  EXPECT_EQ(m->View().YSpan(), (TDoublePoint{-40, 0}));
  EXPECT_NEAR(m->YGraphToImage(g.chart.Series(1).GetYValue(0)), line - 10, 1e-6);
}

// While the view follows the series, the ticks widen it and so change the
// scale they are measured in: they must be 10 pixels in the view that results.
TEST(GoalSeriesTest, SideMarksMeasuredInTheViewTheyWiden) {
  Graph g;
  // A low plot area, where 10 pixels are a good part of the height.
  g.chart.SetPlotArea({0, 0, 100, 50});
  AddLine(g.chart, 0, -40, 10, -10);
  AddGoal(g.goals, "Upper", 2, 8, 0, 0, true);
  g.helper.ShowGoals();
  ASSERT_FALSE(g.chart.Extent().UseYMax);
  const TChartSeries& s = g.chart.Series(1);
  const auto m = g.chart.Mapping();
  ASSERT_TRUE(m);
  // The tick tops the view, and in that view it stands 10 pixels above the
  // line's whole pixel.
  EXPECT_EQ(m->View().YMax, s.GetYValue(0));
  // 50 px over (top + 40) units put 0 at 10 px below the top for top = 10.
  EXPECT_NEAR(s.GetYValue(0), 10, 0.7);
  EXPECT_NEAR(m->YGraphToImage(s.GetYValue(0)), std::nearbyint(m->YGraphToImage(0)) - 10, 1e-6);
  EXPECT_NEAR(m->YGraphToImage(s.GetYValue(3)), std::nearbyint(m->YGraphToImage(0)) - 10, 1e-6);
}

TEST(GoalSeriesTest, ClearGoalSeriesRemovesNeighboursAndKeepsOrder) {
  TChart chart;
  TGoals goals;
  AddGoal(goals, "A", 1, 2, -1, -1, true);
  const SeriesId t1 = AddLine(chart, 0, 0, 1, 1).Id();
  AddGoalSeries(chart, goals, fuHz);
  AddGoalSeries(chart, goals, fuHz);
  const SeriesId t2 = AddLine(chart, 0, 0, 1, 1).Id();
  AddGoalSeries(chart, goals, fuHz);
  // A tag of another kind is no goal series.
  chart.Series(4).SetTag(TTagDescriptor{tdkGoal + 1, goals.GetItems(0)});
  ClearGoalSeries(chart);
  ASSERT_EQ(chart.SeriesCount(), 3u);
  EXPECT_EQ(chart.Series(0).Id(), t1);
  EXPECT_EQ(chart.Series(1).Id(), t2);
  EXPECT_FALSE(IsGoalSeries(chart.Series(2)));
}

TEST(GoalSeriesTest, AddGoalSeriesReturnsIdentities) {
  TChart chart;
  TGoals goals;
  AddGoal(goals, "A", 1, 2, -1, -1, true);
  AddGoal(goals, "B", 1, 2, -1, -1, true);
  const auto ids = AddGoalSeries(chart, goals, fuHz);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(chart.FindSeries(ids[1])->Title(), "B");
}

}  // namespace
