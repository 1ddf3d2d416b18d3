// The Statistic tab driven as a user drives it: Select graphs and Generate
// through their dialogs, the pop-up's View All, Goals, Limits and Clear, the
// statistic frequency panel with its slider, the wheel zoom with goal side
// marks, and Calculate Yield's message.
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <numeric>

#include "analysis/ustatistic.h"
#include "analysis/uyieldanalisys.h"
#include "charts/uchartinfo.h"
#include "data/ugoals.h"
#include "plot/tlineseries.h"
#include "ui/statistic_fixture.h"
#include "ui/dialogs/utracker.h"

namespace crvtest {
namespace {

using StatisticTest = StatisticWindowTest;

// One goal line: a name, two frequencies with units, a number and a TRUE/FALSE field, separated by
// semicolons.
constexpr const char* kMidGoal = "Mid;1.5GHz;2.5GHz;-10;TRUE\n";

// On a fresh window, the tab shows its three-step instructions and enables its four controls. Its
// pop-up lists exactly five items in this order, and none carries " (off)", so each is enabled.
TEST_F(StatisticTest, TheTabOffersItsCommandsAndTheInstructions) {
  auto window = MakeWindow();
  ShowTab(*window, "tsStatistic");
  EXPECT_TRUE(InstructionsShown(*window));
  EXPECT_EQ(Child<QLabel>(*window, "pInstructions")->text(),
            "1. Select graphs\n\n2. Select statistic\n\n3. Enjoy");
  for (const char* button : {"bSelectGraph", "bStatsFunctions", "bYield", "sbStatsFetchAll"})
    EXPECT_TRUE(Child<QWidget>(*window, button)->isEnabled()) << button;
  QStringList items;
  for (QAction* action : window->StatsPopup()->actions())
    items << action->objectName() + "=" + action->text() + (action->isEnabled() ? "" : " (off)");
  EXPECT_EQ(items, QStringList({"miStatsViewAll=View All", "miStatsGoals=Goals", "miStatsLimits=Limits",
                                "miStatsToClipboard=Copy", "miStatsClear=Clear"}));
}

// The goal is ticked first so it already sits on the statistics chart. Its point 1 is at x = 1.5,
// in the graph's GHz.
TEST_F(StatisticTest, SelectGraphsCopiesTheTickedTracesAndDrawsReportsAndGoals) {
  auto window = Start(kMidGoal);
  StatsGoals(*window, Tick({0}));
  ASSERT_EQ(GoalTitles(window->StatChart()), std::vector<std::string>{"Mid"});
  EXPECT_DOUBLE_EQ(window->StatChart().Series(0).GetXValue(1), 1.5);  // in the graph's GHz

  // The dialog lists the three graph traces, none ticked. Ticking items 0 and 2 selects S1,1 and
  // S2,1.
  SelectGraphs(*window, [](TfmSelectGraph& d) {
    ASSERT_EQ(d.Count(), 3);
    EXPECT_EQ(d.ItemText(0), "DB |S1,1|  bandpass");
    EXPECT_EQ(d.ItemText(2), "DB |S2,1|  bandpass");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(d.Checked(i));
    ClickItemBox(d.findChild<QListWidget*>("clbGraphs"), 0);
    ClickItemBox(d.findChild<QListWidget*>("clbGraphs"), 2);
    Press(d, "bOK");
  });
  Settle(*window);

  const TChart& stats = window->StatChart();
  // The three reports come first and the goal stays last. The legend names only the reports, not
  // the goal.
  EXPECT_EQ(SeriesTitles(stats), (std::vector<std::string>{"Minimum", "Maximum", "Average", "Mid"}));
  EXPECT_EQ(LegendNames(window->StatView()), QStringList({"Minimum", "Maximum", "Average"}));
  EXPECT_FALSE(InstructionsShown(*window));
  // The From and To edits take the copied traces' span, 1 to 3 GHz.
  EXPECT_EQ(EditText(*window, "edStatFrom"), "1");
  EXPECT_EQ(EditText(*window, "edStatTo"), "3");
  EXPECT_EQ(Status(*window), "Statistics of 2 traces");

  // The reports over S1,1 and S2,1 at every one of their 201 frequencies.
  const TChart& graph = window->GraphChart();
  // Point 100 of 201 points from 1 to 3 GHz, in 0.01 GHz steps, lies at 1 + 100 × 0.01 = 2 GHz.
  // There, Minimum, Maximum and Average must equal min, max and mean of the two traces' values.
  const double s11 = graph.Series(0).GetYValue(100);
  const double s21 = graph.Series(2).GetYValue(100);
  ASSERT_EQ(stats.Series(0).Count(), 201u);
  EXPECT_EQ(stats.Series(0).GetXValue(100), 2.0);
  EXPECT_EQ(stats.Series(0).GetYValue(100), std::min(s11, s21));
  EXPECT_EQ(stats.Series(1).GetYValue(100), std::max(s11, s21));
  EXPECT_EQ(stats.Series(2).GetYValue(100), (s11 + s21) / 2);
  // The report label is "Min: ", the frequency, two spaces, then the value as FloatToStrFine
  // writes it.
  EXPECT_EQ(stats.Series(0).GetLabel(100), "Min: 2  " + FloatToStrFine(std::min(s11, s21)));

  // The goal in the graph's unit: 1.5 to 2.5 GHz.
  const TChartSeries& goal = stats.Series(3);
  EXPECT_EQ(goal.GetXValue(1), 1.5);
  EXPECT_EQ(goal.GetXValue(2), 2.5);

  // Opening it again ticks the traces chosen before; Cancel changes nothing.
  const SeriesId minimum = stats.Series(0).Id();
  SelectGraphs(*window, [](TfmSelectGraph& d) {
    EXPECT_TRUE(d.Checked(0));
    EXPECT_FALSE(d.Checked(1));
    EXPECT_TRUE(d.Checked(2));
    EXPECT_FALSE(d.findChild<QLabel*>("pTracesWarning")->isVisible());
    Press(d, "bSelectAll");
    Press(d, "bCancel");
  });
  EXPECT_EQ(stats.Series(0).Id(), minimum);
  // The helper still holds the two traces chosen before, despite Select All having been pressed
  // before Cancel.
  EXPECT_EQ(window->StatHelper().GetCount(), 2);
}

// Traces are copied while the graph is in GHz, then the graph switches to MHz. A goal ticked
// afterwards is still placed at 1.5 on the copies' axis. The first report point stays at 1,
// showing the copies did not change unit.
TEST_F(StatisticTest, GoalsStayInTheUnitOfTheCopiesAfterTheGraphsUnitChanged) {
  auto window = Start(kMidGoal);
  SelectGraphs(*window, std::vector<int>{0});  // copied in GHz
  ShowTab(*window, "tsGraph");
  Choose(*window, "cbUnits", "MHz");
  ShowTab(*window, "tsStatistic");
  StatsGoals(*window, Tick({0}));

  const TChart& stats = window->StatChart();
  ASSERT_EQ(GoalTitles(stats), std::vector<std::string>{"Mid"});
  const TChartSeries& goal = stats.Series(stats.SeriesCount() - 1);
  EXPECT_EQ(goal.GetXValue(1), 1.5);  // on the copies' GHz axis, not at 1500
  EXPECT_EQ(goal.GetXValue(2), 2.5);
  EXPECT_EQ(stats.Series(0).GetXValue(0), 1);
}

// An empty TLineSeries is added straight to the graph, giving four items. Selecting all copies
// three traces, and the status names the one that has no points.
TEST_F(StatisticTest, SelectGraphsNamesTheTracesItCouldNotCopy) {
  auto window = Start(kMidGoal);
  // A data trace without points; no file gives one, so it is put on the graph.
  auto empty = std::make_unique<TLineSeries>();
  empty->SetTitle("Empty trace");
  window->GraphChart().AddSeries(std::move(empty));
  SelectGraphs(*window, [](TfmSelectGraph& d) {
    ASSERT_EQ(d.Count(), 4);
    Press(d, "bSelectAll");
    Press(d, "bOK");
  });
  EXPECT_EQ(Status(*window), "Statistics of 3 traces; not copied, no points: Empty trace");
  EXPECT_EQ(window->StatHelper().GetCount(), 3);
  EXPECT_EQ(window->StatChart().Series(0).Count(), 201u);
}

// In s2p order the columns are S1,1, S2,1, S1,2 and S2,2. S2,2 is 0 at both frequencies, so its dB
// value is 20 log10 0, which is minus infinity. The helper keeps all three traces, but the status
// counts 2.
TEST_F(StatisticTest, TheStatusNamesTheTracesWithoutAFiniteValue) {
  // S2,2 is zero everywhere: its dB magnitude is minus infinity at every point.
  WriteFile("Documents/Corvina/goals/default.gls", kMidGoal);
  auto window = MakeWindow();
  OpenByMenu(*window, WriteFile("amp.s2p",
                                "# GHz S RI R 50\n"
                                "1 0.5 0 0.1 0 0.1 0 0 0\n"
                                "2 0.25 0 0.2 0 0.2 0 0 0\n"));
  ASSERT_EQ(SeriesTitles(window->GraphChart()),
            (std::vector<std::string>{"DB |S1,1|  amp", "DB |S2,2|  amp", "DB |S2,1|  amp"}));
  ShowTab(*window, "tsStatistic");
  const QString expected = "Statistics of 2 traces; left out, no finite value: DB |S2,2|  amp";

  SelectGraphs(*window, [](TfmSelectGraph& d) {
    Press(d, "bSelectAll");
    Press(d, "bOK");
  });
  EXPECT_EQ(Status(*window), expected);
  EXPECT_EQ(window->StatHelper().GetCount(), 3);
  // The average is over the other two: 20 log 0.5 and 20 log 0.1 at 1 GHz.
  const TChart& stats = window->StatChart();
  ASSERT_EQ(stats.Series(2).Title(), "Average");
  // At 1 GHz: (20 log10 0.5 + 20 log10 0.1) / 2 ≈ (−6.02 − 20) / 2 ≈ −13.01 dB.
  EXPECT_DOUBLE_EQ(stats.Series(2).GetYValue(0), (20 * std::log10(0.5) + 20 * std::log10(0.1)) / 2);

  // Generate and the frequency panel's Apply say the same.
  window->SetStatus("");
  Generate(*window, [](TfmSelectStatistic& d) { Press(d, "bOK"); });
  EXPECT_EQ(Status(*window), expected);
  window->SetStatus("");
  ASSERT_TRUE(ChoosePopupItem(window->StatView(), window->StatsPopup(), "miStatsLimits"));
  Click(*window, "bStatsApplyRange");
  EXPECT_EQ(Status(*window), expected);
}

// Clear All followed by OK empties the helper, leaves only the goal on the chart and sets both
// edits to 0. The instructions stay hidden, because this is not the pop-up's Clear.
TEST_F(StatisticTest, SelectGraphsWithNothingTickedEmptiesTheStatistics) {
  auto window = Start(kMidGoal);
  StatsGoals(*window, Tick({0}));
  SelectGraphs(*window, {0, 1});
  ASSERT_EQ(window->StatHelper().GetCount(), 2);
  SelectGraphs(*window, [](TfmSelectGraph& d) {
    Press(d, "bClearAll");
    Press(d, "bOK");
  });
  EXPECT_EQ(window->StatHelper().GetCount(), 0);
  EXPECT_EQ(SeriesTitles(window->StatChart()), std::vector<std::string>{"Mid"});
  EXPECT_EQ(EditText(*window, "edStatFrom"), "0");
  EXPECT_EQ(EditText(*window, "edStatTo"), "0");
  EXPECT_FALSE(InstructionsShown(*window));
}

// The chart is zoomed first. Cancel after Select All changes no series. Min, Max and Avg start
// ticked and QMean does not. OK after Select All draws seven reports in a fixed order, drops the
// goal and the zoom, and names all seven in the legend.
TEST_F(StatisticTest, GenerateDrawsTheChosenReportsInOrderWithoutTheGoals) {
  auto window = Start(kMidGoal);
  StatsGoals(*window, Tick({0}));
  SelectGraphs(*window, {0, 1, 2});
  ChartView* view = window->StatView();
  Wheel(view, view->rect().center(), 2);
  ASSERT_TRUE(window->StatChart().IsZoomed());

  const std::vector<std::string> before = SeriesTitles(window->StatChart());
  Generate(*window, [](TfmSelectStatistic& d) {
    Press(d, "bSelectAll");
    Press(d, "bCancel");
  });
  EXPECT_EQ(SeriesTitles(window->StatChart()), before);

  Generate(*window, [](TfmSelectStatistic& d) {
    EXPECT_TRUE(d.MinChecked() && d.MaxChecked() && d.AvgChecked());
    EXPECT_FALSE(d.QMeanChecked());
    Press(d, "bSelectAll");
    Press(d, "bOK");
  });
  Settle(*window);
  const TChart& stats = window->StatChart();
  EXPECT_EQ(SeriesTitles(stats), (std::vector<std::string>{"Minimum", "Maximum", "Average", "Standard deviation",
                                                           "Sigma 3 ", "Sigma 2 ", "Sigma 1 "}));
  EXPECT_FALSE(stats.IsZoomed());
  // "Sigma 3 " holds twice the 201 frequencies.
  EXPECT_EQ(stats.Series(4).Count(), 2 * 201u);
  EXPECT_EQ(Status(*window), "Statistics of 3 traces");
  EXPECT_EQ(LegendNames(view).size(), 7);

  // The chart's Goals command brings the goals back.
  StatsGoals(*window, [](TfmSelectGoals& d) { Press(d, "bOK"); });
  EXPECT_EQ(GoalTitles(stats), std::vector<std::string>{"Mid"});

  // The set chosen stays for the next selection.
  SelectGraphs(*window, [](TfmSelectGraph& d) { Press(d, "bOK"); });
  EXPECT_EQ(stats.SeriesCount(), 8u);
}

// On opening, the column widths add up to the viewport width with no horizontal scroll bar. Each
// column lies inside the viewport, and its title, names and descriptions show whole. Widening the
// dialog by 200 pixels widens every column while the widths still fill the grid.
TEST_F(StatisticTest, TheReportDialogOpensWithEveryColumnWholeAndStretchesThem) {
  auto window = Start(kMidGoal);
  Generate(*window, [](TfmSelectStatistic& d) {
    auto* grid = d.findChild<QTableWidget*>("sgStatistic");
    QHeaderView* header = grid->horizontalHeader();
    auto widths = [&] {
      std::vector<int> w;
      for (int c = 0; c < grid->columnCount(); ++c) w.push_back(header->sectionSize(c));
      return w;
    };
    auto fillsTheGrid = [&] {
      const std::vector<int> w = widths();
      EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0), grid->viewport()->width());
      EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    };
    fillsTheGrid();
    for (int c = 0; c < grid->columnCount(); ++c) {
      EXPECT_GE(header->sectionViewportPosition(c), 0) << c;
      EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), grid->viewport()->width()) << c;
      EXPECT_TRUE(ShowsWholeTitle(header, c)) << c;
    }
    for (int r = 0; r < grid->rowCount(); ++r)
      for (int c : {TfmSelectStatistic::NameColumn, TfmSelectStatistic::DescriptionColumn})
        EXPECT_TRUE(ShowsWholeText(grid, r, c)) << r << ", " << c;

