/*
 * Tests the yield analysis, which judges each data trace of a chart against one goal's limit line,
 * and the text report built from it. The Graph fixture fills a chart with line traces whose x
 * values are written in GHz and converted to the unit under test, and adds goals whose frequencies
 * are always given in Hz. ExpectVerdicts runs one list of traces through IsGood in GHz, MHz and
 * Hz, so every verdict must hold whatever unit the chart counts in. Other tests cover CheckSloped
 * on single points, sloped goals of zero width, both judged and drawn, goal ends read from files
 * in different units, the order of CountAll's lists, and the exact report text.
 */
#include "analysis/uyieldanalisys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/ustatistic.h"
#include "charts/goalseries.h"
#include "charts/snpfixture.h"
#include "charts/uchartinfo.h"
#include "data/uutils.h"
#include "plot/tlineseries.h"

namespace {

// Used both as a value and as a frequency: the verdicts show that a NaN value inside the range
// fails, while a point whose frequency is NaN is skipped.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using Points = std::vector<std::pair<double, double>>;

// Keeps the chart and its goals together for one case; goals made through Goal are active, while
// goals added straight through goals.Add are left as they are, which the report tests use for
// inactive goals.
struct Graph {
  TChart chart;
  TGoals goals;

  // A data trace with x given in GHz, stored in `units`.
  void Trace(const std::string& title, const Points& ghz, int units = fuGHz) {
    auto s = std::make_unique<TLineSeries>();
    s->SetTitle(title);
    // Each x is converted from GHz into `units`, so 1.5 GHz is stored as 1500 when the chart
    // counts in MHz.
    for (const auto& [x, y] : ghz) s->AddXY(ConvertUnits(fuGHz, units, x), y);
    chart.AddSeries(std::move(s));
  }
  // Marks the goal active so that the report and the goal drawing take it into account.
  TGoalPtr Goal(const std::string& title, double from, double to, double start, double stop, bool above) {
    TGoalPtr goal = goals.Add(title, from, to, start, stop, above);
    goal->Active = true;
    return goal;
  }
};

// Expects exactly one goal series on the chart: four points, all at x 1.5, which is the zero-width
// goal at 1.5e9 Hz seen in GHz, each with a finite y.
void ExpectFiniteGoal(const TChart& chart, const std::string& what) {
  std::size_t goals = 0;
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i) {
    const TChartSeries& series = chart.Series(i);
    if (!IsGoalSeries(series)) continue;
    ++goals;
    ASSERT_EQ(series.Count(), 4u) << what;
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_EQ(series.GetXValue(j), 1.5) << what << ", point " << j;
      EXPECT_TRUE(std::isfinite(series.GetYValue(j))) << what << ", point " << j;
    }
    // The ticks are placed in the view: above the line's ends.
    EXPECT_GT(series.GetYValue(0), -10) << what;
    EXPECT_GT(series.GetYValue(3), -20) << what;
  }
  EXPECT_EQ(goals, 1u) << what;
  // The mapping can be empty, so the assertion stops before it is dereferenced.
  const auto mapping = chart.Mapping();
  ASSERT_TRUE(mapping) << what;
  const ViewRectangle view = mapping->View();
  // The view's x range must have finite bounds and contain 1.5 strictly inside, even when the goal
  // is the chart's only content.
  EXPECT_TRUE(std::isfinite(view.XMin) && std::isfinite(view.XMax) && view.XMin < 1.5 && 1.5 < view.XMax) << what;
}

// One trace for ExpectVerdicts: its title, its points as (GHz, value) and whether IsGood should
// accept it.
struct Verdict {
  const char* trace;
  Points ghz;
  bool passes;
};

