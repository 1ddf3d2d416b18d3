/*
 * Tests TChartHelper as it drives a TChart and a TGoals list. The tests cover frequency unit
 * changes that convert every series' x values and rewrite their point labels, stored ranges and
 * zoom, data spans, pointer-style choice, goal series, and traces built from parsed Touchstone
 * text. Each test builds its own Graph, fills the chart through AddLine, AddActiveGoal, AddTrace
 * or ShowGoals, and then checks the helper's getters and the chart's extent. Some tests install a
 * part runner through SetPartRunner that runs parts last first, to show that results do not depend
 * on part order. Expected labels are always built with GraphPointLabel.
 */
#include "charts/uchartinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "charts/goalseries.h"
#include "charts/snpfixture.h"
#include "plot/tlineseries.h"

namespace {

// NaN and Inf let cases check that non-finite values are passed through by conversions and skipped
// by span computations.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// One point to add to a line series; tests that do not read labels pass an empty one.
struct Point {
  double x, y;
  std::string label;
};

// The series is handed to the chart through AddSeries, and the reference the chart returns is
// passed on, so callers can change the series, such as its pointer style, after it is already in
// the chart.
TLineSeries& AddLine(TChart& chart, std::vector<Point> points, std::string title = "trace") {
  auto s = std::make_unique<TLineSeries>();
  s->SetTitle(std::move(title));
  for (const auto& p : points) s->AddXY(p.x, p.y, p.label);
  return chart.AddSeries(std::move(s));
}

// Both ends get the same value, so the limit is flat. The goal is marked active because only
// active goals get a goal series from ShowGoals.
TGoalPtr AddActiveGoal(TGoals& goals, const std::string& title, double from, double to, double value,
                       bool above) {
  TGoalPtr goal = goals.Add(title, from, to, value, value, above);
  goal->Active = true;
  return goal;
}

// chart and goals are declared before helper, so both exist when helper's initializer binds to
// them. events counts OnUnitsChanged calls.
struct Graph {
  TChart chart;
  TGoals goals;
  TChartHelper helper{chart, goals};
  int events = 0;
  // Tests reset events after setup, so the count covers only the call under test.
  Graph() { helper.OnUnitsChanged = [this] { ++events; }; }
};

// Clear sets the units to fuUndefined, yet UnitsAsString still reports "Hz", as it does for a new
// helper.
TEST(ChartHelperTest, CreatedInHertzWithEmptyRanges) {
  Graph g;
  EXPECT_EQ(g.helper.Units(), fuHz);
  EXPECT_EQ(g.helper.UnitsAsString(), "Hz");
  EXPECT_EQ(g.helper.GetXRange(), (TDoublePoint{0, 0}));
  EXPECT_EQ(g.helper.GetYRange(false), (TDoublePoint{0, 0}));
  g.helper.Clear();
  EXPECT_EQ(g.helper.Units(), fuUndefined);
  EXPECT_EQ(g.helper.UnitsAsString(), "Hz");
}

// The graph starts in MHz with one trace and one goal series; then one unit is asked for.
TEST(ChartHelperTest, SetUnits) {
  // This matches BuildChartTitle(2, 1, 0, "amp"), the title a dB trace of S2,1 would get.
  const std::string title = "DB |S2,1|  amp";
  // Example: MHz to GHz is accepted, x 1500 becomes 1.5, the trace label is rewritten as "1.5 GHz
  // -3.25||" plus the title, goal point 1 (1000 MHz) becomes "1 GHz -10||", and one event fires.
  // Asking for MHz again is accepted but converts nothing and fires no event. fuUndefined, 5 and
  // -2 are rejected.
  struct Case {
    int start;  // fuUndefined: the graph was cleared before the trace was added
    int asked;
    bool accepted;
    double x;
    std::string label;
    std::string goalLabel;
    std::string axisTitle;
    int events;
  } cases[] = {
      {fuMHz, fuGHz, true, 1.5, "1.5 GHz -3.25||" + title, "1 GHz -10||", "Frequency (GHz)", 1},
      {fuMHz, fuKHz, true, 1.5e6, "1500000 kHz -3.25||" + title, "1000000 kHz -10||", "Frequency (kHz)", 1},
      {fuMHz, fuMHz, true, 1500, "1500 MHz -3.25||" + title, "Goal", "Frequency (MHz)", 0},
      {fuMHz, fuUndefined, false, 1500, "1500 MHz -3.25||" + title, "Goal", "Frequency (MHz)", 0},
      {fuMHz, 5, false, 1500, "1500 MHz -3.25||" + title, "Goal", "Frequency (MHz)", 0},
      {fuMHz, -2, false, 1500, "1500 MHz -3.25||" + title, "Goal", "Frequency (MHz)", 0},
      {fuUndefined, fuGHz, true, 1500, "1500 MHz -3.25||" + title, "Goal", "Frequency (GHz)", 1},
      {fuUndefined, fuHz, true, 1500, "1500 MHz -3.25||" + title, "Goal", "Frequency (Hz)", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.asked));
    Graph g;
    // Clear is the only way to reach fuUndefined, because SetUnits rejects that value.
    if (c.start == fuUndefined) {
      g.helper.Clear();
    } else {
      ASSERT_TRUE(g.helper.SetUnits(c.start));
    }
    // The point is always given in MHz. From fuUndefined there is no source unit, so it stays at
    // 1500 even though the axis title changes and the event fires.
    AddLine(g.chart, {{1500, -3.25, "1500 MHz -3.25||" + title}}, title);
    AddActiveGoal(g.goals, "Goal", 1e9, 2e9, -10, true);
    // The goal series is laid out in MHz, so its point 1 sits at 1000 with the bare label "Goal"
    // until a conversion rewrites it.
    AddGoalSeries(g.chart, g.goals, fuMHz);
    g.events = 0;
    const int before = g.helper.Units();

    EXPECT_EQ(g.helper.SetUnits(c.asked), c.accepted);
    // A rejected request leaves the units as they were before the call.
    EXPECT_EQ(g.helper.Units(), c.accepted ? c.asked : before);
    const TChartSeries& trace = g.chart.Series(0);
    EXPECT_DOUBLE_EQ(trace.GetXValue(0), c.x);
    EXPECT_EQ(trace.GetYValue(0), -3.25);
    EXPECT_EQ(trace.GetLabel(0), c.label);
    // Series 1 is the goal series. Its point 1 is the start of the limit line, and points 0 and 3
    // are the side ticks.
    EXPECT_EQ(g.chart.Series(1).GetLabel(1), c.goalLabel);
    EXPECT_EQ(g.chart.BottomAxisTitle(), c.axisTitle);
    EXPECT_EQ(g.events, c.events);
  }
}