    // A wider window widens every column.
    const std::vector<int> before = widths();
    d.resize(d.width() + 200, d.height());
    // Lets the resize and the header's relayout happen before the widths are measured.
    QCoreApplication::processEvents();
    fillsTheGrid();
    for (int c = 0; c < grid->columnCount(); ++c) EXPECT_GT(widths()[c], before[c]) << c;
    Press(d, "bCancel");
  });
}

// The pop-up's Clear empties both the chart and the helper and shows the instructions again.
// Generate with OK hides them even though no traces are selected and nothing is drawn.
TEST_F(StatisticTest, ClearBringsTheInstructionsBackUntilTheNextReports) {
  auto window = Start(kMidGoal);
  StatsGoals(*window, Tick({0}));
  SelectGraphs(*window, {1});
  ASSERT_FALSE(InstructionsShown(*window));
  ASSERT_TRUE(ChoosePopupItem(window->StatView(), window->StatsPopup(), "miStatsClear"));
  Settle(*window);
  EXPECT_EQ(window->StatChart().SeriesCount(), 0u);
  EXPECT_EQ(window->StatHelper().GetCount(), 0);
  EXPECT_TRUE(InstructionsShown(*window));
  // Generate hides them again, even with nothing to draw.
  Generate(*window, [](TfmSelectStatistic& d) { Press(d, "bOK"); });
  EXPECT_FALSE(InstructionsShown(*window));
  EXPECT_EQ(window->StatChart().SeriesCount(), 0u);
}