// A fresh Graph is built for every unit, and it holds only the listed traces in order, so
// Series(i) is always the trace of verdicts[i].
void ExpectVerdicts(const TGoal& goal, const std::vector<Verdict>& verdicts, const char* name) {
  for (const int units : {fuGHz, fuMHz, fuHz}) {
    Graph g;
    for (const Verdict& v : verdicts) g.Trace(v.trace, v.ghz, units);
    TYieldAnalisys yield(g.chart, units);
    for (std::size_t i = 0; i < verdicts.size(); ++i)
      EXPECT_EQ(yield.IsGood(goal, g.chart.Series(i)), verdicts[i].passes)
          << name << ", " << verdicts[i].trace << ", unit " << UnitToString(units);
  }
}

// Limit of -10 from 1 to 2 GHz. A trace passes only if every point inside the closed range is
// strictly below the line: touching fails, points at exactly 1 and 2 GHz count, and a trace with
// no points inside passes.
TEST(YieldTest, FlatUpperLimit) {
  TGoals goals;
  // The arguments are title, start and stop frequency in Hz, the values at those two ends, and a
  // flag that is true for an upper limit.
  const TGoalPtr goal = goals.Add("RL", 1e9, 2e9, -10, -10, true);
  ExpectVerdicts(*goal,
                 {
                     {"below on every point", {{1, -12}, {1.5, -12}, {2, -12}}, true},
                     {"touching the line once", {{1, -12}, {1.5, -10}, {2, -12}}, false},
                     {"above only outside", {{0.5, 0}, {2.5, 0}}, true},
                     {"no point at all", {}, true},
                     {"above at the start frequency", {{1, -5}, {1.5, -12}}, false},
                     {"above at the stop frequency", {{1.5, -12}, {2, -9.99}}, false},
                     {"not a number inside", {{1.5, NaN}}, false},
                     {"frequency not a number", {{NaN, 0}, {1.5, -11}}, true},
                     {"below before the range, above inside", {{0.5, -20}, {1.5, -5}}, false},
                 },
                 "flat upper");
}

// Lower limit of 10: points inside must be strictly above it, so a point on the line fails.
TEST(YieldTest, FlatLowerLimit) {
  TGoals goals;
  const TGoalPtr goal = goals.Add("Gain", 1e9, 2e9, 10, 10, false);
  ExpectVerdicts(*goal,
                 {
                     {"above", {{1, 12}, {2, 10.5}}, true},
                     {"on the line", {{1.5, 10}}, false},
                     {"below", {{1.2, 3}}, false},
                     {"below only outside", {{0.9, 3}, {2.1, 3}}, true},
                 },
                 "flat lower");
}

TEST(YieldTest, SlopedLimits) {
  TGoals goals;
  // The upper line runs from -10 at 1 GHz to -20 at 2 GHz: -15 at 1.5 GHz.
  const TGoalPtr upper = goals.Add("Roll-off", 1e9, 2e9, -10, -20, true);
  ExpectVerdicts(*upper,
                 {
                     {"just above", {{1.5, -14.9}}, false},
                     {"just below", {{1.5, -15.1}}, true},
                     {"on the line", {{1.5, -15}}, false},
                     {"below at both ends", {{1, -10.1}, {2, -20.1}}, true},
                     {"above at the end", {{1, -10.1}, {2, -19.9}}, false},
                     {"outside", {{0.5, 0}, {3, 0}}, true},
                     {"below before the range, above inside", {{0.5, -30}, {1.5, -14.9}}, false},
                 },
                 "sloped upper");
  // The same line as a lower limit. A point exactly on the line fails both the upper and the lower
  // check.
  const TGoalPtr lower = goals.Add("Rise", 1e9, 2e9, -10, -20, false);
  ExpectVerdicts(*lower,
                 {
                     {"just above", {{1.5, -14.9}}, true},
                     {"just below", {{1.5, -15.1}}, false},
                     {"on the line", {{1.5, -15}}, false},
                 },
                 "sloped lower");
}

