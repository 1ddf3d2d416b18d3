// Traces on the graph: guards, tool targets, Clear, Show points and the
// unit coupling to the Smith chart.
#include "charts/uchartinfo.h"
#include "charts/usmithhelper.h"
#include "data/ugoals.h"
#include "data/usnp.h"
#include "plot/tchart.h"
#include "ui/chartview.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using GraphTest = WindowTest;

std::vector<SeriesId> TraceIds(const TChart& chart) {
  std::vector<SeriesId> ids;
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i)
    if (!chart.Series(i).HasTag()) ids.push_back(chart.Series(i).Id());
  return ids;
}

// Shows every goal of the example goal file on the graph.
void ShowAllGoals(TfmMain& window) {
  ASSERT_TRUE(window.Goals().Load((std::string(CRV_EXAMPLES) + "/example.gls")));
  for (int i = 0; i < window.Goals().GetCount(); ++i) window.Goals().GetItems(i)->Active = true;
  window.ChartHelper().ShowGoals();
}

TEST_F(GraphTest, AddButtonTitlesAfterTheReceivePortAndRefusesDuplicates) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  ASSERT_EQ(window->GraphChart().SeriesCount(), 0u);
  Child<QComboBox>(*window, "cbSY")->setCurrentIndex(0);  // source port 1
  Child<QComboBox>(*window, "cbSX")->setCurrentIndex(1);  // receive port 2
  window->bbAddGraphClick();
  window->bbAddGraphClick();
  ASSERT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"DB |S2,1|  bandpass"});
  const TChartSeries& trace = window->GraphChart().Series(0);
  const TNetworkData& data = window->SNP().NetworkData;
  EXPECT_DOUBLE_EQ(trace.GetYValue(0), data.GetSParameter(0, 2, 1).AsDBMagnitude(TDataFormat::DB));
  EXPECT_EQ(trace.GetLabel(0), "1 GHz -52.5037||DB |S2,1|  bandpass");
  EXPECT_EQ(trace.LineWidth(), 2);
  EXPECT_EQ(Child<QLineEdit>(*window, "edFromFrequency")->text(), "1");
  EXPECT_EQ(Child<QLineEdit>(*window, "edToFrequency")->text(), "3");
}

TEST_F(GraphTest, TwentyDataTracesAtMostWhateverGoalsAreShown) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  ShowAllGoals(*window);
  const std::size_t goalSeries = window->GraphChart().SeriesCount();
  ASSERT_GT(goalSeries, 0u);

  int added = 0;
  for (int fmt = 0; fmt < 9 && added < 25; ++fmt)
    for (int source = 1; source <= 2; ++source)
      for (int receive = 1; receive <= 2; ++receive, ++added) window->AddChartWrapper(source, receive, fmt);
  EXPECT_EQ(window->ChartHelper().GetSeriesCount(), 20);
  EXPECT_EQ(window->GraphChart().SeriesCount(), goalSeries + 20);
  EXPECT_FALSE(window->CanAddChart(1, 1));

  window->miGraphClearClick();
  EXPECT_EQ(window->GraphChart().SeriesCount(), 0u);
  EXPECT_TRUE(window->CanAddChart(20, 20));
  EXPECT_FALSE(window->CanAddChart(21, 1));
  EXPECT_FALSE(window->CanAddChart(1, 21));
  for (int i = 0; i < window->Goals().GetCount(); ++i) EXPECT_FALSE(window->Goals().GetItems(i)->Active);
  EXPECT_EQ(Child<QLineEdit>(*window, "edYMax")->text(), "0");
}

