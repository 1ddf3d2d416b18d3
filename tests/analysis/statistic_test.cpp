#include "analysis/ustatistic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/statisticsweep.h"
#include "plot/tlineseries.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

using Points = std::vector<std::pair<double, double>>;

std::unique_ptr<TLineSeries> Trace(const std::string& title, const Points& points) {
  auto s = std::make_unique<TLineSeries>();
  s->SetTitle(title);
  for (const auto& [x, y] : points) s->AddXY(x, y);
  return s;
}

TStatisticData Copy(const Points& points) {
  TStatisticData data;
  for (const auto& [f, v] : points) data.Add(f, v);
  return data;
}

// A statistics helper over copies of the given traces, grid collected.
struct Stats {
  TChart chart;
  TGoals goals;
  TStatHelper helper{chart, goals};
  explicit Stats(const std::vector<Points>& traces) {
    for (std::size_t k = 0; k < traces.size(); ++k)
      helper.AddDataFromLineSerie(*Trace("T" + std::to_string(k), traces[k]));
    helper.CollectFrequencies();
  }
};

TEST(StatisticDataTest, SizeAndCount) {
  TStatisticData data;
  EXPECT_EQ(data.GetCount(), 0);
  EXPECT_EQ(data.GetSize(), 0);
  data.Add(1, 10);
  EXPECT_EQ(data.GetSize(), 10);  // a full copy grows by 10
  for (int i = 2; i <= 10; ++i) data.Add(i, 10 * i);
  EXPECT_EQ(data.GetSize(), 10);
  data.Add(11, 110);
  EXPECT_EQ(data.GetSize(), 20);
  EXPECT_EQ(data.GetCount(), 11);

  data.SetSize(4);  // below the count: the count is cut
  EXPECT_EQ(data.GetSize(), 4);
  EXPECT_EQ(data.GetCount(), 4);
  EXPECT_EQ(data.GetItems(3).Frequency, 4);
  EXPECT_EQ(data.GetItems(3).Value, 40);
  data.SetSize(100);
  EXPECT_EQ(data.GetSize(), 100);
  EXPECT_EQ(data.GetCount(), 4);
}

TEST(StatisticDataTest, FrequencySpan) {
  struct Case {
    Points points;
    double min, max;
  } cases[] = {
      {{}, 0, 0},
      {{{2.5, 1}}, 2.5, 2.5},
      {{{1, 0}, {2, 0}, {3, 0}}, 1, 3},
      {{{3, 0}, {-1, 0}, {2, 0}}, -1, 3},
  };
  for (const Case& c : cases) {
    const TStatisticData data = Copy(c.points);
    EXPECT_EQ(data.MinFrequency(), c.min);
    EXPECT_EQ(data.MaxFrequency(), c.max);
  }
}