TEST(YieldTest, GoalWithStopBelowStartIsJudgedLikeItsMirror) {
  // From 2 GHz (-20) back to 1 GHz (-10): the same line as the sloped example.
  TGoals goals;
  const TGoalPtr sloped = goals.Add("Reversed", 2e9, 1e9, -20, -10, true);
  ExpectVerdicts(*sloped,
                 {
                     {"just above", {{1.5, -14.9}}, false},
                     {"just below", {{1.5, -15.1}}, true},
                     {"on the line", {{1.5, -15}}, false},
                     {"above near the low end", {{1.1, -10.5}}, false},
                 },
                 "reversed sloped");
  const TGoalPtr flat = goals.Add("Reversed flat", 2e9, 1e9, -10, -10, true);
  ExpectVerdicts(*flat, {{"above inside", {{1.5, -5}}, false}, {"below inside", {{1.5, -15}}, true}},
                 "reversed flat");
}

// CheckSloped is called with the frequency in GHz, the chart's unit, while the goals were given in
// Hz. It needs no traces, so the chart stays empty.
TEST(YieldTest, CheckSlopedUsesTheGoalLineAtTheFrequency) {
  TChart chart;
  TGoals goals;
  const TGoalPtr upper = goals.Add("U", 1e9, 2e9, -10, -20, true);
  const TGoalPtr lower = goals.Add("L", 1e9, 2e9, -10, -20, false);
  const TGoalPtr mirror = goals.Add("M", 2e9, 1e9, -20, -10, true);
  const TYieldAnalisys yield(chart, fuGHz);
  struct Case {
    double f, v;
    bool upper, lower;
  } cases[] = {
      {1.5, -15.1, true, false}, {1.5, -14.9, false, true}, {1.5, -15, false, false},
      {1.25, -12.6, true, false}, {1.25, -12.4, false, true}, {1.5, NaN, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(yield.CheckSloped(*upper, c.f, c.v), c.upper) << c.f << " " << c.v;
    EXPECT_EQ(yield.CheckSloped(*lower, c.f, c.v), c.lower) << c.f << " " << c.v;
    // The mirrored goal must agree with the upper goal in every case.
    EXPECT_EQ(yield.CheckSloped(*mirror, c.f, c.v), c.upper) << c.f << " " << c.v;
  }
}

// A sloped goal whose two ends share one frequency is a vertical limit at
// that frequency over every value between its end values: a point there
// passes an upper limit only strictly below both, a lower limit only strictly
// above both; points at any other frequency are not judged.
TEST(YieldTest, SlopedGoalOfNoWidth) {
  // Each trace's expected result against the upper limit and against the lower one.
  struct Case {
    const char* trace;
    Points ghz;
    bool upper, lower;  // passes the upper / the lower limit
  } cases[] = {
      {"below both ends", {{1.5, -21}}, true, false},
      {"between the ends", {{1.5, -15}}, false, false},
      {"on the low end", {{1.5, -20}}, false, false},
      {"on the high end", {{1.5, -10}}, false, false},
      {"above both ends", {{1.5, -9}}, false, true},
      {"not a number", {{1.5, NaN}}, false, false},
      {"elsewhere only", {{1.4999, -15}, {1.5001, -15}}, true, true},
      {"no point", {}, true, true},
  };
  for (const bool reversed : {false, true}) {
    // Swapping the end values checks that their order does not change which points pass.
    const double start = reversed ? -20 : -10, stop = reversed ? -10 : -20;
    for (const bool above : {true, false}) {
      for (const int units : {fuGHz, fuMHz, fuKHz, fuHz}) {
        Graph g;
        const TGoalPtr goal = g.Goal("Wall", 1.5e9, 1.5e9, start, stop, above);
        // Even with zero width, a goal with two different end values must be treated as sloped.
        ASSERT_TRUE(goal->Sloped);
        for (const Case& c : cases) g.Trace(c.trace, c.ghz, units);
        // The drawn goal series sits among the traces; CountAll must leave it out, since the
        // expected lists hold only case titles.
        g.chart.AddSeries(NewGoalSeries(goal, units));
        TYieldAnalisys yield(g.chart, units);
        yield.CountAll(*goal);
        std::vector<std::string> passed, failed;
        // The expected lists keep the order of the cases, which is also the order in which the
        // traces were added.
        for (const Case& c : cases) ((above ? c.upper : c.lower) ? passed : failed).push_back(c.trace);
        const std::string what = std::string(above ? "upper" : "lower") + (reversed ? ", reversed, " : ", ") +
                                 UnitToString(units);
        EXPECT_EQ(yield.Passed(), passed) << what;
        EXPECT_EQ(yield.Failed(), failed) << what;
      }
    }
  }
}

// The same goal drawn: four points on one frequency, every one finite, on
// the graph and on the statistics chart, alone or beside a trace.
TEST(YieldTest, SlopedGoalOfNoWidthIsDrawnWithFinitePoints) {
  for (const bool withTrace : {false, true}) {
    for (const bool statistics : {false, true}) {
      TChart chart;
      TGoals goals;
      // A pixel-sized plot area, so the chart has a mapping whose view ExpectFiniteGoal can read.
      chart.SetPlotArea({0, 0, 300, 200});
      goals.Add("Wall", 1.5e9, 1.5e9, -10, -20, true)->Active = true;
      auto trace = std::make_unique<TLineSeries>();
      // Both points lie below the wall's lower end of -20.
      trace->AddXY(1, -30);
      trace->AddXY(2, -25);
      if (statistics) {
        TStatHelper stat(chart, goals);
        const TChartSeries* traces[] = {trace.get()};
        if (withTrace) {
          // The trace is handed over by pointer only and never added to the chart; the statistics
          // chart is built from it.
          stat.SelectTraces(traces, fuGHz);
        } else {
          // Without traces, the units are set by hand before the goals are shown.
          stat.SetUnits(fuGHz);
          stat.ShowGoals();
        }
        // The view that ExpectFiniteGoal checks comes from AutoFit, so it must run after the goals
        // are drawn.
        stat.AutoFit();
        ExpectFiniteGoal(chart, withTrace ? "statistics with a trace" : "statistics");
      } else {
        TChartHelper helper(chart, goals);
        helper.SetUnits(fuGHz);
        if (withTrace) chart.AddSeries(std::move(trace));
        helper.ShowGoals();
        helper.AutoFit();
        ExpectFiniteGoal(chart, withTrace ? "graph with a trace" : "graph");
      }
    }
  }
}

// A goal's ends, wherever they were written in the goal file, and a point
// at an end, whatever unit its file counts in, meet in every display unit:
// the point is judged. Points a megahertz outside never are.
TEST(YieldTest, GoalEndsJudgedAlikeInEveryUnit) {
  // The same band written four ways in goal lines (unit suffix, a space before it, or a bare
  // number in Hz), with its end frequencies and the frequencies a megahertz outside, as files in
  // each unit write them.
  struct Band {
    std::vector<std::string> goalLines;
    // The frequencies as files in GHz, MHz and Hz write them.
    const char* start[3];
    const char* stop[3];
    const char* outside[3];  // a megahertz below the start and above the stop
  } bands[] = {
      {{"WiFi;2.4GHz;2.5GHz;-10;TRUE", "WiFi;2400MHz;2500MHz;-10;TRUE", "WiFi;2400000kHz;2500000 kHz;-10;TRUE",
        "WiFi;2400000000Hz;2500000000;-10;TRUE"},
       {"2.4", "2400", "2400000000"},
       {"2.5", "2500", "2500000000"},
       {"2.399 2.501", "2399 2501", "2399000000 2501000000"}},
      // 1.001 x 1000 and 1.001 x 1e9 both miss the whole number.
      {{"Band;1.001GHz;1.003GHz;-10;TRUE", "Band;1001MHz;1003MHz;-10;TRUE", "Band;1001000kHz;1003000kHz;-10;TRUE",
        "Band;1001000000Hz;1003000000Hz;-10;TRUE"},
       {"1.001", "1001", "1001000000"},
       {"1.003", "1003", "1003000000"},
       {"1 1.004", "1000 1004", "1000000000 1004000000"}},
  };
  // Index f picks the matching entry of start, stop and outside.
  const char* fileUnits[] = {"GHz", "MHz", "Hz"};
  for (const Band& band : bands) {
    // One file per unit and place, every point at 0 dB.
    std::vector<std::unique_ptr<TSNP>> files;
    std::vector<std::string> atEnds, outside;
    for (int f = 0; f < 3; ++f) {
      for (const auto& [place, frequencies] : {std::pair{"start", band.start[f]}, std::pair{"stop", band.stop[f]},
                                               std::pair{"outside", band.outside[f]}}) {
        std::string text = std::string("# ") + fileUnits[f] + " S MA R 50\n";
        std::istringstream points(frequencies);
        // Each frequency becomes one line with magnitude 1 and angle 0, so every point is 0 dB,
        // above the -10 limit.
        for (std::string frequency; points >> frequency;) text += frequency + " 1 0\n";
        const std::string name = std::string(fileUnits[f]) + "_" + place;
        // The expected titles built from these names match the titles AddTrace gives, in the same
        // order as the files.
        files.push_back(SnpFromText(text, "/data/" + name + ".s1p"));
        ASSERT_TRUE(files.back()) << text;
        (std::string_view(place) == "outside" ? outside : atEnds).push_back("DB |S1,1|  " + name);
      }
    }
    for (const std::string& line : band.goalLines) {
      for (int added = fuHz; added <= fuTHz; ++added) {
        for (int shown = fuHz; shown <= fuTHz; ++shown) {
          TChart chart;
          TGoals goals;
          // CountAll is called on the parsed goal directly, so it is never marked active here.
          ASSERT_TRUE(goals.ParseLine(line)) << line;
          TChartHelper helper(chart, goals);
          // Traces added in one unit, then shown in another.
          helper.SetUnits(added);
          for (const auto& file : files) helper.AddTrace(*file, 1, 1, 0, added, false);
          helper.SetUnits(shown);
          // The analysis gets the unit shown, not the one the traces were added in.
          TYieldAnalisys yield(chart, shown);
          yield.CountAll(*goals.GetItems(0));
          const std::string what = line + ", added in " + UnitToString(added) + ", shown in " + UnitToString(shown);
          // Every file with a point at an end must fail, which shows the end was judged; files
          // with only outside points pass.
          EXPECT_EQ(yield.Failed(), atEnds) << what;
          EXPECT_EQ(yield.Passed(), outside) << what;
        }
      }
    }
  }
}

// Passed and failed titles come in chart order, duplicates included, and drawn goal series are not
// counted.
TEST(YieldTest, CountAllListsDataTracesInChartOrder) {
  Graph g;
  const TGoalPtr goal = g.Goal("RL", 1e9, 2e9, -10, -10, true);
  g.Trace("A", {{1.5, -12}});
  g.Trace("B", {{1.5, -3}});
  g.chart.AddSeries(NewGoalSeries(goal, fuGHz));  // drawn goals are not traces
  g.Trace("C", {{1.5, -11}});
  g.Trace("A", {{1.5, 0}});  // repeated titles stay
  TYieldAnalisys yield(g.chart, fuGHz);
  yield.CountAll(*goal);
  EXPECT_EQ(yield.Passed(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(yield.Failed(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(yield.GetPassedCount(), 2);
  EXPECT_EQ(yield.GetFailedCount(), 2);
  // The total counts only the four data traces.
  EXPECT_EQ(yield.GetTotalCount(), 4);

  // Each count starts afresh.
  const TGoalPtr loose = g.Goal("Loose", 1e9, 2e9, 10, 10, true);
  // With a limit of 10 every trace passes, and the earlier failures are gone.
  yield.CountAll(*loose);
  EXPECT_EQ(yield.Passed(), (std::vector<std::string>{"A", "B", "C", "A"}));
  EXPECT_TRUE(yield.Failed().empty());
}

TEST(YieldReportTest, ThreeTracesTwoPassing) {
  Graph g;
  g.Goal("Return loss", 1e9, 2e9, -10, -10, true);
  // amp stays below -10; amp2 reaches -8 at 2 GHz and fails; amp3 passes. Two of three gives 66.67
  // with two decimals.
  g.Trace("DB |S1,1|  amp", {{1, -12}, {2, -15}});
  g.Trace("DB |S1,1|  amp2", {{1, -12}, {2, -8}});
  g.Trace("DB |S1,1|  amp3", {{1.5, -20}});
  struct Case {
    char separator;
    const char* yield;
  } cases[] = {{'.', "66.67"}, {',', "66,67"}};
  for (const Case& c : cases) {
    // The separator only changes the decimal mark of the yield figure.
    const TYieldReport report = BuildYieldReport(g.chart, g.goals, fuGHz, c.separator);
    EXPECT_TRUE(report.GoalsFound);
    // Every line ends in "\n\r", and both lists are followed by an empty line.
    EXPECT_EQ(report.Message, std::string("Goal: Return loss \n\r"
                                          "Total: 3\n\r"
                                          "Passed: 2\n\r"
                                          "   DB |S1,1|  amp\n\r"
                                          "   DB |S1,1|  amp3\n\r"
                                          "\n\r"
                                          "Failed: 1\n\r"
                                          "   DB |S1,1|  amp2\n\r"
                                          "\n\r"
                                          "Yield: ") +
                                  c.yield + " %\n\r\n\r");
  }
}

TEST(YieldReportTest, OneBlockPerActiveGoalInListOrder) {
  Graph g;
  g.Goal("First", 1e9, 2e9, 0, 0, true);
  g.goals.Add("Inactive", 1e9, 2e9, 0, 0, true);
  g.Goal("Second", 1e9, 2e9, -100, -100, true);
  g.Trace("T", {{1.5, -1}});
  // Without a separator argument the report uses a point, as in "100.00".
  const TYieldReport report = BuildYieldReport(g.chart, g.goals, fuGHz);
  EXPECT_EQ(report.Message,
            "Goal: First \n\rTotal: 1\n\rPassed: 1\n\r   T\n\r\n\rFailed: 0\n\r\n\rYield: 100.00 %\n\r\n\r"
            "Goal: Second \n\rTotal: 1\n\rPassed: 0\n\r\n\rFailed: 1\n\r   T\n\r\n\rYield: 0.00 %\n\r\n\r");
}

TEST(YieldReportTest, NoActiveGoalOrNoTrace) {
  Graph g;
  g.goals.Add("Inactive", 1e9, 2e9, 0, 0, true);
  g.Trace("T", {{1.5, -1}});
  const TYieldReport none = BuildYieldReport(g.chart, g.goals, fuGHz);
  EXPECT_FALSE(none.GoalsFound);
  // With no active goal, this fixed message is the whole report.
  EXPECT_EQ(none.Message, "No goals found !");

  Graph empty;
  const TGoalPtr goal = empty.Goal("G", 1e9, 2e9, 0, 0, true);
  // The chart holds only the drawn goal, so no trace is counted.
  empty.chart.AddSeries(NewGoalSeries(goal, fuGHz));
  const TYieldReport report = BuildYieldReport(empty.chart, empty.goals, fuGHz);
  EXPECT_TRUE(report.GoalsFound);
  // With a total of 0 the yield is printed as "-".
  EXPECT_EQ(report.Message, "Goal: G \n\rTotal: 0\n\rPassed: 0\n\r\n\rFailed: 0\n\r\n\rYield: -\n\r\n\r");
}

}  // namespace
