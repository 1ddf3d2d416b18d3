/*
 * Tests the statistics helper's chart side: which report series it draws, their look, points and
 * labels, the frequency window, goal series in the copies' unit, and what clearing or destroying
 * the helper removes. Each test builds a Fixture whose source graph owns line traces. Passing them
 * to SelectTraces copies them, collects the grid, sets the window limits, raises
 * OnBeforeShowReports and then draws the reports followed by the active goals onto the statistics
 * chart. Series are then looked up by title, since the tests check drawing order and content
 * through the titles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/ustatistic.h"
#include "charts/goalseries.h"
#include "data/uutils.h"
#include "plot/tlineseries.h"

namespace {

// Used both as a value the statistics must ignore and as a frequency that makes a trace be
// skipped.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using Points = std::vector<std::pair<double, double>>;

// The graph with its data traces, and the statistics chart with its helper.
struct Fixture {
  // Owns the source traces; the pointers in traces point into it, so it must outlive every Select
  // call.
  TChart graph;
  // Receives every report and goal series the helper draws; the tests read their results from
  // here.
  TChart chart;
  TGoals goals;
  // Declared after chart and goals because members are built in declaration order, so both exist
  // when the helper receives them.
  TStatHelper stats{chart, goals};
  std::vector<const TChartSeries*> traces;
  // Counts OnBeforeShowReports calls, which lets tests check how often a full report pass ran.
  int beforeShow = 0;

  Fixture() {
    // Gives the chart a plot area in pixels, which the goal side-mark test needs to map graph
    // values to image rows.
    chart.SetPlotArea({60, 20, 1100, 700});
    stats.OnBeforeShowReports = [this] { ++beforeShow; };
  }
  void AddTrace(const std::string& title, const Points& points) {
    auto s = std::make_unique<TLineSeries>();
    s->SetTitle(title);
    for (const auto& [x, y] : points) s->AddXY(x, y);
    // The graph takes ownership of the series; only a pointer to the stored copy is kept.
    traces.push_back(&graph.AddSeries(std::move(s)));
  }
  // Select graphs with every trace, in GHz.
  std::vector<std::string> Select(int units = fuGHz) { return stats.SelectTraces(traces, units); }
  // Titles come back in drawing order, which is the order every title comparison below expects.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < chart.SeriesCount(); ++i) titles.push_back(chart.Series(i).Title());
    return titles;
  }
  // Returns the first series with the title; an unknown title throws, which gtest reports as a
  // failed test.
  const TChartSeries& Series(const std::string& title) const {
    for (std::size_t i = 0; i < chart.SeriesCount(); ++i)
      if (chart.Series(i).Title() == title) return chart.Series(i);
    throw std::out_of_range(title);
  }
};

// Three traces on the grid 1, 2, 3 (see the values test for the figures).
void AddThree(Fixture& f) {
  // Values per frequency: averages 2, 4, 6 and population deviations sqrt(2/3), sqrt(2),
  // sqrt(14/3) at 1, 2, 3.
  f.AddTrace("A", {{1, 1}, {2, 3}, {3, 5}});
  f.AddTrace("B", {{1, 2}, {2, 6}, {3, 4}});
  f.AddTrace("C", {{1, 3}, {2, 3}, {3, 9}});
}

TEST(StatReportsTest, DefaultReportsAreMinimumMaximumAverage) {
  Fixture f;
  AddThree(f);
  // Bits 7 is the lowest three bits, which the ReportSetBits test ties to minimum (1) and average
  // (4), with maximum between them.
  EXPECT_EQ(f.stats.Reports(), DefaultStatisticReports);
  EXPECT_EQ(f.stats.Reports().Bits(), 7u);
  f.Select();
  EXPECT_EQ(f.Titles(), (std::vector<std::string>{"Minimum", "Maximum", "Average"}));
}

TEST(StatReportsTest, FullSetInDrawingOrder) {
  Fixture f;
  AddThree(f);
  f.stats.SetReports(AllStatisticReports);
  // 127 sets all seven report bits.
  EXPECT_EQ(f.stats.Reports().Bits(), 127u);
  f.Select();
  // The bands are drawn from the widest (3) to the narrowest (1); band titles end in a space.
  EXPECT_EQ(f.Titles(), (std::vector<std::string>{"Minimum", "Maximum", "Average", "Standard deviation",
                                                  "Sigma 3 ", "Sigma 2 ", "Sigma 1 "}));
}

TEST(StatReportsTest, EachReportAloneDrawsOnlyItself) {
  struct Case {
    TStatisticReport report;
    const char* title;
  } cases[] = {{srMin, "Minimum"},        {srMax, "Maximum"},       {srAverage, "Average"},
               {srQMean, "Standard deviation"}, {srSigmaOne, "Sigma 1 "}, {srSigmaTwo, "Sigma 2 "},
               {srSigmaThree, "Sigma 3 "}};
  // A fresh fixture per case, so no series from an earlier report can remain.
  for (const Case& c : cases) {
    Fixture f;
    AddThree(f);
    f.stats.SetReports({c.report});
    f.Select();
    EXPECT_EQ(f.Titles(), std::vector<std::string>{c.title}) << c.title;
  }
}

TEST(StatReportsTest, SeriesLook) {
  Fixture f;
  AddThree(f);
  f.stats.SetReports(AllStatisticReports);
  f.Select();
  struct Case {
    const char* title;
    TColor color;
    TSeriesPointerStyle style;
    int width;
  } cases[] = {
      {"Minimum", 0x800080, psCircle, 2},   {"Maximum", 0x0000FF, psCircle, 2},
      {"Average", 0x008000, psRectangle, 3}, {"Standard deviation", 0, psCircle, 4},
      {"Sigma 3 ", 0xFF00FF, psRectangle, 1}, {"Sigma 2 ", 0x00FFFF, psRectangle, 1},
      {"Sigma 1 ", 0xFF0000, psRectangle, 1},
  };
  // A colour of 0 in the table marks the deviation, whose colour is random and checked separately
  // below.
  for (const Case& c : cases) {
    const TChartSeries& s = f.Series(c.title);
    if (c.color != 0) {
      EXPECT_EQ(s.SeriesColor(), c.color) << c.title;
    }
    EXPECT_EQ(s.Pointer().Style, c.style) << c.title;
    EXPECT_EQ(s.LineWidth(), c.width) << c.title;
    EXPECT_EQ(s.Pointer().BrushColor, s.SeriesColor()) << c.title;
    EXPECT_EQ(s.Pointer().PenColor, s.SeriesColor()) << c.title;
    EXPECT_FALSE(s.Pointer().Visible) << c.title;
    EXPECT_TRUE(s.ShowInLegend()) << c.title;
    EXPECT_FALSE(s.HasTag()) << c.title;
    // Each point carries clTAColor rather than a colour of its own.
    for (std::size_t i = 0; i < s.Count(); ++i) EXPECT_EQ(s.GetColor(i), clTAColor);
  }
  // The deviation takes a colour of the random table, drawn anew each time.
  const TColor deviation = f.Series("Standard deviation").SeriesColor();
  // Each colour channel of the deviation must be a multiple of 0x33, i.e. one of 0, 0x33 … 0xFF.
  for (const std::uint8_t part : {RedOf(deviation), GreenOf(deviation), BlueOf(deviation)})
    EXPECT_EQ(part % 0x33, 0);
}

TEST(StatReportsTest, PointsLabelsAndBandOrder) {
  Fixture f;
  AddThree(f);
  f.stats.SetReports(AllStatisticReports);
  f.Select();
  // Averages 2, 4, 6 and deviations sqrt(2/3), sqrt(2), sqrt(14/3) at 1, 2, 3.
  const double avg[] = {2, 4, 6};
  const double dev[] = {std::sqrt(2.0 / 3), std::sqrt(2.0), std::sqrt(14.0 / 3)};

  // At frequency 2 the three traces hold 3, 6, 3, so the minimum point is (2, 3) and its label is
  // "Min: 2  3" with two spaces.
  const TChartSeries& min = f.Series("Minimum");
  ASSERT_EQ(min.Count(), 3u);
  EXPECT_EQ(min.GetXValue(1), 2);
  EXPECT_EQ(min.GetYValue(1), 3);
  EXPECT_EQ(min.GetLabel(1), "Min: 2  3");
  EXPECT_EQ(f.Series("Maximum").GetLabel(2), "Max: 3  9");
  EXPECT_EQ(f.Series("Average").GetLabel(0), "Avg: 1  2");
  // sqrt(2) = 1.41421… shows with four decimals as 1.4142.
  EXPECT_EQ(f.Series("Standard deviation").GetLabel(1), "Standard deviation: 2  1.4142");
  EXPECT_DOUBLE_EQ(f.Series("Standard deviation").GetYValue(2), dev[2]);

  // Each band holds two points per grid frequency at the same x, so 3 frequencies give 6 points.
  for (const int level : {1, 2, 3}) {
    const TChartSeries& band = f.Series("Sigma " + std::to_string(level) + " ");
    ASSERT_EQ(band.Count(), 6u) << level;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(band.GetXValue(2 * i), double(i + 1));
      EXPECT_EQ(band.GetXValue(2 * i + 1), double(i + 1));
      EXPECT_DOUBLE_EQ(band.GetYValue(2 * i), avg[i] - level * dev[i]);      // lower first
      EXPECT_DOUBLE_EQ(band.GetYValue(2 * i + 1), level * dev[i] + avg[i]);  // then upper
    }
  }
  const TChartSeries& one = f.Series("Sigma 1 ");
  // Worked example at frequency 2: average 4, deviation sqrt(2) = 1.4142, so the lower point is 4
  // - 1.4142 = 2.5858 and the upper point is 5.4142.
  EXPECT_EQ(one.GetLabel(2), " -Sigma 1. Freq: 2 2.5858");
  EXPECT_EQ(one.GetLabel(3), " +Sigma 1. Freq: 2 5.4142");
  // At frequency 1: 2 - 3 * sqrt(2/3) = 2 - 2.4495 = -0.4495.
  EXPECT_EQ(f.Series("Sigma 3 ").GetLabel(0), " -Sigma 3. Freq: 1 -0.4495");
}

TEST(StatReportsTest, EveryReportCoversAGridLongerThanTheBandBuffer) {
  // 5,000 grid frequencies: bands built over more than one buffer of 2,048
  // bars, the statistics over many blocks, and with 110 copies enough work
  // for the grid to be cut into pieces worked on side by side (on a machine
  // with more than one thread). Half the copies lie 1 below the line y = x,
  // half 1 above it, so at every x the minimum is x - 1, the maximum x + 1,
  // the average x and the deviation 1, all exact.
  constexpr int Frequencies = 5000;
  Fixture f;
  for (int k = 0; k < 110; ++k) {
    Points points;
    // Even k lies 1 below the line and odd k 1 above; 55 of each make the average exactly i and
    // every squared deviation exactly 1.
    for (int i = 0; i < Frequencies; ++i) points.push_back({i, i + (k % 2 == 0 ? -1 : 1)});
    f.AddTrace("T" + std::to_string(k), points);
  }
  f.stats.SetReports(AllStatisticReports);
  f.Select();

  std::vector<double> x(Frequencies);
  for (int i = 0; i < Frequencies; ++i) x[std::size_t(i)] = i;
  // Builds the expected y values of the grid moved by a constant, e.g. -1 for the minimum series.
  auto shifted = [&](double by) {
    std::vector<double> y = x;
    for (double& v : y) v += by;
    return y;
  };
  EXPECT_EQ(f.Series("Minimum").XValues(), x);
  EXPECT_EQ(f.Series("Minimum").YValues(), shifted(-1));
  EXPECT_EQ(f.Series("Maximum").YValues(), shifted(1));
  EXPECT_EQ(f.Series("Average").YValues(), x);
  EXPECT_EQ(f.Series("Standard deviation").YValues(), std::vector<double>(Frequencies, 1.0));
  for (const int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    // Two points per frequency, the lower first.
    std::vector<double> bandX, bandY;
    for (int i = 0; i < Frequencies; ++i) {
      bandX.insert(bandX.end(), {double(i), double(i)});
      // Deviation 1 makes each band exactly average ± level, lower point first.
      bandY.insert(bandY.end(), {double(i - level), double(i + level)});
    }
    const TChartSeries& band = f.Series("Sigma " + std::to_string(level) + " ");
    EXPECT_EQ(band.XValues(), bandX);
    EXPECT_EQ(band.YValues(), bandY);
  }
}

TEST(StatReportsTest, LabelsUseTheDecimalSeparator) {
  struct Case {
    char separator;
    const char* min;
    const char* lower;
  } cases[] = {
      {'.', "Min: 1.5  -3.25", " -Sigma 1. Freq: 1.5 -3.25"},
      {',', "Min: 1,5  -3,25", " -Sigma 1. Freq: 1,5 -3,25"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.AddTrace("A", {{1, 0}, {1.5, -3.25}, {2, 7}});
    // Set before Select so the labels are built with this separator.
    f.stats.SetDecimalSeparator(c.separator);
    f.stats.SetReports({srMin, srSigmaOne});
    f.Select();
    EXPECT_EQ(f.Series("Minimum").GetLabel(1), c.min);
    EXPECT_EQ(f.Series("Sigma 1 ").GetLabel(2), c.lower);
  }
}

// With one trace the deviation is 0 everywhere, so each band's lower and upper points both equal
// the trace value.
TEST(StatReportsTest, OneTraceCollapsesTheBands) {
  Fixture f;
  f.AddTrace("A", {{1, -3}, {2, 4.5}});
  f.stats.SetReports(AllStatisticReports);
  f.Select();
  const TChartSeries& deviation = f.Series("Standard deviation");
  for (std::size_t i = 0; i < deviation.Count(); ++i) EXPECT_EQ(deviation.GetYValue(i), 0);
  const TChartSeries& band = f.Series("Sigma 3 ");
  // Two frequencies times two points per frequency.
  ASSERT_EQ(band.Count(), 4u);
  EXPECT_EQ(band.GetYValue(0), -3);
  EXPECT_EQ(band.GetYValue(1), -3);
  EXPECT_EQ(band.GetYValue(2), 4.5);
  EXPECT_EQ(band.GetYValue(3), 4.5);
}

TEST(StatReportsTest, WindowEndsAreInclusive) {
  struct Case {
    const char* name;
    double from, to;
    std::vector<double> xs;
  } cases[] = {
      {"first and last grid frequency", 1, 5, {1, 2, 3, 4, 5}},
      {"one grid frequency", 3, 3, {3}},
      {"inside", 1.5, 4, {2, 3, 4}},
      {"no grid frequency", 3.2, 3.8, {}},
      {"reversed", 5, 1, {}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.AddTrace("A", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    f.stats.SetReports({srAverage, srSigmaTwo});
    f.Select();
    // Removes the series Select drew, so ShowReports below draws afresh with the new window
    // instead of adding to old series.
    f.chart.ClearSeries();
    f.stats.Limits().SetFromFrequency(c.from);
    f.stats.Limits().SetToFrequency(c.to);
    f.stats.ShowReports();
    // The series stand even without points: their titles show in the legend.
    ASSERT_EQ(f.chart.SeriesCount(), 2u) << c.name;
    EXPECT_EQ(f.Series("Average").XValues(), c.xs) << c.name;
    // Two band points per frequency inside the window.
    EXPECT_EQ(f.Series("Sigma 2 ").Count(), 2 * c.xs.size()) << c.name;
  }
}

TEST(StatReportsTest, SingleReportsTakeTheirOwnWindow) {
  Fixture f;
  f.AddTrace("A", {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  f.Select();
  f.chart.ClearSeries();
  // Each Show call draws one series over its own window; no arguments means the whole grid.
  f.stats.ShowMin(2, 3);
  f.stats.ShowMax();
  f.stats.ShowAverage(4, 4);
  f.stats.ShowQMean(1, 2);
  // Window 2 to 4 at level 5 covers 3 frequencies, hence 6 points; with one trace the deviation is
  // 0, so the upper point at 2 equals the value 2.
  f.stats.ShowSigma(2, 4, 5);
  f.stats.ShowSigmaTwo();
  EXPECT_EQ(f.Titles(), (std::vector<std::string>{"Minimum", "Maximum", "Average", "Standard deviation",
                                                  "Sigma 5 ", "Sigma 2 "}));
  EXPECT_EQ(f.chart.Series(0).XValues(), (std::vector<double>{2, 3}));
  EXPECT_EQ(f.chart.Series(1).Count(), 4u);
  EXPECT_EQ(f.chart.Series(2).XValues(), std::vector<double>{4});
  EXPECT_EQ(f.chart.Series(3).Count(), 2u);
  EXPECT_EQ(f.chart.Series(4).Count(), 6u);
  EXPECT_EQ(f.chart.Series(4).GetLabel(1), " +Sigma 5. Freq: 2 2");
  // ShowSigmaTwo without a window covers all 4 frequencies: 8 points.
  EXPECT_EQ(f.chart.Series(5).Count(), 8u);
}

TEST(StatReportsTest, FrequenciesWithoutAFiniteValueGetNoPoint) {
  Fixture f;
  // At frequency 2 neither trace is finite, so no series may hold a point there.
  f.AddTrace("A", {{1, 1}, {2, NaN}, {3, 3}});
  f.AddTrace("B", {{1, 5}, {2, NaN}, {3, 7}});
  f.stats.SetReports(AllStatisticReports);
  f.Select();
  for (std::size_t i = 0; i < f.chart.SeriesCount(); ++i) {
    const TChartSeries& s = f.chart.Series(i);
    for (std::size_t j = 0; j < s.Count(); ++j) {
      EXPECT_NE(s.GetXValue(j), 2) << s.Title();
      EXPECT_TRUE(std::isfinite(s.GetYValue(j))) << s.Title();
    }
  }
  EXPECT_EQ(f.Series("Average").XValues(), (std::vector<double>{1, 3}));
}

// Without copies, ShowReports still raises the event but draws nothing; the single Show calls
// neither draw nor raise it.
TEST(StatReportsTest, NoCopiesRaiseTheEventAndDrawNothing) {
  Fixture f;
  f.stats.SetReports(AllStatisticReports);
  f.stats.ShowReports();
  EXPECT_EQ(f.beforeShow, 1);
  EXPECT_EQ(f.chart.SeriesCount(), 0u);
  f.stats.ShowMin();
  f.stats.ShowSigma(0, 10, 1);
  EXPECT_EQ(f.chart.SeriesCount(), 0u);
  EXPECT_EQ(f.beforeShow, 1);  // only ShowReports raises it
}

TEST(StatReportsTest, SelectTracesRunsTheWholeSelection) {
  Fixture f;
  f.AddTrace("A", {{1, 1}, {2, 3}, {3, 5}});
  // Has no points, so the copy step skips it.
  f.AddTrace("Empty", {});
  f.AddTrace("B", {{0.5, 2}, {2.5, 6}});
  // Its only frequency is NaN, so it yields no copy.
  f.AddTrace("Nowhere", {{NaN, 1}});
  // Only active goals are drawn; this one runs from 1.5e9 to 2.5e9 Hz.
  f.goals.Add("Gain", 1.5e9, 2.5e9, -10, -10, true)->Active = true;
  std::vector<std::string> events;
  f.stats.Limits().OnFromFrequencyChanged = [&] {
    events.push_back("from " + FloatToStrFine(f.stats.Limits().fromFrequency()));
  };
  f.stats.Limits().OnToFrequencyChanged = [&] {
    events.push_back("to " + FloatToStrFine(f.stats.Limits().toFrequency()));
  };
  f.stats.OnBeforeShowReports = [&] {
    events.push_back("reports, " + std::to_string(f.chart.SeriesCount()) + " series");
  };
  // Returns the titles of skipped traces, in trace order.
  const std::vector<std::string> skipped = f.Select(fuGHz);

  EXPECT_EQ(skipped, (std::vector<std::string>{"Empty", "Nowhere"}));
  // The limits are set from the grid's ends (0.5 and 3) before the event, and the event fires
  // while no series is drawn yet.
  EXPECT_EQ(events, (std::vector<std::string>{"from 0.5", "to 3", "reports, 0 series"}));
  ASSERT_EQ(f.stats.GetCount(), 2);
  EXPECT_EQ(f.stats.GetData(1).Title, "B");
  EXPECT_EQ(f.stats.Frequencies(), (std::vector<double>{0.5, 1, 2, 2.5, 3}));
  EXPECT_EQ(f.stats.Units(), fuGHz);
  // Reports first, then the goal in the traces' unit.
  EXPECT_EQ(f.Titles(), (std::vector<std::string>{"Minimum", "Maximum", "Average", "Gain"}));
  const TChartSeries& goal = f.Series("Gain");
  EXPECT_TRUE(IsGoalSeries(goal));
  // Goal points 1 and 2 are its frequency ends, converted from Hz to the selected GHz: 1.5e9 →
  // 1.5.
  EXPECT_DOUBLE_EQ(goal.GetXValue(1), 1.5);
  EXPECT_DOUBLE_EQ(goal.GetXValue(2), 2.5);

  // A second selection starts afresh.
  f.traces.resize(1);
  // A new selection replaces the earlier copies, grid and series; in MHz the goal end 1.5e9 Hz
  // becomes 1500.
  f.Select(fuMHz);
  EXPECT_EQ(f.stats.GetCount(), 1);
  EXPECT_EQ(f.stats.Frequencies(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(f.Titles(), (std::vector<std::string>{"Minimum", "Maximum", "Average", "Gain"}));
  EXPECT_DOUBLE_EQ(f.Series("Gain").GetXValue(1), 1500);
}

TEST(StatReportsTest, SelectingNothingEmptiesTheStatistics) {
  Fixture f;
  AddThree(f);
  f.goals.Add("Gain", 1e9, 2e9, -10, -10, true)->Active = true;
  f.Select();
  f.traces.clear();
  // An empty selection removes all copies, resets both limits to 0 and still redraws the goals and
  // raises the event.
  f.Select();
  EXPECT_EQ(f.stats.GetCount(), 0);
  EXPECT_EQ(f.stats.Limits().fromFrequency(), 0);
  EXPECT_EQ(f.stats.Limits().toFrequency(), 0);
  EXPECT_EQ(f.Titles(), std::vector<std::string>{"Gain"});
  EXPECT_EQ(f.beforeShow, 2);
}

TEST(StatGoalsTest, GoalSeriesInTheUnitOfTheCopies) {
  Fixture f;
  const TGoalPtr goal = f.goals.Add("Return loss", 1e9, 2e9, -10, -10, true);
  goal->Active = true;
  // This goal stays inactive, so ShowGoals never draws it.
  f.goals.Add("Off", 1e9, 2e9, -3, -3, true);
  // Before any selection the helper works in Hz.
  EXPECT_EQ(f.stats.Units(), fuHz);
  f.stats.ShowGoals();
  ASSERT_EQ(f.chart.SeriesCount(), 1u);
  EXPECT_EQ(f.chart.Series(0).GetXValue(1), 1e9);
  EXPECT_EQ(f.chart.Series(0).GetXValue(2), 2e9);
  EXPECT_EQ(GoalTagOf(f.chart.Series(0))->Obj, goal);

  // Changing the unit does not redraw; the goal series must be cleared and shown again to take the
  // new unit.
  EXPECT_TRUE(f.stats.SetUnits(fuGHz));
  EXPECT_EQ(f.chart.Series(0).GetXValue(1), 1e9);  // nothing moves by itself
  f.stats.ClearGoals();
  f.stats.ShowGoals();
  ASSERT_EQ(f.chart.SeriesCount(), 1u);
  EXPECT_DOUBLE_EQ(f.chart.Series(0).GetXValue(1), 1);
  EXPECT_DOUBLE_EQ(f.chart.Series(0).GetXValue(2), 2);

  // An undefined or out-of-range unit is refused and leaves the current unit in place.
  EXPECT_FALSE(f.stats.SetUnits(fuUndefined));
  EXPECT_FALSE(f.stats.SetUnits(7));
  EXPECT_EQ(f.stats.Units(), fuGHz);
}

TEST(StatGoalsTest, SideMarksAreTenPixelsOffTheLine) {
  Fixture f;
  AddThree(f);
  f.goals.Add("Upper", 1e9, 3e9, 4, 4, true)->Active = true;
  f.goals.Add("Lower", 1e9, 3e9, 2, 2, false)->Active = true;
  f.Select();
  const ChartMapping mapping = *f.chart.Mapping();
  for (const char* title : {"Upper", "Lower"}) {
    const TChartSeries& s = f.Series(title);
    // Point 1 lies on the goal line, point 0 is the side mark; both are compared in image pixels.
    const double line = mapping.YGraphToImage(s.GetYValue(1));
    const double tick = mapping.YGraphToImage(s.GetYValue(0));
    // The true goal puts its mark 10 pixels above the rounded line row (negative image offset),
    // the false goal 10 pixels below.
    EXPECT_NEAR(tick - std::nearbyint(line), std::string(title) == "Upper" ? -10 : 10, 1e-6) << title;
  }
}

TEST(StatGoalsTest, ClearAndClearGoals) {
  Fixture f;
  AddThree(f);
  f.goals.Add("G", 1e9, 2e9, -10, -10, true)->Active = true;
  f.Select();
  ASSERT_EQ(f.chart.SeriesCount(), 4u);

  // ClearGoals removes only goal series.
  f.stats.ClearGoals();  // reports stay
  EXPECT_EQ(f.Titles(), (std::vector<std::string>{"Minimum", "Maximum", "Average"}));

  f.stats.ShowGoals();
  f.stats.SetReports(AllStatisticReports);
  f.stats.Limits().SetFromFrequency(2);
  // Clear drops series, copies and grid but keeps the window, the report set and the unit.
  f.stats.Clear();  // everything goes; window, reports and unit stay
  EXPECT_EQ(f.chart.SeriesCount(), 0u);
  EXPECT_EQ(f.stats.GetCount(), 0);
  EXPECT_TRUE(f.stats.Frequencies().empty());
  EXPECT_EQ(f.stats.Limits().fromFrequency(), 2);
  EXPECT_EQ(f.stats.Reports(), AllStatisticReports);
  EXPECT_EQ(f.stats.Units(), fuGHz);
  f.stats.ClearGoals();
  EXPECT_EQ(f.chart.SeriesCount(), 0u);
}

TEST(StatGoalsTest, NoGoalSeriesOutlivesItsGoal) {
  // Goals are shared with the series that draw them; once the statistics
  // drop their goal series, clearing the goal list frees the goals.
  for (const bool clearAll : {false, true}) {
    Fixture f;
    AddThree(f);
    // A weak pointer watches the goal without keeping it alive.
    std::weak_ptr<TGoal> goal = f.goals.Add("G", 1e9, 2e9, -10, -10, true);
    goal.lock()->Active = true;
    f.Select();
    f.goals.Clear();
    // The goal series still shares ownership, so clearing the goal list alone does not free it.
    EXPECT_FALSE(goal.expired());  // still drawn, so still alive
    if (clearAll) {
      f.stats.Clear();
    } else {
      f.stats.ClearGoals();
    }
    // Once the statistics drop their goal series, the last owner is gone.
    EXPECT_TRUE(goal.expired()) << clearAll;
    for (std::size_t i = 0; i < f.chart.SeriesCount(); ++i) EXPECT_FALSE(IsGoalSeries(f.chart.Series(i)));
  }
}

TEST(StatGoalsTest, DestroyingTheHelperEmptiesTheChart) {
  TChart chart;
  TGoals goals;
  goals.Add("G", 1, 2, 0, 0, true)->Active = true;
  {
    // Scoped so that the helper is destroyed before the check below.
    TStatHelper stats(chart, goals);
    TLineSeries trace;
    trace.AddXY(1, 1);
    stats.AddDataFromLineSerie(trace);
    stats.CollectFrequencies();
    stats.ShowReports();
    stats.ShowGoals();
    // Three default reports plus one goal series.
    EXPECT_EQ(chart.SeriesCount(), 4u);
  }
  EXPECT_EQ(chart.SeriesCount(), 0u);
}

TEST(StatGoalsTest, ViewAllReleasesTheExtent) {
  Fixture f;
  // With no series AutoFit leaves the default extent untouched.
  f.stats.AutoFit();  // no series: nothing happens
  EXPECT_EQ(f.chart.Extent(), TChartExtent{});
  AddThree(f);
  f.Select();
  f.chart.SetExtent({1, 2, 0, 1, true, true, true, true});
  f.chart.SetLogicalExtent({1.2, 1.8, 0.2, 0.8});
  // AutoFit clears every fixed bound and the zoom, so the view then covers all data: x 1 to 3, y 1
  // to 9.
  f.stats.AutoFit();
  const TChartExtent extent = f.chart.Extent();
  EXPECT_FALSE(extent.UseXMin || extent.UseXMax || extent.UseYMin || extent.UseYMax);
  EXPECT_FALSE(f.chart.IsZoomed());
  const ViewRectangle view = f.chart.CurrentExtent();
  EXPECT_LE(view.XMin, 1);
  EXPECT_GE(view.XMax, 3);
  EXPECT_LE(view.YMin, 1);
  EXPECT_GE(view.YMax, 9);
}

TEST(StatReportsTest, ReportSetBits) {
  TStatisticReports set;
  EXPECT_TRUE(set.Empty());
  set.Include(srSigmaTwo);
  set.Include(srMin);
  // srMin is bit 0 and srSigmaTwo bit 5.
  EXPECT_EQ(set.Bits(), 0b0100001u);
  set.Exclude(srMin);
  EXPECT_EQ(set.Bits(), 0b0100000u);
  // Bit 7 of 0xFF has no report, so the set equals all seven reports.
  EXPECT_EQ(TStatisticReports::FromBits(0xFF), AllStatisticReports);
  EXPECT_TRUE(TStatisticReports::FromBits(4).Contains(srAverage));
  EXPECT_FALSE(TStatisticReports::FromBits(4).Contains(srMax));
}

}  // namespace
