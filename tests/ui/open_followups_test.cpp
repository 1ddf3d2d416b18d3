// What an opening does after drawing the file: the trace the Graph tab had
// chosen comes back for the new file, the graph fits the automatic traces,
// and the Smith index list is the new file's.
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/usnp.h"
#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using OpenFollowupsTest = WindowTest;

QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

TEST_F(OpenFollowupsTest, AddAsPreviousBringsBackTheChosenTraceForTheNewFile) {
  const std::vector<std::string> automatic = {"DB |S1,1|  divider", "DB |S2,2|  divider", "DB |S2,1|  divider",
                                              "DB |S3,3|  divider", "DB |S3,1|  divider"};
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked);
    auto window = MakeWindow();
    SetTicked(*window, "cbAddAsPrevious", ticked);
    OpenByMenu(*window, Example("bandpass.s2p"));
    // Chosen, not added: from port 1 to port 2, as angle.
    Choose(*window, "cbSY", 0);
    Choose(*window, "cbSX", 1);
    Choose(*window, "cbGraphFormat", "Angle");

    OpenByMenu(*window, Example("divider.s3p"));
    std::vector<std::string> expected = automatic;
    if (ticked) expected.push_back("Ang (S2,1) divider");
    EXPECT_EQ(SeriesTitles(window->GraphChart()), expected);
    if (ticked) {
      EXPECT_EQ(window->GraphChart().Series(5).Count(), std::size_t(window->SNP().NetworkData.GetCount()));
    }
  }
}

TEST_F(OpenFollowupsTest, TheGraphFitsTheAutomaticTracesAndNotZero) {
  // Every value stands between -26 and -6 dB, far from the 0 that a range
  // of the data alone would hold.
  const QString path = WriteFile("quiet.s2p",
                                 "# MHz S MA R 50\n"
                                 "100 0.5 0 0.1 0 0.1 0 0.5 0\n"
                                 "200 0.25 0 0.2 0 0.2 0 0.25 0\n"
                                 "300 0.4 0 0.05 0 0.05 0 0.4 0\n");
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ChartView* view = window->GraphView();
  Wheel(view, PixelOf(view, 2, -40), 2);
  ASSERT_TRUE(window->GraphChart().IsZoomed());

  OpenByMenu(*window, path);
  Settle(*window);
  const TChart& chart = window->GraphChart();
  ASSERT_EQ(SeriesTitles(chart).size(), 3u);
  double yMin = std::numeric_limits<double>::infinity(), yMax = -yMin;
  for (std::size_t s = 0; s < chart.SeriesCount(); ++s)
    for (std::size_t i = 0; i < chart.Series(s).Count(); ++i) {
      yMin = std::min(yMin, chart.Series(s).GetYValue(i));
      yMax = std::max(yMax, chart.Series(s).GetYValue(i));
    }
  ASSERT_NEAR(yMax, -6.0206, 1e-4);
  EXPECT_FALSE(chart.IsZoomed());
  EXPECT_DOUBLE_EQ(view->xAxis->range().lower, 100);
  EXPECT_DOUBLE_EQ(view->xAxis->range().upper, 300);
  EXPECT_DOUBLE_EQ(view->yAxis->range().lower, yMin);
  EXPECT_DOUBLE_EQ(view->yAxis->range().upper, yMax);
}

TEST_F(OpenFollowupsTest, TheSmithIndexListIsTheNewFilesAndStartsAtTheFirstPort) {
  const struct {
    const char* file;
    const char* name;
    QStringList items;
  } openings[] = {
      {"bandpass.s2p", "bandpass", {"S1,1", "S2,2"}},
      {"divider.s3p", "divider", {"S1,1", "S2,2", "S3,3"}},
      {"rlc_load.s1p", "rlc_load", {"S1,1"}},
      {"bandpass.s2p", "bandpass", {"S1,1", "S2,2"}},
  };
  auto window = MakeWindow();
  auto* combo = Child<QComboBox>(*window, "cbSmithIndex");
  for (const auto& o : openings) {
    SCOPED_TRACE(o.file);
    OpenByMenu(*window, Example(o.file));
    ShowTab(*window, "tsSmith");
    EXPECT_EQ(Items(combo), o.items);
    EXPECT_EQ(combo->currentText(), "S1,1");
    const std::string name = o.name;
    ASSERT_EQ(window->SmithChart().SeriesCount(), 30u);
    EXPECT_EQ(window->SmithChart().Series(29).Title(), "S1,1 " + name);

    // The last port chosen and added, before the next file replaces the list.
    Choose(*window, "cbSmithIndex", int(o.items.size()) - 1);
    Click(*window, "bbAddSmithChart");
    const std::string last = o.items.back().toStdString() + " " + name;
    EXPECT_EQ(window->SmithChart().Series(window->SmithChart().SeriesCount() - 1).Title(), last);
  }
}

}  // namespace
}  // namespace crvtest