TEST(StatisticDataTest, InterpolationAndExtrapolation) {
  const Points four = {{1, 10}, {2, 20}, {3, 30}, {4, 50}};
  const Points two = {{1, 10}, {3, 30}};
  const Points one = {{2, -7.5}};
  struct Case {
    const char* name;
    const Points* points;
    double f;
    double value;
  } cases[] = {
      {"below the first two", &four, 0.5, 5},
      {"above the last two", &four, 5, 70},
      {"between", &four, 3.5, 40},
      {"between, first gap", &four, 1.25, 12.5},
      {"exact, first", &four, 1, 10},
      {"exact, inside", &four, 3, 30},
      {"exact, last", &four, 4, 50},
      {"two records, below the first", &two, 0, 0},
      {"two records, between", &two, 2, 20},
      {"two records, above the last", &two, 5, 50},
      {"two records, exact", &two, 1, 10},
      {"one record, below", &one, -100, -7.5},
      {"one record, exact", &one, 2, -7.5},
      {"one record, above", &one, 1e9, -7.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Copy(*c.points).Interpol(c.f), c.value) << c.name;

  EXPECT_TRUE(std::isnan(Copy({}).Interpol(1)));
  EXPECT_TRUE(std::isnan(Copy(four).Interpol(NaN)));
}

TEST(StatisticDataTest, ExactFrequencyGivesTheStoredValueUnchanged) {
  // Neighbours far apart would change the value by rounding if it were
  // computed on the line.
  const TStatisticData data = Copy({{0.1, 1e300}, {0.3, 0.1 + 0.2}, {0.7, -1e-300}});
  EXPECT_EQ(data.Interpol(0.3), 0.1 + 0.2);
}

TEST(StatisticGridTest, UnionOfTheCopiesFrequencies) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> traces;
    std::vector<double> grid;
  } cases[] = {
      {"none", {}, {}},
      {"one trace keeps its repeats", {{1, 2, 2, 3}}, {1, 2, 2, 3}},
      {"one unsorted trace is sorted", {{3, 1, 2}}, {1, 2, 3}},
      {"two interleaved", {{1, 2, 3}, {1.5, 2.5}}, {1, 1.5, 2, 2.5, 3}},
      {"identical grids", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {1, 2, 3}},
      {"others once, trace 0 as often as it holds", {{2, 2}, {1, 1, 2, 3}, {3, 4}}, {1, 2, 2, 3, 4}},
      {"disjoint, reversed order", {{5, 6}, {1, 2}, {3, 4}}, {1, 2, 3, 4, 5, 6}},
      {"unsorted others", {{2}, {9, 1, 5}, {5, 0}}, {0, 1, 2, 5, 9}},
      {"no tolerance", {{1}, {1 + 1e-15}}, {1, 1 + 1e-15}},
  };
  for (const Case& c : cases) {
    std::vector<Points> traces;
    for (const auto& fs : c.traces) {
      Points p;
      for (double f : fs) p.push_back({f, 0});
      traces.push_back(p);
    }
    const Stats s(traces);
    EXPECT_EQ(s.helper.Frequencies(), c.grid) << c.name;
  }
}

TEST(StatisticGridTest, SameAsInsertingOneFrequencyAtATime) {
  // Random traces on partly shared grids, against the grid built by the
  // search-and-insert rule itself.
  std::mt19937 g(11);
  std::uniform_int_distribution<int> step(0, 40);
  std::vector<Points> traces(6);
  for (auto& t : traces) {
    const int n = 50 + step(g);
    for (int i = 0; i < n; ++i) t.push_back({double(step(g)) * 0.25, 0});
  }
  const Stats s(traces);

  TChart chart;
  TGoals goals;
  TStatHelper expected(chart, goals);
  for (const auto& [f, v] : traces[0]) expected.InsertFreq(f);
  for (std::size_t k = 1; k < traces.size(); ++k)
    for (const auto& [f, v] : traces[k])
      if (expected.IndexOf(f) == -1) expected.InsertFreq(f);
  EXPECT_EQ(s.helper.Frequencies(), expected.Frequencies());
}

TEST(StatisticGridTest, IndexOfAndInsertFreq) {
  Stats s({{{1, 0}, {2, 0}, {4, 0}}});
  struct Case {
    double f;
    int index;
  } cases[] = {{1, 0}, {2, 1}, {4, 2}, {3, -1}, {0, -1}, {5, -1}, {NaN, -1}};
  for (const Case& c : cases) EXPECT_EQ(s.helper.IndexOf(c.f), c.index) << c.f;

  EXPECT_TRUE(s.helper.InsertFreq(3));
  EXPECT_TRUE(s.helper.InsertFreq(0));
  EXPECT_TRUE(s.helper.InsertFreq(9));
  EXPECT_TRUE(s.helper.InsertFreq(2));
  EXPECT_FALSE(s.helper.InsertFreq(NaN));
  EXPECT_EQ(s.helper.Frequencies(), (std::vector<double>{0, 1, 2, 2, 3, 4, 9}));
  EXPECT_EQ(s.helper.IndexOf(3), 4);

  TChart chart;
  TGoals goals;
  TStatHelper empty(chart, goals);
  EXPECT_EQ(empty.IndexOf(1), -1);
  empty.InsertFreq(1.5);
  EXPECT_EQ(empty.Frequencies(), std::vector<double>{1.5});
  EXPECT_EQ(empty.IndexOf(1.5), 0);
}

