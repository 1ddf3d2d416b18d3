// Traces from files that count in different units, copied from the graph
// into the statistics: one frequency is one grid value, and the goals of the
// statistics chart stand on it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/ustatistic.h"
#include "charts/goalseries.h"
#include "charts/snpfixture.h"
#include "charts/uchartinfo.h"
#include "data/numread.h"
#include "data/uutils.h"

namespace {

TEST(StatisticUnitsTest, EqualFrequenciesFromFilesInDifferentUnitsMeetInTheGrid) {
  // The same three frequencies, 1001, 1002 and 2400 MHz, as each unit writes them.
  struct File {
    const char* unit;
    const char* lines;
  } sources[] = {
      {"GHz", "1.001 1 0\n1.002 0.5 0\n2.4 0.25 0\n"},
      {"MHz", "1001 1 0\n1002 0.5 0\n2400 0.25 0\n"},
      {"kHz", "1001000 1 0\n1002000 0.5 0\n2400000 0.25 0\n"},
      {"Hz", "1001000000 1 0\n1002000000 0.5 0\n2400000000 0.25 0\n"},
  };
  std::vector<std::unique_ptr<TSNP>> files;
  for (const File& f : sources) {
    files.push_back(SnpFromText(std::string("# ") + f.unit + " S MA R 50\n" + f.lines,
                                std::string("/data/") + f.unit + ".s1p"));
    ASSERT_TRUE(files.back()) << f.unit;
  }
  for (int added = fuHz; added <= fuTHz; ++added) {
    for (int shown = fuHz; shown <= fuTHz; ++shown) {
      const std::string what = "added in " + UnitToString(added) + ", shown in " + UnitToString(shown);
      TChart graph;
      TGoals goals;
      // A goal written in hertz that ends on the last frequency.
      ASSERT_TRUE(goals.ParseLine("Top;2.4GHz;2400000000;-3;TRUE"));
      goals.GetItems(0)->Active = true;
      TChartHelper helper(graph, goals);
      helper.SetUnits(added);
      std::vector<const TChartSeries*> traces;
      for (const auto& file : files) traces.push_back(&helper.AddTrace(*file, 1, 1, 0, added, false));
      helper.SetUnits(shown);

      TChart chart;
      TStatHelper stat(chart, goals);
      ASSERT_TRUE(stat.SelectTraces(traces, shown).empty()) << what;
      // The grid holds each frequency once, as typed in the unit shown.
      std::vector<double> expected;
      for (const char* mhz : {"1001", "1002", "2400"}) {
        double value = 0;
        ASSERT_TRUE(ReadPlainNumber(std::string(mhz) + "e" + std::to_string(3 * (fuMHz - shown)), value));
        expected.push_back(value);
      }
      EXPECT_EQ(stat.Frequencies(), expected) << what;
      // Every trace gives its own value there: no interpolation between
      // neighbours that differ by a rounding.
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(stat.MinValue(expected[i]), stat.MaxValue(expected[i])) << what << ", " << expected[i];
      }
      // The goal series of the statistics chart stands on the last grid value.
      const TChartSeries* goalSeries = nullptr;
      for (std::size_t i = 0; i < chart.SeriesCount(); ++i)
        if (IsGoalSeries(chart.Series(i))) goalSeries = &chart.Series(i);
      ASSERT_NE(goalSeries, nullptr) << what;
      EXPECT_EQ(goalSeries->GetXValue(0), expected.back()) << what;
      EXPECT_EQ(goalSeries->GetXValue(3), expected.back()) << what;
    }
  }
}

}  // namespace