// Two ways to fit the chart: the sbStatsFetchAll button and View All in the pop-up. Each round
// zooms with two wheel steps, fits, then expects the x axis back at the copies' 1 to 3 GHz.
TEST_F(StatisticTest, ViewAllShowsTheWholeStatisticsChartAgain) {
  auto window = Start(kMidGoal);
  SelectGraphs(*window, {0, 2});
  ChartView* view = window->StatView();
  const TChart& stats = window->StatChart();
  const std::function<void()> fits[] = {
      [&] { Click(*window, "sbStatsFetchAll"); },
      [&] { EXPECT_TRUE(ChoosePopupItem(view, window->StatsPopup(), "miStatsViewAll")); },
  };
  for (std::size_t i = 0; i < std::size(fits); ++i) {
    SCOPED_TRACE(i);
    Wheel(view, view->rect().center(), 2);
    ASSERT_TRUE(stats.IsZoomed());
    fits[i]();
    Settle(*window);
    EXPECT_FALSE(stats.IsZoomed());
    EXPECT_DOUBLE_EQ(view->xAxis->range().lower, 1.0);
    EXPECT_DOUBLE_EQ(view->xAxis->range().upper, 3.0);
  }
}

// The goal's side marks start about 10 pixels long. After zooming in 3 steps at (2, −10) and then
// out 1 step, there are exactly two marks, each still about 10 pixels. The 0.51 tolerance allows
// for rounding to whole pixels.
TEST_F(StatisticTest, WheelZoomReplacesTheGoalSideMarks) {
  auto window = Start(kMidGoal);
  StatsGoals(*window, Tick({0}));
  SelectGraphs(*window, {0, 1, 2});
  Settle(*window);
  ChartView* view = window->StatView();
  ASSERT_EQ(GoalTitles(window->StatChart()).size(), 1u);
  for (double length : GoalSideMarkPixels(view, window->StatChart())) ASSERT_NEAR(length, 10.0, 0.51);
  for (int steps : {3, -1}) {
    SCOPED_TRACE(steps);
    Wheel(view, PixelOf(view, 2, -10), steps);
    const std::vector<double> lengths = GoalSideMarkPixels(view, window->StatChart());
    ASSERT_EQ(lengths.size(), 2u);
    for (double length : lengths) EXPECT_NEAR(length, 10.0, 0.51);
  }
}