TEST(StatisticCopyTest, CopiesFinitePointsAndSkipsEmptyTraces) {
  TChart chart;
  TGoals goals;
  TStatHelper stats(chart, goals);
  EXPECT_TRUE(stats.AddDataFromLineSerie(*Trace("A", {{1, 5}, {NaN, 6}, {2, NaN}, {Inf, 7}, {3, 8}})));
  EXPECT_FALSE(stats.AddDataFromLineSerie(*Trace("Empty", {})));
  EXPECT_FALSE(stats.AddDataFromLineSerie(*Trace("No frequency", {{NaN, 1}, {-Inf, 2}})));
  ASSERT_EQ(stats.GetCount(), 1);
  const TStatisticData& a = stats.GetData(0);
  EXPECT_EQ(a.Title, "A");
  ASSERT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a.GetItems(0).Frequency, 1);
  EXPECT_EQ(a.GetItems(1).Frequency, 2);
  EXPECT_TRUE(std::isnan(a.GetItems(1).Value));  // values are copied as they are
  EXPECT_EQ(a.GetItems(2).Value, 8);
  // The copy is independent of the graph trace.
  auto trace = Trace("B", {{1, 1}});
  stats.AddDataFromLineSerie(*trace);
  trace->SetYValue(0, 99);
  EXPECT_EQ(stats.GetData(1).GetItems(0).Value, 1);
  // The grid waits for CollectFrequencies.
  EXPECT_TRUE(stats.Frequencies().empty());
}

TEST(StatisticCopyTest, TitlesIndicesAndSpans) {
  Stats s({{{2, 0}, {3, 0}}, {{1.5, 0}, {2.5, 0}}, {{2, 0}, {4, 0}}});
  s.helper.AddDataFromLineSerie(*Trace("T1", {{0.5, 0}}));
  EXPECT_EQ(s.helper.FindTitle("T1"), 1);  // the first of two
  EXPECT_EQ(s.helper.FindTitle("T2"), 2);
  EXPECT_EQ(s.helper.FindTitle("t1"), -1);
  EXPECT_EQ(s.helper.MinFrequency(), 0.5);
  EXPECT_EQ(s.helper.MaxFrequency(), 4);

  EXPECT_THROW(s.helper.GetData(4), std::out_of_range);
  EXPECT_THROW(s.helper.GetData(-1), std::out_of_range);
  EXPECT_THROW(s.helper.Delete(4), std::out_of_range);
  s.helper.Delete(1);
  EXPECT_EQ(s.helper.GetCount(), 3);
  EXPECT_EQ(s.helper.GetData(1).Title, "T2");
  EXPECT_EQ(s.helper.FindTitle("T1"), 2);
  EXPECT_EQ(s.helper.Frequencies().size(), 5u);  // Delete leaves the grid

  TChart chart;
  TGoals goals;
  TStatHelper none(chart, goals);
  EXPECT_EQ(none.MinFrequency(), 0);
  EXPECT_EQ(none.MaxFrequency(), 0);
  EXPECT_EQ(none.MinValue(1), 0);
  EXPECT_EQ(none.MaxValue(1), 0);
  EXPECT_EQ(none.Average(1), 0);
  EXPECT_EQ(none.QuadraticMean(1, 0), 0);
  EXPECT_EQ(none.Table(0, 10, true).Size(), 0u);
}

// Three traces on one grid; values by hand:
//   f = 1:   1, 2, 3  -> min 1, max 3, average 2, deviation sqrt(2/3)
//   f = 1.5: 2, 4, 3  -> min 2, max 4, average 3, deviation sqrt(2/3)
//   f = 2:   3, 6, 3  -> min 3, max 6, average 4, deviation sqrt(2)
//   f = 3:   5, 4, 9  -> min 4, max 9, average 6, deviation sqrt(14/3)
const std::vector<Points> Three = {
    {{1, 1}, {2, 3}, {3, 5}},
    {{1, 2}, {2, 6}, {3, 4}},
    {{1, 3}, {2, 3}, {3, 9}},
};

