// Traces on the graph: the Add button and its guards, View all, the
// read-outs, the wheel zoom with goal side marks, Clear, Show points and the
// unit coupling to the Smith chart.
#include <QTest>
#include <cmath>

#include "charts/goalseries.h"
#include "charts/uchartinfo.h"
#include "data/ugoals.h"
#include "data/usnp.h"
#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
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

// Shows every goal of the example goal file on the graph, as ticking them
// all in the goals dialog does.
void ShowAllGoals(TfmMain& window) {
  // ASSERT_TRUE here only returns from this helper, since a fatal gtest failure ends the function
  // it is in. The calling test goes on, with the failure already recorded.
  ASSERT_TRUE(window.Goals().Load((std::string(CRV_EXAMPLES) + "/example.gls")));
  // Every goal is made active before ShowGoals, so each one gets its series. Settle then runs the
  // queued redraws, so later pixel checks see the goals drawn.
  for (int i = 0; i < window.Goals().GetCount(); ++i) window.Goals().GetItems(i)->Active = true;
  window.ChartHelper().ShowGoals();
  WindowTest::Settle(window);
}

// Chooses ports and format on the Graph tab and presses Add.
void AddTrace(const TfmMain& window, int source, int receive, int format) {
  // The port combos count from zero, so port n is index n - 1. For example, source 1 and receive 2
  // choose indices 0 and 1.
  WindowTest::Choose(window, "cbSY", source - 1);
  WindowTest::Choose(window, "cbSX", receive - 1);
  WindowTest::Choose(window, "cbGraphFormat", format);
  WindowTest::Click(window, "bbAddGraph");
}

// With no file loaded, the graph Add leaves the chart empty. The Smith Add gives 29 series, and 29
// is also the index of the first data trace in the unit test below.
TEST_F(GraphTest, AddBeforeAnyFileAddsNothingAndSaysSo) {
  auto window = MakeWindow();
  Click(*window, "bbAddGraph");
  EXPECT_EQ(window->GraphChart().SeriesCount(), 0u);
  EXPECT_EQ(Status(*window), "No file loaded");
  ShowTab(*window, "tsSmith");
  Click(*window, "bbAddSmithChart");
  EXPECT_EQ(window->SmithChart().SeriesCount(), 29u);
  EXPECT_EQ(Status(*window), "No file loaded");
}

TEST_F(GraphTest, AddButtonTitlesAfterTheReceivePortAndRefusesDuplicates) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  OpenByMenu(*window, Example("bandpass.s2p"));
  ASSERT_EQ(window->GraphChart().SeriesCount(), 0u);
  // Format 0 with source 1 and receive 2 gives the "DB |S2,1|" trace. The bare click that follows
  // repeats the same choice, so the single expected title shows the duplicate being refused.
  AddTrace(*window, 1, 2, 0);
  Click(*window, "bbAddGraph");
  ASSERT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"DB |S2,1|  bandpass"});
  const TChartSeries& trace = window->GraphChart().Series(0);
  // A point label holds the frequency and value, then "||", then the trace title. The checks below
  // show that adding a trace also fills the frequency range edits from the file: 1 to 3.
  EXPECT_EQ(trace.GetLabel(0), "1 GHz -52.5037||DB |S2,1|  bandpass");
  EXPECT_EQ(trace.LineWidth(), 2);
  EXPECT_EQ(EditText(*window, "edFromFrequency"), "1");
  EXPECT_EQ(EditText(*window, "edToFrequency"), "3");
  EXPECT_EQ(window->GraphView()->plottableCount(), 1);
}