// The frequency panel is hidden until the pop-up's Limits item is chosen. The item then shows as
// checked and focus lands in From.
TEST_F(StatisticTest, FrequencyPanelAppliesTheTypedWindow) {
  auto window = Start(kMidGoal);
  StatsGoals(*window, Tick({0}));
  SelectGraphs(*window, {0, 2});
  QAction* item = window->StatsPopup()->findChild<QAction*>("miStatsLimits");
  auto* panel = Child<QWidget>(*window, "pStatLimits");
  ASSERT_FALSE(panel->isVisible());
  ASSERT_TRUE(ChoosePopupItem(window->StatView(), window->StatsPopup(), "miStatsLimits"));
  Settle(*window);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_TRUE(item->isChecked());
  QLineEdit* from = Edit(*window, "edStatFrom");
  QLineEdit* to = Edit(*window, "edStatTo");
  EXPECT_EQ(window->focusWidget(), from);

  const TChart& stats = window->StatChart();
  struct Case {
    QString from, to;
    std::size_t points;
    QString shownFrom, shownTo;
  };
  // "1,5" is accepted as 1.5 and shown with a point: 1.5 to 2 GHz in 0.01 steps gives 51 points.
  // Equal ends give one point. Empty ends read as 0 and give none.
  const Case cases[] = {
      {"1,5", "2", 51, "1.5", "2"},  // 1.5 to 2 GHz in 10 MHz steps, ends included
      {"2.5", "2.5", 1, "2.5", "2.5"},
      {"", "", 0, "0", "0"},
      {"abc", "3", 201, "abc", "3"},  // reads as 0, no change: the text stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.toStdString() + " " + c.to.toStdString());
    Type(from, c.from, false);
    Type(to, c.to);  // Return applies
    Settle(*window);
    // Reports only: every Apply drops the goal series.
    ASSERT_EQ(SeriesTitles(stats), (std::vector<std::string>{"Minimum", "Maximum", "Average"}));
    EXPECT_EQ(stats.Series(0).Count(), c.points);
    EXPECT_EQ(Status(*window), "Statistics of 2 traces");
    EXPECT_EQ(from->text(), c.shownFrom);
    EXPECT_EQ(to->text(), c.shownTo);
  }
  // From 2 with To still 3, applied by the button, gives 2 to 3 GHz, or 101 points.
  Type(from, "2", false);
  Click(*window, "bStatsApplyRange");
  EXPECT_EQ(stats.Series(0).Count(), 101u);

  // Choosing Limits a second time hides the panel and clears the item's check.
  ASSERT_TRUE(ChoosePopupItem(window->StatView(), window->StatsPopup(), "miStatsLimits"));
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(item->isChecked());
}