struct Expected {
  double f, min, max, average, deviation;
};
const Expected ThreeByHand[] = {
    {1, 1, 3, 2, std::sqrt(2.0 / 3)},
    {1.5, 2, 4, 3, std::sqrt(2.0 / 3)},
    {2, 3, 6, 4, std::sqrt(2.0)},
    {3, 4, 9, 6, std::sqrt(14.0 / 3)},
};

TEST(StatisticValuesTest, MinMaxAverageAndPopulationDeviation) {
  const Stats s(Three);
  for (const Expected& e : ThreeByHand) {
    EXPECT_DOUBLE_EQ(s.helper.MinValue(e.f), e.min) << e.f;
    EXPECT_DOUBLE_EQ(s.helper.MaxValue(e.f), e.max) << e.f;
    const double average = s.helper.Average(e.f);
    EXPECT_DOUBLE_EQ(average, e.average) << e.f;
    EXPECT_DOUBLE_EQ(s.helper.QuadraticMean(e.f, average), e.deviation) << e.f;
  }
  const TStatisticTable table = s.helper.Table(1, 3, true);
  ASSERT_EQ(table.Size(), 3u);  // the grid: 1, 2, 3
  for (std::size_t i = 0; i < 3; ++i) {
    const Expected& e = ThreeByHand[i == 0 ? 0 : i + 1];
    EXPECT_EQ(table.Frequency[i], e.f);
    EXPECT_DOUBLE_EQ(table.Min[i], e.min);
    EXPECT_DOUBLE_EQ(table.Max[i], e.max);
    EXPECT_DOUBLE_EQ(table.Average[i], e.average);
    EXPECT_DOUBLE_EQ(table.Deviation[i], e.deviation);
  }
}

TEST(StatisticValuesTest, OneTraceHasNoSpread) {
  const Stats s({{{1, -3}, {2, 4.5}, {4, 0.25}}});
  const TStatisticTable table = s.helper.Table(-Inf, Inf, true);
  ASSERT_EQ(table.Size(), 3u);
  const double values[] = {-3, 4.5, 0.25};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(table.Min[i], values[i]);
    EXPECT_EQ(table.Max[i], values[i]);
    EXPECT_EQ(table.Average[i], values[i]);
    EXPECT_EQ(table.Deviation[i], 0);
  }
}

TEST(StatisticValuesTest, ShortTracesGiveNumbers) {
  // A one-record trace counts with its value everywhere; a two-record trace
  // is extrapolated below its first record along its line.
  const Stats s({{{1, 0}, {2, 10}, {3, 20}, {4, 30}}, {{2.5, 6}}, {{2, 2}, {3, 4}}});
  struct Case {
    double f, min, max, average;
  } cases[] = {
      {1, 0, 6, 2},              // 0, 6, 0
      {2, 2, 10, 6},             // 10, 6, 2
      {2.5, 3, 15, 8},           // 15, 6, 3
      {4, 6, 30, 14},            // 30, 6, 6
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(s.helper.MinValue(c.f), c.min) << c.f;
    EXPECT_DOUBLE_EQ(s.helper.MaxValue(c.f), c.max) << c.f;
    EXPECT_DOUBLE_EQ(s.helper.Average(c.f), c.average) << c.f;
  }
  EXPECT_EQ(s.helper.Interpol(1, 2), 0);
  EXPECT_EQ(s.helper.Interpol(0.5, 2), -1);
}