TEST_F(GraphTest, AddAndViewAllShowTheWholeGraphAgain) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ChartView* view = window->GraphView();
  const TChart& chart = window->GraphChart();
  const ViewRectangle full = chart.CurrentExtent();
  // These are three ways to fit the view: a duplicate Add, the fetch-all button and the pop-up's
  // View all. Each must restore the extent that was recorded before any zoom.
  const std::function<void()> fits[] = {
      [&] { Click(*window, "bbAddGraph"); },  // a duplicate: only the fit
      [&] { Click(*window, "sbGraphFetchAll"); },
      [&] { EXPECT_TRUE(ChoosePopupItem(view, window->GraphPopup(), "miGraphViewAll")); },
  };
  for (std::size_t i = 0; i < std::size(fits); ++i) {
    SCOPED_TRACE(i);
    // Two wheel steps over series 2 zoom in, which the next two asserts confirm. The fit that
    // follows then has something to undo.
    Wheel(view, PixelOf(view, 2, -40), 2);
    ASSERT_TRUE(chart.IsZoomed());
    ASSERT_LT(view->xAxis->range().size(), full.XMax - full.XMin);
    fits[i]();
    Settle(*window);
    EXPECT_FALSE(chart.IsZoomed());
    // The comparisons are exact, so the fit must set the recorded extent and not a padded range.
    EXPECT_DOUBLE_EQ(view->xAxis->range().lower, full.XMin);
    EXPECT_DOUBLE_EQ(view->xAxis->range().upper, full.XMax);
  }
}

TEST_F(GraphTest, ReadOutOfThePointUnderTheMouse) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ChartView* view = window->GraphView();
  const TChart& chart = window->GraphChart();
  ASSERT_EQ(chart.Series(2).Title(), "DB |S2,1|  bandpass");
  // The mouse sits on point 0 of series 2, the S21 trace. The crosshair snaps to that point: x is
  // 1, because the unit is GHz, and y is the point's value.
  Hover(view, PixelOf(view, chart, 2, 0));
  EXPECT_EQ(Status(*window), "Freq: 1 GHz -52.5037    DB |S2,1|  bandpass");
  EXPECT_EQ(view->hintText(), "    1 GHz -52.5037");
  EXPECT_TRUE(view->crosshairVisible());
  EXPECT_EQ(view->crosshairPosition(), QPointF(1, chart.Series(2).GetYValue(0)));

  // Nowhere near a point: the status bar keeps its text.
  Hover(view, PixelOf(view, 2, 100) + QPoint(0, 5));
  // The status bar is compared with the earlier read-out, which shows that a miss leaves the
  // status bar untouched.
  EXPECT_EQ(Status(*window), "Freq: 1 GHz -52.5037    DB |S2,1|  bandpass");
}

TEST_F(GraphTest, WheelZoomReplacesTheGoalSideMarks) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowAllGoals(*window);
  ChartView* view = window->GraphView();
  // The goal side marks measure 10 pixels before any zoom. The tolerance of 0.51 allows only
  // rounding to a whole pixel.
  for (double length : GoalSideMarkPixels(view, window->GraphChart())) ASSERT_NEAR(length, 10.0, 0.51);
  // Zooming in by 2 and then out by 1 must still leave marks about 10 pixels long. This shows they
  // are redrawn at screen size rather than scaled with the data.
  for (int steps : {2, -1}) {
    SCOPED_TRACE(steps);
    Wheel(view, PixelOf(view, 2, -20), steps);
    const std::vector<double> lengths = GoalSideMarkPixels(view, window->GraphChart());
    ASSERT_FALSE(lengths.empty());
    for (double length : lengths) EXPECT_NEAR(length, 10.0, 0.51);
  }
}

