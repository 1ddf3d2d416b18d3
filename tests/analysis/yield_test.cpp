#include "analysis/uyieldanalisys.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "charts/goalseries.h"
#include "data/uutils.h"
#include "plot/tlineseries.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using Points = std::vector<std::pair<double, double>>;

struct Graph {
  TChart chart;
  TGoals goals;

  // A data trace with x given in GHz, stored in `units`.
  void Trace(const std::string& title, const Points& ghz, int units = fuGHz) {
    auto s = std::make_unique<TLineSeries>();
    s->SetTitle(title);
    for (const auto& [x, y] : ghz) s->AddXY(ConvertUnits(fuGHz, units, x), y);
    chart.AddSeries(std::move(s));
  }
  TGoalPtr Goal(const std::string& title, double from, double to, double start, double stop, bool above) {
    TGoalPtr goal = goals.Add(title, from, to, start, stop, above);
    goal->Active = true;
    return goal;
  }
};

struct Verdict {
  const char* trace;
  Points ghz;
  bool passes;
};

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

TEST(YieldTest, FlatUpperLimit) {
  TGoals goals;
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
    EXPECT_EQ(yield.CheckSloped(*mirror, c.f, c.v), c.upper) << c.f << " " << c.v;
  }
}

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
  EXPECT_EQ(yield.GetTotalCount(), 4);

  // Each count starts afresh.
  const TGoalPtr loose = g.Goal("Loose", 1e9, 2e9, 10, 10, true);
  yield.CountAll(*loose);
  EXPECT_EQ(yield.Passed(), (std::vector<std::string>{"A", "B", "C", "A"}));
  EXPECT_TRUE(yield.Failed().empty());
}

TEST(YieldReportTest, ThreeTracesTwoPassing) {
  Graph g;
  g.Goal("Return loss", 1e9, 2e9, -10, -10, true);
  g.Trace("DB |S1,1|  amp", {{1, -12}, {2, -15}});
  g.Trace("DB |S1,1|  amp2", {{1, -12}, {2, -8}});
  g.Trace("DB |S1,1|  amp3", {{1.5, -20}});
  struct Case {
    char separator;
    const char* yield;
  } cases[] = {{'.', "66.67"}, {',', "66,67"}};
  for (const Case& c : cases) {
    const TYieldReport report = BuildYieldReport(g.chart, g.goals, fuGHz, c.separator);
    EXPECT_TRUE(report.GoalsFound);
    EXPECT_EQ(report.Message, std::string("Goal: Return loss \n"
                                          "Total: 3\n"
                                          "Passed: 2\n"
                                          "   DB |S1,1|  amp\n"
                                          "   DB |S1,1|  amp3\n"
                                          "\n"
                                          "Failed: 1\n"
                                          "   DB |S1,1|  amp2\n"
                                          "\n"
                                          "Yield: ") +
                                  c.yield + " %\n\n");
  }
}

TEST(YieldReportTest, OneBlockPerActiveGoalInListOrder) {
  Graph g;
  g.Goal("First", 1e9, 2e9, 0, 0, true);
  g.goals.Add("Inactive", 1e9, 2e9, 0, 0, true);
  g.Goal("Second", 1e9, 2e9, -100, -100, true);
  g.Trace("T", {{1.5, -1}});
  const TYieldReport report = BuildYieldReport(g.chart, g.goals, fuGHz);
  EXPECT_EQ(report.Message,
            "Goal: First \nTotal: 1\nPassed: 1\n   T\n\nFailed: 0\n\nYield: 100.00 %\n\n"
            "Goal: Second \nTotal: 1\nPassed: 0\n\nFailed: 1\n   T\n\nYield: 0.00 %\n\n");
}

TEST(YieldReportTest, NoActiveGoalOrNoTrace) {
  Graph g;
  g.goals.Add("Inactive", 1e9, 2e9, 0, 0, true);
  g.Trace("T", {{1.5, -1}});
  const TYieldReport none = BuildYieldReport(g.chart, g.goals, fuGHz);
  EXPECT_FALSE(none.GoalsFound);
  EXPECT_EQ(none.Message, "No goals found !");

  Graph empty;
  const TGoalPtr goal = empty.Goal("G", 1e9, 2e9, 0, 0, true);
  empty.chart.AddSeries(NewGoalSeries(goal, fuGHz));
  const TYieldReport report = BuildYieldReport(empty.chart, empty.goals, fuGHz);
  EXPECT_TRUE(report.GoalsFound);
  EXPECT_EQ(report.Message, "Goal: G \nTotal: 0\nPassed: 0\n\nFailed: 0\n\nYield: -\n\n");
}

}  // namespace