// Clicking To opens the tracker with its slider at 100, meaning 3 on the 1 to 3 GHz span.
TEST_F(StatisticTest, FrequencyPanelSliderMovesTheWindow) {
  auto window = Start(kMidGoal);
  SelectGraphs(*window, {0, 2});
  ASSERT_TRUE(ChoosePopupItem(window->StatView(), window->StatsPopup(), "miStatsLimits"));
  Settle(*window);
  QLineEdit* to = Edit(*window, "edStatTo");
  ClickOn(to);
  TfmTracker* tracker = window->Tracker();
  ASSERT_NE(tracker, nullptr);
  EXPECT_TRUE(tracker->isVisible());
  EXPECT_EQ(tracker->CurrentPosition(), 100);  // 3 of 1..3
  // 25 Down steps take the slider to 75, which is 1 + 0.75 × 2 = 2.5 GHz. That value reaches the
  // edit and the helper's limits. Points from 1 to 2.5 GHz number 151.
  for (int i = 0; i < 25; ++i) QTest::keyClick(tracker->Slider(), Qt::Key_Down);
  EXPECT_EQ(tracker->CurrentPosition(), 75);
  EXPECT_EQ(to->text(), "2.5");
  EXPECT_EQ(window->StatHelper().Limits().toFrequency(), 2.5);
  EXPECT_EQ(window->StatChart().Series(0).Count(), 151u);
}