TEST_F(GraphTest, ToolTargetsFollowTheTracesThroughDeletesAndGoalRedraws) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  EXPECT_TRUE(window->GraphView()->crosshairTool().Targets.IsAll());
  ShowAllGoals(*window);
  window->AddChartWrapper(1, 1, 0);
  window->AddChartWrapper(1, 2, 0);
  window->AddChartWrapper(2, 2, 0);
  const std::vector<SeriesId> traces = TraceIds(window->GraphChart());
  EXPECT_EQ(window->GraphView()->crosshairTool().Targets.Ids(), traces);
  EXPECT_EQ(window->GraphView()->hintTool().Targets.Ids(), traces);

  // Goal series redrawn before the traces, then a trace deleted: the lists
  // still name exactly the remaining traces and never a goal series.
  window->ChartHelper().ClearGoals();
  window->ChartHelper().ShowGoals();
  window->GraphChart().DeleteSeriesById(traces[1]);
  const DataPointTool& crosshair = window->GraphView()->crosshairTool();
  for (std::size_t i = 0; i < window->GraphChart().SeriesCount(); ++i) {
    const TChartSeries& series = window->GraphChart().Series(i);
    EXPECT_EQ(crosshair.Targets.Covers(series.Id()), !series.HasTag()) << series.Title();
  }

  // Clear keeps the lists; the next add is appended.
  window->miGraphClearClick();
  window->AddChartWrapper(1, 1, 1);
  EXPECT_EQ(crosshair.Targets.Ids().size(), 4u);
  EXPECT_EQ(crosshair.Targets.Ids().back(), window->GraphChart().Series(0).Id());
}

TEST_F(GraphTest, ShowPointsFromThePopupTicksTheBoxAndShowsMarkers) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  ShowAllGoals(*window);
  auto* box = Child<QCheckBox>(*window, "cbShowPoints");
  ASSERT_FALSE(box->isChecked());
  QAction* item = PopupItem(window->GraphPopup(), "miShowPoints");
  window->PMChartPopup();
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_TRUE(box->isChecked());
  for (std::size_t i = 0; i < window->GraphChart().SeriesCount(); ++i)
    EXPECT_TRUE(window->GraphChart().Series(i).Pointer().Visible);
  window->PMChartPopup();
  EXPECT_TRUE(item->isChecked());
}

TEST_F(GraphTest, GraphUnitChangeSetsTheSmithUnitButNotTheReverse) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  const double x0 = window->GraphChart().Series(0).GetXValue(0);
  Child<QComboBox>(*window, "cbUnits")->setCurrentIndex(fuMHz);
  EXPECT_EQ(window->ChartHelper().Units(), fuMHz);
  EXPECT_DOUBLE_EQ(window->GraphChart().Series(0).GetXValue(0), x0 * 1000);
  EXPECT_EQ(window->GraphChart().Series(0).GetLabel(0).substr(0, 9), "1000 MHz ");
  EXPECT_EQ(window->SmithHelper().DisplayUnits(), fuMHz);
  EXPECT_EQ(Child<QComboBox>(*window, "cbSmithUnits")->currentIndex(), fuMHz);
  EXPECT_EQ(Child<QLineEdit>(*window, "edSmithFrom")->text(), "1000");
  EXPECT_EQ(Child<QLineEdit>(*window, "edSmithTo")->text(), "3000");
  EXPECT_EQ(Child<QLineEdit>(*window, "edFromFrequency")->text(), "1000");

  Child<QComboBox>(*window, "cbSmithUnits")->setCurrentIndex(fuHz);
  EXPECT_EQ(window->SmithHelper().DisplayUnits(), fuHz);
  EXPECT_EQ(Child<QLineEdit>(*window, "edSmithFrom")->text(), "1000000000");
  EXPECT_EQ(window->ChartHelper().Units(), fuMHz);
  EXPECT_EQ(Child<QComboBox>(*window, "cbUnits")->currentIndex(), fuMHz);
}

TEST_F(GraphTest, AnErrorEndsTheHandlerIntoTheLogAndStatusBar) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  // Port 3 of a two-port file: the builder finds no such pair.
  EXPECT_FALSE(window->Guard([&] { window->AddChart(3, 1, 0, fuGHz); }));
  EXPECT_FALSE(window->StatusText().isEmpty());
  EXPECT_TRUE(Child<QPlainTextEdit>(*window, "mLog")->toPlainText().contains(window->StatusText()));
  EXPECT_EQ(window->GraphChart().SeriesCount(), 3u);
  auto* tabs = Child<QTabWidget>(*window, "PC");
  EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Child<QWidget>(*window, "tsLog"))));
}

}  // namespace
}  // namespace crvtest