// A unit change converts the points of all series together, in parts that
// the part runner shares out: every x as ConvertUnits gives it, whatever
// the order of the parts, and every label rewritten from it.
TEST(ChartHelperTest, UnitChangeConvertsInParts) {
  // The file has 100000 points from 2400.000000 to 2400.099999 MHz, so neighbouring frequencies
  // differ only in the sixth decimal place. Phases sweep from -180 to 179.
  std::string text = "# MHz S MA R 50\n";
  for (int i = 0; i < 100000; ++i) {
    std::string fraction = std::to_string(i);
    // The counter is padded to six digits with leading zeros: i = 42 gives "000042", which makes
    // the frequency 2400.000042.
    fraction.insert(0, 6 - fraction.size(), '0');
    text += "2400." + fraction + " 0.5 " + std::to_string(i % 360 - 180) + "\n";
  }
  auto snp = SnpFromText(text);
  ASSERT_TRUE(snp);
  Graph g;
  std::size_t partsRun = 0;
  // Parts run on the calling thread in reverse order, and their number is added up over every
  // conversion.
  g.helper.SetPartRunner([&](std::size_t parts, const std::function<void(std::size_t)>& part) {
    for (std::size_t p = parts; p-- > 0;) part(p);  // last first, as threads may
    partsRun += parts;
  });
  ASSERT_TRUE(g.helper.SetUnits(fuMHz));
  // Series 0 is a format 0 trace. Series 1 has hand-made points whose x values are finite, NaN,
  // negative, denormal and infinite, and whose labels put the separator at the start, in the
  // middle, at the end, or leave it out. Series 2 is a format 2 trace, and the goal series
  // follows.
  g.helper.AddTrace(*snp, 1, 1, 0, fuMHz, false);
  AddLine(g.chart, {{1.5, 1, "a||first"}, {NaN, 2, "b"}, {-2.5, 3, "||c"}, {4.9e-324, 4, "d||"}, {Inf, 5, ""}});
  g.helper.AddTrace(*snp, 1, 1, 2, fuMHz, false);
  AddActiveGoal(g.goals, "Goal", 2400.01e6, 2400.02e6, -10, true);
  g.helper.ShowGoals();
  // These are the rests each series 1 label keeps after a rewrite. Only "a||first" has text both
  // before and after its first separator, so it alone keeps a rest.
  const std::string rests[] = {"first", "", "", "", ""};
  int units = fuMHz;
  // The units chain MHz, GHz, THz, Hz, kHz, with each change starting from the previous unit.
  for (const int next : {fuGHz, fuTHz, fuHz, fuKHz}) {
    SCOPED_TRACE(next);
    // Expected values are worked out with ConvertUnits before the change, and the helper must
    // match them exactly. NaN matches only NaN.
    std::vector<std::vector<double>> expected;
    for (std::size_t i = 0; i < g.chart.SeriesCount(); ++i) {
      expected.emplace_back();
      for (const double x : g.chart.Series(i).XValues()) expected.back().push_back(ConvertUnits(units, next, x));
    }
    partsRun = 0;
    ASSERT_TRUE(g.helper.SetUnits(next));
    // One unit change over all series must run more than 8 parts.
    EXPECT_GT(partsRun, std::size_t(8));
    for (std::size_t i = 0; i < g.chart.SeriesCount(); ++i) {
      const TChartSeries& series = g.chart.Series(i);
      ASSERT_EQ(series.Count(), expected[i].size());
      for (std::size_t j = 0; j < series.Count(); ++j)
        ASSERT_TRUE(series.GetXValue(j) == expected[i][j] || (std::isnan(expected[i][j]) && std::isnan(series.GetXValue(j))))
            << i << " " << j;
    }
    // Labels are checked at both ends of the trace and on either side of index 16384.
    for (const std::size_t j : {std::size_t(0), std::size_t(16383), std::size_t(16384), std::size_t(99999)})
      EXPECT_EQ(g.chart.Series(2).GetLabel(j), GraphPointLabel(expected[2][j], UnitToString(next),
                                                               g.chart.Series(2).GetYValue(j), g.chart.Series(2).Title()));
    // Series 1's y values are 1 to 5, so j + 1 is the y of point j.
    for (std::size_t j = 0; j < 5; ++j)
      EXPECT_EQ(g.chart.Series(1).GetLabel(j), GraphPointLabel(expected[1][j], UnitToString(next), double(j + 1), rests[j]));
    units = next;
  }
}

