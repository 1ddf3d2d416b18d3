// The Smith tab: the guarded add, the grid's base and Clear.
#include <cmath>

#include "charts/usmithgrid.h"
#include "charts/usmithhelper.h"
#include "plot/tchart.h"
#include "ui/chartview.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using SmithTest = WindowTest;

// Radius of the grid's rim (series 1), from its first point.
double RimRadius(const TChart& chart) {
  const TChartSeries& rim = chart.Series(1);
  return std::hypot(rim.GetXValue(0), rim.GetYValue(0));
}

TEST_F(SmithTest, AddTitlesByPortAndFileAndRefusesDuplicates) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  Child<QComboBox>(*window, "cbSmithIndex")->setCurrentIndex(1);
  window->bbAddSmithChartClick();
  window->bbAddSmithChartClick();
  const TChart& chart = window->SmithChart();
  ASSERT_EQ(chart.SeriesCount(), 31u);
  EXPECT_EQ(chart.Series(30).Title(), "S2,2 bandpass");
  EXPECT_EQ(window->SmithView()->hintTool().Targets.Ids(),
            (std::vector<SeriesId>{chart.Series(29).Id(), chart.Series(30).Id()}));
  EXPECT_TRUE(window->CanAddSmith(19));
  EXPECT_FALSE(window->CanAddSmith(20));
  window->AddSmithChart(-1);
  EXPECT_EQ(chart.SeriesCount(), 31u);
}

TEST_F(SmithTest, ClearDrawsTheGridForTheFilesReferenceAndTheNextAddKeepsIt) {
  auto window = MakeWindow();
  EXPECT_DOUBLE_EQ(RimRadius(window->SmithChart()), 50.0);  // drawn at start-up
  ASSERT_TRUE(window->OpenFile(Fixture("load75.s1p")));
  EXPECT_NEAR(RimRadius(window->SmithChart()), 75.0, 1e-9);  // redrawn with the first trace
  window->miSmithClearClick();
  EXPECT_EQ(window->SmithChart().SeriesCount(), std::size_t(SmithGridSeriesCount));
  EXPECT_NEAR(RimRadius(window->SmithChart()), 75.0, 1e-9);
  EXPECT_TRUE(window->SmithView()->crosshairTool().Targets.IsAll());
  // A 50 ohm file added beside it finds the grid in place and leaves it.
  Child<QCheckBox>(*window, "cbKeepCharts")->setChecked(true);
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  EXPECT_EQ(window->SmithChart().SeriesCount(), 30u);
  EXPECT_EQ(window->SmithChart().Series(29).Title(), "S1,1 bandpass");
  EXPECT_NEAR(RimRadius(window->SmithChart()), 75.0, 1e-9);
}

TEST_F(SmithTest, AnUnreadableReferenceDrawsTheGridForFiftyOhm) {
  auto window = MakeWindow();
  const char* references[] = {"R abc", "R 0", "R -50"};
  int opened = 0;
  for (const char* reference : references) {
    SCOPED_TRACE(reference);
    const QString path = WriteFile("odd.s1p", std::string("# MHz S RI ") + reference + "\n100 0.2 0.1\n");
    if (!window->OpenFile(path)) continue;  // a reader that refuses the line is as good
    ++opened;
    ASSERT_EQ(window->SmithChart().SeriesCount(), 30u);
    EXPECT_NEAR(RimRadius(window->SmithChart()), 50.0, 1e-9);
  }
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace crvtest