TEST_F(GraphTest, TwentyDataTracesAtMostWhateverGoalsAreShownAndClearRemovesAll) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowAllGoals(*window);
  const std::size_t goalSeries = window->GraphChart().SeriesCount();
  ASSERT_GT(goalSeries, 0u);

  // The loops ask for 6 × 2 × 2 = 24 traces, but only 20 appear. Adds past twenty are refused,
  // while the goal series stay beside them.
  for (int fmt = 0; fmt < 6; ++fmt)
    for (int source = 1; source <= 2; ++source)
      for (int receive = 1; receive <= 2; ++receive) AddTrace(*window, source, receive, fmt);
  EXPECT_EQ(TraceIds(window->GraphChart()).size(), 20u);
  EXPECT_EQ(window->GraphChart().SeriesCount(), goalSeries + 20);

  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miGraphClear"));
  Settle(*window);
  // Clear removes the goal series as well, deactivates every goal and resets the range edits to
  // "0". The Add after it shows that a cleared chart accepts traces again.
  EXPECT_EQ(window->GraphChart().SeriesCount(), 0u);
  for (int i = 0; i < window->Goals().GetCount(); ++i) EXPECT_FALSE(window->Goals().GetItems(i)->Active);
  for (const char* edit : {"edFromFrequency", "edToFrequency", "edYMin", "edYMax"})
    EXPECT_EQ(EditText(*window, edit), "0") << edit;
  AddTrace(*window, 2, 2, 8);
  EXPECT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"VSWR (S2,2) bandpass"});
}

TEST_F(GraphTest, ReadOutsFollowTheTracesAndNotTheGoals) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowAllGoals(*window);
  ChartView* view = window->GraphView();
  const TChart& chart = window->GraphChart();
  Click(*window, "sbGraphFetchAll");
  // Before the first add the tools react to every series, goals too.
  Hover(view, PixelOf(view, chart, 0, 1));
  EXPECT_EQ(Status(*window), "Freq: " + QString::fromStdString(chart.Series(0).Title()));

  AddTrace(*window, 1, 1, 0);
  AddTrace(*window, 1, 2, 0);
  const std::vector<SeriesId> traces = TraceIds(chart);
  // After Adds, the crosshair and hint tools target only the untagged series, in chart order.
  EXPECT_EQ(view->crosshairTool().Targets.Ids(), traces);
  EXPECT_EQ(view->hintTool().Targets.Ids(), traces);
  Click(*window, "sbGraphFetchAll");
  const QString before = Status(*window);
  Hover(view, PixelOf(view, chart, 0, 1));  // a goal's line: no read-out now
  EXPECT_EQ(Status(*window), before);
  // The last trace added was source 1 to receive 2, so the last series is the S21 trace.
  const std::size_t s21 = chart.SeriesCount() - 1;
  Hover(view, PixelOf(view, chart, s21, 100));
  EXPECT_TRUE(Status(*window).endsWith("    DB |S2,1|  bandpass")) << Status(*window).toStdString();
}

TEST_F(GraphTest, ShowPointsFromThePopupTicksTheBoxAndShowsMarkers) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowAllGoals(*window);
  auto* box = Child<QCheckBox>(*window, "cbShowPoints");
  ASSERT_FALSE(box->isChecked());
  QAction* item = window->GraphPopup()->findChild<QAction*>("miShowPoints");
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miShowPoints"));
  EXPECT_TRUE(box->isChecked());
  // Every series gets visible markers, goal series included.
  for (std::size_t i = 0; i < window->GraphChart().SeriesCount(); ++i)
    EXPECT_TRUE(window->GraphChart().Series(i).Pointer().Visible) << i;
  // The popup shows the box's state each time it opens: a stale check mark
  // left on the item is corrected before the user chooses it.
  SetTicked(*window, "cbShowPoints", false);
  // The item is left checked while the box is unticked. If the item kept that stale mark, choosing
  // it would untick the box, and the final check would fail.
  item->setChecked(true);
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miShowPoints"));
  EXPECT_TRUE(box->isChecked());
}