// When OnUnitsChanged fires, the ranges are already in the new unit: x 1000..3000 MHz reads as
// 1..3 GHz. The y span -40..-3 is widened to include 0. Afterwards all four extent bounds are
// fixed.
TEST(ChartHelperTest, UnitChangeFixesRangesBeforeTheEvent) {
  Graph g;
  g.helper.SetUnits(fuMHz);
  AddLine(g.chart, {{1000, -40, ""}, {3000, -3, ""}});
  TDoublePoint xAtEvent{}, yAtEvent{};
  g.helper.OnUnitsChanged = [&] {
    xAtEvent = g.helper.GetXRange();
    yAtEvent = g.helper.GetYRange(false);
  };
  g.helper.SetUnits(fuGHz);
  EXPECT_EQ(xAtEvent, (TDoublePoint{1, 3}));
  EXPECT_EQ(yAtEvent, (TDoublePoint{-40, 0}));
  const TChartExtent& e = g.chart.Extent();
  EXPECT_TRUE(e.UseXMin && e.UseXMax && e.UseYMin && e.UseYMax);
  EXPECT_EQ(e.XMin, 1);
  EXPECT_EQ(e.XMax, 3);
}

// Converting 1000 Hz to kHz gives "1 kHz 2". Everything after the first "||" is kept only when
// text comes before it. Otherwise the label ends in a bare "||".
TEST(ChartHelperTest, RelabelKeepsWhatFollowsTheFirstSeparatorOnly) {
  struct Case {
    std::string label, relabelled;
  } cases[] = {
      {"1000 Hz 2||A||B", "1 kHz 2||A||B"},
      {"||A", "1 kHz 2||"},  // a leading separator splits nothing
      {"no separator", "1 kHz 2||"},
      {"", "1 kHz 2||"},
  };
  for (const auto& c : cases) {
    Graph g;
    AddLine(g.chart, {{1000, 2, c.label}});
    g.helper.SetUnits(fuKHz);
    EXPECT_EQ(g.chart.Series(0).GetLabel(0), c.relabelled) << c.label;
  }
}