// Yield with no goal series on the graph reports "No goals found !". Ticking goal row 1 puts S11
// match on the graph. The report then passes two of the three traces: 2/3 gives 66.67 %.
TEST_F(StatisticTest, YieldReportsEachActiveGoalInOneMessage) {
  auto window = Start(
      "S21 pass;1.9GHz;2.1GHz;-3;FALSE\n"
      "S11 match;1.9 GHz;2.1 GHz;-15;TRUE\n");
  Click(*window, "bYield");
  ASSERT_EQ(dialogs_->messages.size(), 1);
  EXPECT_EQ(dialogs_->messages[0].text, "No goals found !");

  GraphGoals(*window, Tick({1}));
  Click(*window, "bYield");
  ASSERT_EQ(dialogs_->messages.size(), 2);
  const QString match =
      "Goal: S11 match \n\r"
      "Total: 3\n\r"
      "Passed: 2\n\r"
      "   DB |S1,1|  bandpass\n\r"
      "   DB |S2,2|  bandpass\n\r"
      "\n\r"
      "Failed: 1\n\r"
      "   DB |S2,1|  bandpass\n\r"
      "\n\r"
      "Yield: 66.67 %\n\r"
      "\n\r";
  EXPECT_EQ(dialogs_->messages[1].text, match);
  // The message offers a single OK button.
  EXPECT_EQ(dialogs_->messages[1].buttons, QList<Dialogs::Answer>{Dialogs::Answer::Ok});

  // Two active goals: two blocks in list order; goal series are not counted.
  GraphGoals(*window, Tick({0}));
  // Two goal series are now on the graph, yet each block still reports a total of 3, so goal
  // series are not counted. The blocks appear in the goal list's order, S21 pass first.
  ASSERT_EQ(GoalTitles(window->GraphChart()).size(), 2u);
  Click(*window, "bYield");
  ASSERT_EQ(dialogs_->messages.size(), 3);
  EXPECT_EQ(dialogs_->messages[2].text,
            "Goal: S21 pass \n\r"
            "Total: 3\n\r"
            "Passed: 1\n\r"
            "   DB |S2,1|  bandpass\n\r"
            "\n\r"
            "Failed: 2\n\r"
            "   DB |S1,1|  bandpass\n\r"
            "   DB |S2,2|  bandpass\n\r"
            "\n\r"
            "Yield: 33.33 %\n\r"
            "\n\r" +
                match);
}