TEST(StatisticValuesTest, RepeatedFrequencyOfALaterTraceCountsWhereTheSearchEnds) {
  // Trace 1 holds 2 twice. The halving search over its records (lo and hi
  // moved to mid on >= and <= until they meet or are neighbours) decides
  // which of the two records counts at 2:
  //   1, 2, 2, 3:     lo 0, hi 3, mid 1 holds 2: lo = hi = 1, the first (5)
  //   1, 2, 2, 3, 4:  lo 0, hi 4, mid 2 holds 2: lo = hi = 2, the second (7)
  // Trace 0 is 0 everywhere, so the average is half of trace 1's value, and
  // the deviation is that half too. The grid holds 2 once.
  struct Case {
    const char* name;
    Points later;
    std::vector<double> grid, max, average;
  } cases[] = {
      {"first of the pair", {{1, 0}, {2, 5}, {2, 7}, {3, 9}}, {1, 2, 3}, {0, 5, 9}, {0, 2.5, 4.5}},
      {"second of the pair", {{1, 0}, {2, 5}, {2, 7}, {3, 9}, {4, 9}}, {1, 2, 3, 4}, {0, 7, 9, 9}, {0, 3.5, 4.5, 4.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Stats s({{{1, 0}, {2, 0}, {3, 0}}, c.later});
    ASSERT_EQ(s.helper.Frequencies(), c.grid);
    for (std::size_t i = 0; i < c.grid.size(); ++i) {
      const double f = c.grid[i];
      EXPECT_EQ(s.helper.MinValue(f), 0) << f;
      EXPECT_EQ(s.helper.MaxValue(f), c.max[i]) << f;
      EXPECT_EQ(s.helper.Average(f), c.average[i]) << f;
      EXPECT_EQ(s.helper.QuadraticMean(f, c.average[i]), c.average[i]) << f;
    }
    const TStatisticTable table = s.helper.Table(1, 4, true);
    EXPECT_EQ(table.Frequency, c.grid);
    EXPECT_EQ(table.Max, c.max);
    EXPECT_EQ(table.Average, c.average);
    EXPECT_EQ(table.Deviation, c.average);
  }
}

TEST(StatisticValuesTest, ValuesThatAreNotNumbersTakeNoPart) {
  // Trace 3 is not a number at 2 (and so on both sides of it) and infinite at 3.
  std::vector<Points> traces = Three;
  traces.push_back({{1, 100}, {2, NaN}, {3, -Inf}});
  const Stats s(traces);
  struct Case {
    double f, min, max, average, deviation;
  } cases[] = {
      {1, 1, 100, 26.5, std::sqrt((25.5 * 25.5 + 24.5 * 24.5 + 23.5 * 23.5 + 73.5 * 73.5) / 4)},
      {1.5, 2, 4, 3, std::sqrt(2.0 / 3)},
      {2, 3, 6, 4, std::sqrt(2.0)},
      {3, 4, 9, 6, std::sqrt(14.0 / 3)},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(s.helper.MinValue(c.f), c.min) << c.f;
    EXPECT_DOUBLE_EQ(s.helper.MaxValue(c.f), c.max) << c.f;
    EXPECT_DOUBLE_EQ(s.helper.Average(c.f), c.average) << c.f;
    EXPECT_DOUBLE_EQ(s.helper.QuadraticMean(c.f, c.average), c.deviation) << c.f;
  }
  // Even trace 0 being not a number leaves the others in charge.
  const Stats first({{{1, NaN}, {2, NaN}}, {{1, 3}, {2, 5}}});
  EXPECT_EQ(first.helper.MinValue(1), 3);
  EXPECT_EQ(first.helper.MaxValue(2), 5);
}

TEST(StatisticValuesTest, CopiesWithoutAFiniteValueAreNamed) {
  // T0 minus infinity throughout (a zero parameter in dB), T1 not a number,
  // T2 finite at one point only, T3 mixed non-finite values, T4 finite.
  const Stats s({{{1, -Inf}, {2, -Inf}},
                 {{1, NaN}},
                 {{1, -Inf}, {2, 7}, {3, NaN}},
                 {{1, Inf}, {2, NaN}, {3, -Inf}},
                 {{1, 1}, {2, 2}}});
  EXPECT_EQ(s.helper.TitlesWithoutFiniteValue(), (std::vector<std::string>{"T0", "T1", "T3"}));
  EXPECT_TRUE(Stats({{{1, 0}}}).helper.TitlesWithoutFiniteValue().empty());
}

TEST(StatisticValuesTest, FrequencyWithoutAFiniteValueGetsNoRow) {
  const Stats s({{{1, 1}, {2, NaN}, {3, 3}, {4, 4}}, {{2, Inf}, {4, 8}}});
  // At 2 neither has a finite value; at 3 trace 1 is between Inf and 8.
  EXPECT_TRUE(std::isnan(s.helper.MinValue(2)));
  EXPECT_TRUE(std::isnan(s.helper.Average(2)));
  const TStatisticTable table = s.helper.Table(1, 4, true);
  EXPECT_EQ(table.Frequency, (std::vector<double>{1, 3, 4}));
  EXPECT_EQ(table.Min, (std::vector<double>{1, 3, 4}));
  EXPECT_EQ(table.Max, (std::vector<double>{1, 3, 8}));
  EXPECT_EQ(table.Deviation, (std::vector<double>{0, 0, 2}));
}

TEST(StatisticValuesTest, TableWindowEndsAreInclusive) {
  const Stats s(Three);
  struct Case {
    const char* name;
    double from, to;
    std::vector<double> frequencies;
  } cases[] = {
      {"first to last", 1, 3, {1, 2, 3}},
      {"one frequency", 2, 2, {2}},
      {"between grid points", 1.1, 2.9, {2}},
      {"none inside", 2.1, 2.9, {}},
      {"reversed", 3, 1, {}},
      {"not a number", NaN, 3, {}},
      {"whole line", -Inf, Inf, {1, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(s.helper.Table(c.from, c.to, false).Frequency, c.frequencies) << c.name;
}

TEST(StatisticValuesTest, SweepEqualsThePerFrequencyOperationsExactly) {
  // Random traces on grids of their own, one of them unsorted, some values
  // not finite; the table must match MinValue, MaxValue, Average and
  // QuadraticMean to the last bit, however the grid is cut into pieces.
  std::mt19937 g(3);
  std::uniform_real_distribution<double> value(-50, 50);
  std::uniform_real_distribution<double> gap(0.01, 0.5);
  std::vector<Points> traces(7);
  for (std::size_t k = 0; k < traces.size(); ++k) {
    double f = value(g) / 10;
    for (int i = 0; i < 400; ++i) {
      f += gap(g);
      const double v = i % 97 == 13 ? NaN : (i % 131 == 7 ? -Inf : value(g));
      traces[k].push_back({f, v});
    }
  }
  traces[4].push_back({-3, 1});  // out of order: searched, not walked
  traces.push_back({{5, 2}});
  const Stats s(traces);

  std::vector<const TStatisticData*> copies;
  for (int k = 0; k < s.helper.GetCount(); ++k) copies.push_back(&s.helper.GetData(k));
  for (const std::size_t parts : {1, 3, 8}) {
    const auto pieces = SweepStatistics(s.helper.Frequencies(), copies, true, parts);
    EXPECT_EQ(pieces.size(), parts);
    std::size_t rows = 0;
    for (const TStatisticTable& piece : pieces) {
      for (std::size_t i = 0; i < piece.Size(); ++i) {
        const double f = piece.Frequency[i];
        EXPECT_EQ(piece.Min[i], s.helper.MinValue(f)) << f;
        EXPECT_EQ(piece.Max[i], s.helper.MaxValue(f)) << f;
        EXPECT_EQ(piece.Average[i], s.helper.Average(f)) << f;
        EXPECT_EQ(piece.Deviation[i], s.helper.QuadraticMean(f, s.helper.Average(f))) << f;
      }
      rows += piece.Size();
    }
    EXPECT_EQ(rows, s.helper.Frequencies().size());
  }
}

}  // namespace