// Kinds 0 to 8 select the prefix and bracket style. Kinds 9 and -1 give the bare "S<sx>,<sy>
// <suffix>". sx comes first in the title, and 12 and 0 are used as given.
TEST(ChartHelperTest, BuildChartTitle) {
  struct Case {
    int sx, sy, kind;
    const char* title;
  } cases[] = {
      {2, 1, 0, "DB |S2,1|  amp"},  {2, 1, 1, "|S2,1|  amp"},   {2, 1, 2, "Ang (S2,1) amp"},
      {2, 1, 3, "Re (S2,1) amp"},   {2, 1, 4, "Im (S2,1) amp"}, {2, 1, 5, "Ind (S2,1) amp"},
      {2, 1, 6, "Cap (S2,1) amp"},  {2, 1, 7, "R-eqv (S2,1) amp"}, {2, 1, 8, "VSWR (S2,1) amp"},
      {2, 1, 9, "S2,1 amp"},        {2, 1, -1, "S2,1 amp"},     {12, 0, 8, "VSWR (S12,0) amp"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TChartHelper::BuildChartTitle(c.sx, c.sy, c.kind, "amp"), c.title) << c.kind;
}

// The first free style is chosen in a fixed order: the seven preferred styles, then cross,
// diagonal cross and so on, with hexagon last. psNone is returned only when all 19 other styles
// are taken, and a trace drawn with psNone blocks nothing.
TEST(ChartHelperTest, NewPointerStyle) {
  const std::vector<TSeriesPointerStyle> good = {psRectangle,     psCircle,       psDiamond, psTriangle,
                                                 psRightTriangle, psDownTriangle, psFullStar};
  std::vector<TSeriesPointerStyle> allButNone;
  // This holds every style from psRectangle to psFullStar, which the "all 19 taken" case counts as
  // 19. psNone lies outside that range.
  for (int s = psRectangle; s <= psFullStar; ++s) allButNone.push_back(TSeriesPointerStyle(s));
  struct Case {
    const char* name;
    std::vector<TSeriesPointerStyle> taken;
    bool goalShown;
    TSeriesPointerStyle expected;
  } cases[] = {
      {"empty chart", {}, false, psRectangle},
      {"goal series only", {}, true, psCircle},
      {"one trace", {psRectangle}, false, psCircle},
      {"a freed style comes back first", {psRectangle, psDiamond, psTriangle}, false, psCircle},
      {"preferred styles taken", good, false, psCross},
      {"preferred and cross taken", [&] { auto v = good; v.push_back(psCross); return v; }(), false,
       psDiagCross},
      {"only the hexagon left",
       [&] {
         auto v = allButNone;
         std::erase(v, psHexagon);
         return v;
       }(),
       false, psHexagon},
      {"all 19 taken", allButNone, false, psNone},
      {"a trace without marker", {psNone}, false, psRectangle},
  };
  for (const auto& c : cases) {
    Graph g;
    // Empty line series take the styles. A shown goal series alone takes psRectangle, which is why
    // that case expects psCircle.
    for (TSeriesPointerStyle s : c.taken) AddLine(g.chart, {}).SetPointerStyle(s);
    if (c.goalShown) {
      AddActiveGoal(g.goals, "G", 1, 2, -1, true);
      g.helper.ShowGoals();
    }
    EXPECT_EQ(g.helper.NewPointerStyle(), c.expected) << c.name;
  }
}

// Of the SeriesPointerStyleCount styles, 7 are preferred and 20 are in the full set. Cross is
// outside the preferred set, and full star is inside it.
TEST(ChartHelperTest, PointStyleSets) {
  int good = 0, all = 0;
  for (int s = 0; s < SeriesPointerStyleCount; ++s) {
    good += GoodPointStyles.Contains(TSeriesPointerStyle(s));
    all += AllPointStyles.Contains(TSeriesPointerStyle(s));
  }
  EXPECT_EQ(good, 7);
  EXPECT_EQ(all, 20);
  EXPECT_FALSE(GoodPointStyles.Contains(psCross));
  EXPECT_TRUE(GoodPointStyles.Contains(psFullStar));
}

// Goal series start with hidden pointers. SetPointsVisibility switches them together with the data
// traces.
TEST(ChartHelperTest, SetPointsVisibilityReachesGoalSeries) {
  Graph g;
  AddLine(g.chart, {{1, 1, ""}});
  AddActiveGoal(g.goals, "G", 1, 2, -1, true);
  g.helper.ShowGoals();
  ASSERT_FALSE(g.chart.Series(1).Pointer().Visible);
  g.helper.SetPointsVisibility(true);
  EXPECT_TRUE(g.chart.Series(0).Pointer().Visible);
  EXPECT_TRUE(g.chart.Series(1).Pointer().Visible);
  g.helper.SetPointsVisibility(false);
  EXPECT_FALSE(g.chart.Series(1).Pointer().Visible);
}

TEST(ChartHelperTest, Spans) {
  using Points = std::vector<Point>;
  struct Case {
    const char* name;
    std::vector<Points> traces;
    std::vector<double> goals;  // upper limits from 1 to 2 at these values
    TDoublePoint freq, y, yWithoutGoals;
  } cases[] = {
      {"empty chart", {}, {}, {0, 0}, {0, 0}, {0, 0}},
      {"below zero", {{{1, -40, ""}, {2, -3, ""}}}, {}, {1, 2}, {-40, 0}, {-40, 0}},
      {"above zero", {{{3, 2, ""}, {5, 5, ""}}}, {}, {3, 5}, {0, 5}, {0, 5}},
      {"two traces", {{{3, 2, ""}}, {{1, -7, ""}, {8, 1, ""}}}, {}, {1, 8}, {-7, 2}, {-7, 2}},
      {"non-finite values skipped", {{{NaN, 1, ""}, {2, Inf, ""}, {4, NaN, ""}, {-Inf, -3, ""}}}, {},
       {2, 4}, {-3, 1}, {-3, 1}},
      {"empty and all-NaN series take no part", {{}, {{NaN, NaN, ""}}, {{5, 2, ""}}}, {}, {5, 5},
       {0, 2}, {0, 2}},
      {"nothing finite", {{{NaN, NaN, ""}}, {}}, {}, {0, 0}, {0, 0}, {0, 0}},
      {"goals count unless left out", {{{1.5, -3, ""}}}, {-20}, {1, 2}, {-20, 0}, {-3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g;
    for (const auto& t : c.traces) AddLine(g.chart, t);
    for (double value : c.goals) AddActiveGoal(g.goals, "G", 1, 2, value, true);
    // The goal series is laid out in Hz, so its x values are the goal's 1 and 2 as given.
    AddGoalSeries(g.chart, g.goals, fuHz);
    // Ticks off the limit line would widen the span; keep them on it here.
    for (std::size_t i = 0; i < g.chart.SeriesCount(); ++i) {
      TChartSeries& s = g.chart.Series(i);
      // Points 0 and 3 are the ticks. Moving them to the y of line points 1 and 2 leaves the
      // goal's own value as the only y the goal adds.
      if (IsGoalSeries(s)) {
        s.SetYValue(0, s.GetYValue(1));
        s.SetYValue(3, s.GetYValue(2));
      }
    }
    EXPECT_EQ(g.helper.GetFreqMinMax(), c.freq);
    EXPECT_EQ(g.helper.GetYMinMax(false), c.y);
    EXPECT_EQ(g.helper.GetYMinMax(true), c.yWithoutGoals);
  }
}

TEST(ChartHelperTest, SetRangeFixesTheAxisAndDropsTheZoom) {
  Graph g;
  AddLine(g.chart, {{1, -40, ""}, {9, -3, ""}});
  // Zooming in first lets the test see that SetXRange drops the zoom.
  ASSERT_TRUE(g.chart.SetLogicalExtent({2, 3, -10, -5}));
  g.helper.SetXRange({2, 4});
  EXPECT_FALSE(g.chart.IsZoomed());
  EXPECT_EQ(g.chart.FullExtent().XSpan(), (TDoublePoint{2, 4}));
  g.helper.SetYRange({-20, -10});
  const TChartExtent& e = g.chart.Extent();
  EXPECT_TRUE(e.UseXMin && e.UseXMax && e.UseYMin && e.UseYMax);
  EXPECT_EQ(g.chart.FullExtent().YSpan(), (TDoublePoint{-20, -10}));
  EXPECT_EQ(g.helper.GetXRange(), (TDoublePoint{2, 4}));
  EXPECT_EQ(g.helper.GetYRange(false), (TDoublePoint{-20, -10}));
}

// A stored {0, 0} means the range is computed from the data, giving 1..9 here. Any other pair,
// even one with a zero end, is returned as stored.
TEST(ChartHelperTest, GetRangeComputesOnlyFromZeroZero) {
  struct Case {
    TDoublePoint stored, expected;
  } cases[] = {
      {{0, 0}, {1, 9}},
      {{0, 5}, {0, 5}},
      {{-1, 0}, {-1, 0}},
  };
  for (const auto& c : cases) {
    Graph g;
    AddLine(g.chart, {{1, -40, ""}, {9, -3, ""}});
    g.helper.SetXRange(c.stored);
    const TChartExtent before = g.chart.Extent();
    EXPECT_EQ(g.helper.GetXRange(), c.expected);
    EXPECT_EQ(g.chart.Extent(), before);  // the getter leaves the chart alone
  }
}

// An empty chart gives an x range of {0, 0}, and one point gives {5, 5}. In both cases the full
// extent must still be usable.
TEST(ChartHelperTest, UpdateRangeOnAnEmptyChartGivesAUsableView) {
  Graph g;
  g.helper.UpdateRange();
  EXPECT_EQ(g.helper.GetXRange(), (TDoublePoint{0, 0}));
  EXPECT_TRUE(g.chart.FullExtent().IsUsable());  // the zero span is widened, not divided by
  AddLine(g.chart, {{5, -3, ""}});
  g.helper.UpdateRange();
  EXPECT_EQ(g.helper.GetXRange(), (TDoublePoint{5, 5}));
  EXPECT_TRUE(g.chart.FullExtent().IsUsable());
}

// AutoFit clears all four bound flags and the zoom, and fits the full extent to the data without
// widening it to 0. Stored ranges survive for the getters.
TEST(ChartHelperTest, AutoFitReleasesBoundsAndZoomButKeepsStoredRanges) {
  Graph g;
  g.helper.AutoFit();  // empty chart: nothing
  EXPECT_EQ(g.chart.Extent(), TChartExtent{});

  AddLine(g.chart, {{1, -40, ""}, {9, -3, ""}});
  g.helper.SetXRange({2, 4});
  g.helper.SetYRange({-20, -10});
  ASSERT_TRUE(g.chart.SetLogicalExtent({2, 3, -15, -12}));
  g.helper.AutoFit();
  const TChartExtent& e = g.chart.Extent();
  EXPECT_FALSE(e.UseXMin || e.UseXMax || e.UseYMin || e.UseYMax);
  EXPECT_FALSE(g.chart.IsZoomed());
  EXPECT_EQ(g.chart.FullExtent(), (ViewRectangle{1, 9, -40, -3}));
  EXPECT_EQ(g.helper.GetXRange(), (TDoublePoint{2, 4}));
  EXPECT_EQ(g.helper.GetYRange(false), (TDoublePoint{-20, -10}));
}

// The series order is t1, A, B, t2, A, B, because each ShowGoals call appends another pair.
// GetSeriesCount counts only data traces. ClearGoals removes every goal series and keeps the
// traces in order.
TEST(ChartHelperTest, SeriesCountAndClearGoalsLeaveDataTraces) {
  Graph g;
  AddActiveGoal(g.goals, "A", 1, 2, -1, true);
  AddActiveGoal(g.goals, "B", 1, 2, -2, false);
  const SeriesId first = AddLine(g.chart, {{1, 1, ""}}, "t1").Id();
  g.helper.ShowGoals();  // two adjacent goal series
  const SeriesId second = AddLine(g.chart, {{1, 1, ""}}, "t2").Id();
  g.helper.ShowGoals();  // two more at the end
  ASSERT_EQ(g.chart.SeriesCount(), 6u);
  EXPECT_EQ(g.helper.GetSeriesCount(), 2);
  g.helper.ClearGoals();
  ASSERT_EQ(g.chart.SeriesCount(), 2u);
  EXPECT_EQ(g.chart.Series(0).Id(), first);
  EXPECT_EQ(g.chart.Series(1).Id(), second);
  EXPECT_EQ(g.helper.GetSeriesCount(), 2);
  EXPECT_EQ(g.goals.GetCount(), 2);  // the goals themselves stay
}

// Clear removes the goal series too and leaves units undefined. The weak pointer shows the goal
// object outlives its series.
TEST(ChartHelperTest, ClearDestroysEverySeries) {
  Graph g;
  AddLine(g.chart, {{1, 1, ""}});
  AddActiveGoal(g.goals, "A", 1, 2, -1, true);
  g.helper.ShowGoals();
  std::weak_ptr<TGoal> goal = g.goals.GetItems(0);
  g.helper.Clear();
  EXPECT_EQ(g.chart.SeriesCount(), 0u);
  EXPECT_EQ(g.helper.Units(), fuUndefined);
  EXPECT_FALSE(goal.expired());  // the goal list still holds it
}

// Real/imaginary data in MHz. Each line holds a frequency and four pairs, for S1,1, S2,1, S1,2 and
// S2,2.
const char* const TwoPortFile =
    "# MHz S RI R 50\n"
    "1000 0.1 0.2 0.5 -0.5 0.3 0.4 0.6 0.7\n"
    "1500 0.1 0.2 0.25 0 0.3 0.4 0.6 0.7\n";

// Resetting the random colors before and after drawing one lets the test know the color AddTrace
// draws next. Format 3 takes real parts, 0.5 and 0.25, and 1500 MHz reads 1.5 GHz. Points get
// clTAColor, while series and pointer take the drawn color.
TEST(ChartHelperTest, AddTraceBuildsTheDataTrace) {
  auto snp = SnpFromText(TwoPortFile);
  ASSERT_TRUE(snp);
  Graph g;
  g.helper.SetUnits(fuGHz);
  ResetRandomColor();
  const TColor color = RandomColor();
  ResetRandomColor();
  // Source 1, receive 2: S2,1, the second pair of a two-port point.
  TLineSeries& trace = g.helper.AddTrace(*snp, 1, 2, 3, fuGHz, true);
  EXPECT_EQ(g.chart.SeriesCount(), 1u);
  EXPECT_EQ(g.chart.FindSeries(trace.Id()), &trace);
  EXPECT_EQ(trace.Title(), "Re (S2,1) amp");
  ASSERT_EQ(trace.Count(), 2u);
  EXPECT_DOUBLE_EQ(trace.GetXValue(1), 1.5);
  EXPECT_EQ(trace.GetYValue(0), 0.5);
  EXPECT_EQ(trace.GetYValue(1), 0.25);
  EXPECT_EQ(trace.GetLabel(1), "1.5 GHz 0.25||Re (S2,1) amp");
  EXPECT_EQ(trace.GetColor(1), clTAColor);
  EXPECT_EQ(trace.SeriesColor(), color);
  EXPECT_EQ(trace.Pointer().Style, psRectangle);
  EXPECT_EQ(trace.Pointer().BrushColor, color);
  EXPECT_EQ(trace.Pointer().PenColor, color);
  EXPECT_TRUE(trace.Pointer().Visible);
  EXPECT_EQ(trace.LineWidth(), 2);
  EXPECT_TRUE(trace.ShowInLegend());
  EXPECT_FALSE(trace.HasTag());

  // The second trace takes psCircle as the next free style, and its pointer is hidden because the
  // last argument is false.
  TLineSeries& second = g.helper.AddTrace(*snp, 2, 2, 0, fuGHz, false);
  EXPECT_EQ(second.Pointer().Style, psCircle);
  EXPECT_FALSE(second.Pointer().Visible);
  EXPECT_EQ(second.Title(), "DB |S2,2|  amp");
}

// A format outside 0..8 gives y = 0 and an unprefixed title. A missing port throws out_of_range
// and leaves the series count at 1. An empty TSNP still appends an empty trace, whose title has an
// empty suffix.
TEST(ChartHelperTest, AddTraceEdges) {
  auto snp = SnpFromText(TwoPortFile);
  ASSERT_TRUE(snp);
  Graph g;
  // A format index outside 0..8 gives y = 0.
  TLineSeries& odd = g.helper.AddTrace(*snp, 1, 1, 9, fuMHz, false);
  EXPECT_EQ(odd.GetYValue(0), 0.0);
  EXPECT_EQ(odd.GetLabel(0), "1000 MHz 0||S1,1 amp");
  // A port the file lacks appends nothing.
  EXPECT_THROW(g.helper.AddTrace(*snp, 3, 1, 0, fuMHz, false), std::out_of_range);
  EXPECT_EQ(g.chart.SeriesCount(), 1u);
  // A file without points gives a trace without points, whatever the ports.
  TSNP empty;
  TLineSeries& none = g.helper.AddTrace(empty, 0, 0, 0, fuMHz, false);
  EXPECT_EQ(none.Count(), 0u);
  EXPECT_EQ(none.Title(), "DB |S0,0|  ");
  EXPECT_EQ(g.chart.SeriesCount(), 2u);
}

// A trace of many points worked out in parts, whatever order they run in,
// is the trace worked out in turn; a port the file lacks still throws and
// appends nothing.
TEST(ChartHelperTest, AddTraceInPartsBuildsTheSameTrace) {
  // 150000 points from 1 to 150000 MHz in a one-port file. Magnitudes vary with i % 997, and
  // angles sweep from -180 to 179.
  std::string text = "# MHz S MA R 50\n";
  for (int i = 0; i < 150000; ++i)
    text += std::to_string(i + 1) + " 0." + std::to_string(1 + i % 997) + " " + std::to_string(i % 360 - 180) + "\n";
  auto snp = SnpFromText(text);
  ASSERT_TRUE(snp);
  // inTurn has no part runner. inParts runs its parts in reverse, and both must build the same x
  // and y values exactly.
  Graph inTurn, inParts;
  int partsRun = 0;
  inParts.helper.SetPartRunner([&](std::size_t parts, const std::function<void(std::size_t)>& part) {
    for (std::size_t p = parts; p-- > 0;) part(p);  // last first, as threads may
    partsRun += int(parts);
  });
  // Formats 0, 2 and 5 are dB, angle and the "Ind" kind in the title table.
  for (int format : {0, 2, 5}) {
    SCOPED_TRACE(format);
    const TLineSeries& expected = inTurn.helper.AddTrace(*snp, 1, 1, format, fuGHz, false);
    const TLineSeries& trace = inParts.helper.AddTrace(*snp, 1, 1, format, fuGHz, false);
    EXPECT_TRUE(trace.XValues() == expected.XValues());
    EXPECT_TRUE(trace.YValues() == expected.YValues());
    // Labels are checked at both ends and on either side of index 65536.
    for (std::size_t i : {std::size_t(0), std::size_t(65535), std::size_t(65536), std::size_t(149999)})
      EXPECT_EQ(trace.GetLabel(i), expected.GetLabel(i)) << i;
  }
  EXPECT_GT(partsRun, 3);
  // Port 2 does not exist in a one-port file. The exact message is checked, and the count of 3
  // shows the failing call added no series.
  try {
    inParts.helper.AddTrace(*snp, 2, 1, 0, fuGHz, false);
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Port out of range");
  }
  EXPECT_EQ(inParts.chart.SeriesCount(), 3u);
}

// A global locale whose decimal separator is a comma: labels must not
// follow it.
struct CommaDecimal : std::numpunct<char> {
  // A comma for decimals, a dot between thousands, and groups of three digits, so any
  // locale-following output would differ from the reference labels.
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// A trace keeps no label texts: each is written when asked for and reads as
// the label stored when the trace was built would, for every value, unit
// and locale, and after unit changes, which rewrite none of them. A point
// whose value changes keeps its label until a unit change rewrites it, and
// so does a label set on its own.
TEST(ChartHelperTest, TraceLabelsWrittenOnDemandReadAsStoredOnes) {
  // Real parts (format 3) straight from the file, frequencies in MHz.
  auto snp = SnpFromText(
      "# MHz S RI R 50\n"
      "0.00001 0 0\n"
      "0.0004 -0 1\n"
      "1.5 1.5 0\n"
      "999.99995 -3.25 0\n"
      "1234.5678 0.00004 0\n"
      "1000000 123456.78915 0\n"
      "1e12 1e300 0\n"
      "2e12 -1e-300 0\n"
      "3e12 nan 0\n"
      "4e12 -inf 0\n",
      "/data/dut.s1p");
  ASSERT_TRUE(snp);
  const std::string title = "Re (S1,1) dut";
  // The comma locale is installed for the whole process, and the previous locale is kept so it can
  // be restored after the loop.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  for (int unit = fuHz; unit <= fuTHz; ++unit) {
    SCOPED_TRACE(unit);
    Graph g;
    g.helper.SetUnits(unit);
    TLineSeries& trace = g.helper.AddTrace(*snp, 1, 1, 3, unit, false);
    // There is one trace point for each network data row, including the NaN and infinite ones.
    ASSERT_EQ(trace.Count(), std::size_t(snp->NetworkData.GetCount()));
    // The stored form, as the trace builder wrote it.
    for (int i = 0; i < snp->NetworkData.GetCount(); ++i) {
      // The reference label is built from the same frequency and real part that AddTrace reads.
      const double x = snp->FreqAs(i, unit);
      const double y = snp->NetworkData.GetSParameter(i, 1, 1).AsReal(TDataFormat::RI);
      EXPECT_EQ(trace.GetLabel(std::size_t(i)), GraphPointLabel(x, UnitToString(unit), y, title)) << i;
    }
    // Right after building, no point has a stored label.
    EXPECT_TRUE(trace.StoredLabelIndices().empty());

    // Point 2 still reads y 1.5 in its label, though its y is now 7.
    trace.SetYValue(2, 7);                     // a shifted point keeps its label
    trace.SetLabel(3, "own||rest||more");      // a label set on its own
    EXPECT_EQ(trace.GetLabel(2), GraphPointLabel(trace.GetXValue(2), UnitToString(unit), 1.5, title));
    EXPECT_EQ(trace.GetLabel(3), "own||rest||more");
    // A unit equal to the current one is skipped, so each pass is a real change.
    for (int next : {fuGHz, fuKHz, fuTHz, fuHz, fuMHz}) {
      const int from = g.helper.Units();
      if (next == from) continue;
      std::vector<double> xs;
      for (std::size_t i = 0; i < trace.Count(); ++i) xs.push_back(ConvertUnits(from, next, trace.GetXValue(i)));
      g.helper.SetUnits(next);
      for (std::size_t i = 0; i < trace.Count(); ++i) {
        EXPECT_EQ(trace.GetXValue(i), xs[i]);
        // Point 3 keeps only what follows its first separator. Every other point keeps the trace
        // title.
        const std::string rest = i == 3 ? "rest||more" : title;
        EXPECT_EQ(trace.GetLabel(i), GraphPointLabel(xs[i], UnitToString(next), trace.GetYValue(i), rest)) << i;
      }
      // After a unit change, only the shifted point and the point with its own label hold stored
      // labels.
      EXPECT_EQ(trace.StoredLabelIndices(), (std::vector<std::size_t>{2, 3}));
    }
  }
  // Restores the global locale.
  std::locale::global(previous);
}

}  // namespace