// Formats a rectangle as "WxH at X,Y" for the failure messages below.
std::string Text(const QRect& r) {
  return QString("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

// The yield report written out from the verdicts of each active goal, block
// by block in the program's format: every line ends with LF, then CR.
QString ComposedYieldReport(const TfmMain& window) {
  // Puts each trace title on its own line, indented three spaces and ending in LF then CR.
  auto titles = [](const std::vector<std::string>& list) {
    QString lines;
    for (const std::string& title : list) lines += "   " + QString::fromStdString(title) + "\n\r";
    return lines;
  };
  // Recomputes every goal's verdict with TYieldAnalisys over the graph chart and its units,
  // walking the goal list from GetFirst with GetNext. The result can then be compared with the
  // program's report.
  TYieldAnalisys yield(window.GraphChart(), window.ChartHelper().Units());
  QString report;
  for (TGoalPtr goal = window.Goals().GetFirst(); goal; goal = window.Goals().GetNext(goal.get())) {
    yield.CountAll(*goal);
    // Two decimals, then the point is replaced by the locale's decimal separator; for 2 of 3 this
    // gives "66.67" or "66,67". The "\n\r" after each title list adds the blank line seen in the
    // expected text.
    QString percent =
        QString::asprintf("%.2f", double(yield.GetPassedCount() * 100) / double(yield.GetTotalCount()));
    percent.replace('.', QLocale().decimalPoint());
    report += QString::asprintf(
        "Goal: %s \n\rTotal: %d\n\rPassed: %d\n\r%s\n\rFailed: %d\n\r%s\n\rYield: %s %%\n\r\n\r", goal->Title.c_str(),
        yield.GetTotalCount(), yield.GetPassedCount(), titles(yield.Passed()).toUtf8().constData(),
        yield.GetFailedCount(), titles(yield.Failed()).toUtf8().constData(), percent.toUtf8().constData());
  }
  return report;
}

// Twenty traces and ten goals make a report many screens long: its window
// keeps within the screen with OK in sight, scrolls the text, lets it be
// copied with single line breaks, and closes by OK, Return or Escape.
TEST_F(StatisticTest, LongYieldReportFitsTheScreenAndScrolls) {
  // Ten goals named Goal 1 to Goal 10. Goal i + 1 runs from 1.0 + 0.1i to 2.0 + 0.1i GHz, its
  // number is −5i, and it is TRUE for odd i. std::to_string prints six decimals, as in
  // "1.000000GHz".
  std::string goals;
  for (int i = 0; i < 10; ++i)
    goals += "Goal " + std::to_string(i + 1) + ";" + std::to_string(1.0 + 0.1 * i) + "GHz;" +
             std::to_string(2.0 + 0.1 * i) + "GHz;" + std::to_string(-5 * i) + (i % 2 ? ";TRUE\n" : ";FALSE\n");
  WriteFile("Documents/Corvina/goals/default.gls", goals);
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  OpenByMenu(*window, Example("bandpass.s2p"));
  // 5 formats × 2 sources × 2 receivers make 20 traces. With the ten goals that is 30 series.
  for (int format = 0; format < 5; ++format)
    for (int source = 0; source < 2; ++source)
      for (int receive = 0; receive < 2; ++receive) {
        Choose(*window, "cbSY", source);
        Choose(*window, "cbSX", receive);
        Choose(*window, "cbGraphFormat", format);
        Click(*window, "bbAddGraph");
      }
  GraphGoals(*window, Tick({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_EQ(GoalTitles(window->GraphChart()).size(), 10u);
  ASSERT_EQ(window->GraphChart().SeriesCount(), 30u);
  ShowTab(*window, "tsStatistic");

  // `report` is what the message must carry. `shown` has each LF CR pair replaced by one LF; this
  // is what the text box must show and the clipboard must receive.
  const QString report = ComposedYieldReport(*window);
  QString shown = report;
  shown.replace("\n\r", "\n");
  // More than 250 lines ensure the text cannot fit on screen and must scroll.
  ASSERT_GT(shown.count('\n'), 250);
  // Messages are also shown through desktop dialogs, so the handler below receives a real dialog
  // to work with.
  dialogs_->showThrough = MakeDesktopDialogs();

  enum class Close { Click, Return, Escape };
  for (Close close : {Close::Click, Close::Return, Close::Escape}) {
    SCOPED_TRACE(int(close));
    const qsizetype before = dialogs_->messages.size();
    // Runs once per closing way. The window must lie inside the screen's available area, with OK
    // visible within the part of the window on screen. Then the text, scrolling and copying are
    // checked before the dialog is closed that way.
    ModalHandler modal([&](QDialog* dialog) {
      const QRect available = dialog->screen()->availableGeometry();
      EXPECT_TRUE(available.contains(dialog->frameGeometry()))
          << "window " << Text(dialog->frameGeometry()) << " on " << Text(available);
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok);
      ASSERT_NE(ok, nullptr);
      const QRect okOnScreen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
      EXPECT_TRUE(ok->isVisible());
      EXPECT_TRUE(dialog->geometry().intersected(available).contains(okOnScreen))
          << "OK at " << Text(okOnScreen) << ", window " << Text(dialog->geometry());

      auto* text = dialog->findChild<QPlainTextEdit*>();
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->toPlainText(), shown);
      // The last verdict is out of sight until the text is scrolled to its end.
      const QTextCursor lastVerdict =
          text->document()->find("Yield:", text->document()->characterCount(), QTextDocument::FindBackward);
      ASSERT_FALSE(lastVerdict.isNull());
      auto inSight = [&] { return text->viewport()->rect().contains(text->cursorRect(lastVerdict)); };
      EXPECT_TRUE(text->verticalScrollBar()->isVisible());
      EXPECT_FALSE(inSight());
      QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
      EXPECT_TRUE(inSight());
      // The clipboard is cleared first, so the final equality proves that Ctrl+A and Ctrl+C put
      // the text there.
      QGuiApplication::clipboard()->clear();
      QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
      EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);

      switch (close) {
        case Close::Click: ClickOn(ok); break;
        case Close::Return: QTest::keyClick(text, Qt::Key_Return); break;
        case Close::Escape: QTest::keyClick(text, Qt::Key_Escape); break;
      }
      EXPECT_FALSE(dialog->isVisible());
    });
    Click(*window, "bYield");
    EXPECT_TRUE(modal.Done());
    // Each press records exactly one message, titled Corvina, whose text keeps the LF CR pairs of
    // `report`.
    ASSERT_EQ(dialogs_->messages.size(), before + 1);
    EXPECT_EQ(dialogs_->messages.back().title, "Corvina");
    EXPECT_EQ(dialogs_->messages.back().text, report);
  }
}

}  // namespace
}  // namespace crvtest