TEST_F(GraphTest, GraphUnitChangeSetsTheSmithUnitButNotTheReverse) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  const double x0 = window->GraphChart().Series(0).GetXValue(0);
  Choose(*window, "cbUnits", "MHz");
  // MHz multiplies each x value by 1000: 1 GHz becomes 1000. The Smith unit and its range edits
  // follow, with 1 to 3 GHz shown as 1000 to 3000.
  EXPECT_DOUBLE_EQ(window->GraphChart().Series(0).GetXValue(0), x0 * 1000);
  EXPECT_EQ(window->GraphChart().Series(0).GetLabel(0).substr(0, 9), "1000 MHz ");
  EXPECT_EQ(window->GraphView()->xAxis->label(), "Frequency (MHz)");
  EXPECT_EQ(EditText(*window, "edFromFrequency"), "1000");
  EXPECT_EQ(Child<QComboBox>(*window, "cbSmithUnits")->currentText(), "MHz");
  EXPECT_EQ(EditText(*window, "edSmithFrom"), "1000");
  EXPECT_EQ(EditText(*window, "edSmithTo"), "3000");

  Choose(*window, "cbSmithUnits", "Hz");
  // Hz shows the Smith start frequency as 1000000000. The graph keeps MHz, so the coupling runs
  // only from the graph to the Smith chart.
  EXPECT_EQ(EditText(*window, "edSmithFrom"), "1000000000");
  EXPECT_EQ(window->SmithChart().Series(29).GetLabel(0).substr(0, 17), "Freq: 1000000000 ");
  EXPECT_EQ(Child<QComboBox>(*window, "cbUnits")->currentText(), "MHz");
  EXPECT_EQ(window->GraphChart().Series(0).GetLabel(0).substr(0, 9), "1000 MHz ");
}

TEST_F(GraphTest, LegendStandsRightOfThePlotAndWrapsInsteadOfCoveringIt) {
  auto window = MakeWindow();
  // The checks below show that the legend stays hidden until the first trace exists.
  window->resize(857, 420);  // too low for twenty entries in one column
  NoAutomaticTraces(*window);
  OpenByMenu(*window, Example("bandpass.s2p"));
  ChartView* view = window->GraphView();
  EXPECT_FALSE(view->legend->visible());
  AddTrace(*window, 1, 1, 0);
  ASSERT_TRUE(view->legend->visible());
  EXPECT_GE(view->legend->outerRect().left(), view->axisRect()->outerRect().right());
  const int plotWidth = view->axisRect()->width();

  // Five formats over four port pairs make exactly 20 entries, within the trace limit.
  for (int fmt = 0; fmt < 5; ++fmt)
    for (int source = 1; source <= 2; ++source)
      for (int receive = 1; receive <= 2; ++receive) AddTrace(*window, source, receive, fmt);
  int entries = 0;
  for (int i = 0; i < view->legend->itemCount(); ++i) entries += view->legend->item(i) != nullptr;
  ASSERT_EQ(entries, 20);
  const QRect legend = view->legend->outerRect();
  EXPECT_FALSE(legend.intersects(view->axisRect()->rect()));
  EXPECT_LE(legend.bottom(), view->rect().bottom());
  // A single column would be about one entry wide. A width over 1.5 entries means the legend
  // wrapped into columns, and the plot keeps more than half of its earlier width.
  EXPECT_GT(legend.width(), view->legend->item(0)->outerRect().width() * 3 / 2);  // wrapped into columns
  EXPECT_GT(view->axisRect()->width(), plotWidth / 2);
}

TEST_F(GraphTest, AnErrorEndsTheHandlerIntoTheLogAndStatusBar) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  // No command of the window reaches a missing pair: the builder is asked
  // for port 3 of a two-port file straight away.
  EXPECT_FALSE(window->Guard([&] { window->AddChart(3, 1, 0, fuGHz); }));
  EXPECT_FALSE(Status(*window).isEmpty());
  EXPECT_TRUE(Log(*window).contains(Status(*window)));
  // The three traces from opening the file remain. The error text reaches both the status bar and
  // the log, but the log tab stays hidden.
  EXPECT_EQ(window->GraphChart().SeriesCount(), 3u);
  auto* tabs = Child<QTabWidget>(*window, "PC");
  EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Child<QWidget>(*window, "tsLog"))));
}

}  // namespace
}  // namespace crvtest
