// The trace and report selection dialogs of the Statistic tab, driven
// through their own widgets while they are modal: ticks by mouse, Select
// all and Clear all by button and pop-up, the warning on few traces, and
// the result of OK and Cancel.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "charts/goalseries.h"
#include "plot/tchart.h"
#include "plot/tlineseries.h"
#include "ui/dialogs/uselectgraph.h"
#include "ui/dialogs/uselectstatistic.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using SelectDialogsTest = WindowTest;

// A chart of `count` data traces "T0", "T1", ... and, after the first, the
// goal series of one active goal.
struct Traces {
  // The goal is added and made active first. Its series is added right after T0, so three traces
  // give T0, the goal series, T1, T2.
  explicit Traces(int count) {
    goals.Add("Mask", 1e9, 2e9, -10, -10, true)->Active = true;
    for (int i = 0; i < count; ++i) {
      auto s = std::make_unique<TLineSeries>();
      s->SetTitle("T" + std::to_string(i));
      s->AddXY(1, i);
      s->AddXY(2, i);
      chart.AddSeries(std::move(s));
      if (i == 0) AddGoalSeries(chart, goals, fuGHz);
    }
  }
  // goals is declared before chart, so it is built before the chart and destroyed after it.
  TGoals goals;
  TChart chart;
};

// Each helper finds its widget by object name within the dialog.
QListWidget* List(TfmSelectGraph& dialog) { return dialog.findChild<QListWidget*>("clbGraphs"); }
bool WarningShown(TfmSelectGraph& dialog) { return dialog.findChild<QLabel*>("pTracesWarning")->isVisible(); }
void Press(QDialog& dialog, const char* button) { WindowTest::ClickOn(dialog.findChild<QPushButton*>(button)); }

// Titles come in the order TickedSeries returns them.
std::vector<std::string> TickedTitles(const TfmSelectGraph& dialog) {
  std::vector<std::string> titles;
  for (const TChartSeries* s : dialog.TickedSeries()) titles.push_back(s->Title());
  return titles;
}

// Four series in the chart but three list rows: the goal series is left out.
TEST_F(SelectDialogsTest, TraceListHoldsTheDataTracesInChartOrderUnticked) {
  Traces traces(3);
  ASSERT_EQ(traces.chart.SeriesCount(), 4u);
  TfmSelectGraph dialog;
  dialog.Setup(traces.chart);
  EXPECT_EQ(dialog.windowTitle(), "Select graphs");
  ASSERT_EQ(dialog.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dialog.ItemText(i), QString("T%1").arg(i));
    EXPECT_FALSE(dialog.Checked(i));
    EXPECT_EQ(dialog.Series(i)->Title(), "T" + std::to_string(i));
  }
  EXPECT_EQ(dialog.findChild<QLabel*>("pTracesWarning")->text(),
            "You have less than 50 traces\nThe statistic values can be not precise enough");
}

// Sixty traces, so that ticking all of them passes the fifty at which the warning goes away.
TEST_F(SelectDialogsTest, WarningShowsWhileFewerThanFiftyAreTickedByTheUser) {
  Traces traces(60);
  TfmSelectGraph dialog;
  dialog.Setup(traces.chart);
  for (int i = 0; i < 10; ++i) dialog.SetChecked(i, true);
  // The lambda runs while exec shows the dialog modally. exec returns only after it presses OK,
  // and Done afterwards confirms it ran.
  auto act = WhenModal<TfmSelectGraph>([&](TfmSelectGraph& d) {
    QListWidget* list = List(d);
    // Ten ticked by the caller: no warning until the user changes a tick.
    EXPECT_FALSE(WarningShown(d));
    ClickItemBox(list, 10);
    EXPECT_TRUE(d.Checked(10));
    EXPECT_TRUE(WarningShown(d));

    Press(d, "bSelectAll");
    EXPECT_FALSE(WarningShown(d));
    Press(d, "bClearAll");
    EXPECT_TRUE(WarningShown(d));
    EXPECT_EQ(d.TickedSeries().size(), 0u);
    // Forty-nine ticks still warn. A fiftieth tick, on row 55, hides the warning. Unticking row 0
    // brings the count back to 49.
    for (int i = 0; i < 49; ++i) ClickItemBox(list, i);
    EXPECT_EQ(d.TickedSeries().size(), 49u);
    EXPECT_TRUE(WarningShown(d));
    ClickItemBox(list, 55);
    EXPECT_FALSE(WarningShown(d));
    ClickItemBox(list, 0);  // unticks
    EXPECT_TRUE(WarningShown(d));

    EXPECT_TRUE(ChoosePopupItem(list->viewport(), d.Popup(), "miSelectAll"));
    EXPECT_FALSE(WarningShown(d));
    EXPECT_TRUE(ChoosePopupItem(list->viewport(), d.Popup(), "miClearAll"));
    EXPECT_TRUE(WarningShown(d));
    // Ticked in the order 3, 1, 7, yet the result comes back in chart order.
    for (int i : {3, 1, 7}) ClickItemBox(list, i);
    Press(d, "bOK");
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(act->Done());
  EXPECT_EQ(TickedTitles(dialog), (std::vector<std::string>{"T1", "T3", "T7"}));
}

TEST_F(SelectDialogsTest, TraceDialogCancelReturnsRejected) {
  Traces traces(2);
  TfmSelectGraph dialog;
  dialog.Setup(traces.chart);
  auto act = WhenModal<TfmSelectGraph>([&](TfmSelectGraph& d) {
    ClickItemBox(List(d), 1);
    Press(d, "bCancel");
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(act->Done());
}

// A chart that holds only the goal series yields no rows. Select all and OK still work and tick
// nothing.
TEST_F(SelectDialogsTest, ATraceDialogOverNoDataTracesIsEmpty) {
  Traces traces(0);
  TfmSelectGraph dialog;
  dialog.Setup(traces.chart);
  auto act = WhenModal<TfmSelectGraph>([&](TfmSelectGraph& d) {
    Press(d, "bSelectAll");
    Press(d, "bOK");
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(act->Done());
  EXPECT_EQ(dialog.Count(), 0);
  EXPECT_TRUE(dialog.TickedSeries().empty());
}

QTableWidget* Grid(TfmSelectStatistic& dialog) { return dialog.findChild<QTableWidget*>("sgStatistic"); }

TEST_F(SelectDialogsTest, ReportGridListsTheSevenReportsTickedFromTheSet) {
  TfmSelectStatistic dialog;
  dialog.Setup(DefaultStatisticReports);
  EXPECT_EQ(dialog.windowTitle(), "Select statistic");
  QTableWidget* grid = Grid(dialog);
  ASSERT_EQ(grid->rowCount(), 7);
  const QStringList titles = {"", "Select", "Name", "Description"};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), titles[c]);
  const std::pair<QString, QString> rows[] = {
      {"Minimum", "Minimal value"},
      {"Maximum", "Maximal value"},
      {"Average", "Expected value (Arithmetic mean) "},
      {"Standard deviation", "Root mean square (RMS) "},
      {"Sigma (Standard deviation) ", "Uncorrected sample standard deviation "},
      {"Sigma x2", "2 standard deviations"},
      {"Sigma x3", "3 standard deviations"},
  };
  for (int r = 0; r < 7; ++r) {
    SCOPED_TRACE(r);
    // The default set ticks only the first three rows: minimum, maximum and average.
    EXPECT_EQ(grid->item(r, 1)->text(), r < 3 ? "1" : "0");
    EXPECT_EQ(grid->item(r, 2)->text(), rows[r].first);
    EXPECT_EQ(grid->item(r, 3)->text(), rows[r].second);
  }
  EXPECT_TRUE(dialog.MinChecked() && dialog.MaxChecked() && dialog.AvgChecked());
  EXPECT_FALSE(dialog.QMeanChecked() || dialog.SigmaOneChecked() || dialog.SigmaTwoChecked() ||
               dialog.SigmaThreeChecked());
}

TEST_F(SelectDialogsTest, ReportDialogReturnsTheTickedRowsOnOk) {
  struct Case {
    const char* what;
    TStatisticReports start;
    std::function<void(TfmSelectStatistic&)> act;
    TStatisticReports expected;
  };
  // Each case starts the dialog from a set, acts inside it, presses OK and compares the resulting
  // bits.
  const Case cases[] = {
      {"unchanged", DefaultStatisticReports, [](TfmSelectStatistic&) {}, DefaultStatisticReports},
      {"Clear all", DefaultStatisticReports, [](TfmSelectStatistic& d) { Press(d, "bClearAll"); }, {}},
      {"Select all", {srMax}, [](TfmSelectStatistic& d) { Press(d, "bSelectAll"); }, AllStatisticReports},
      {"pop-up Clear all", AllStatisticReports,
       [](TfmSelectStatistic& d) { EXPECT_TRUE(ChoosePopupItem(Grid(d)->viewport(), d.Popup(), "miClearAll")); }, {}},
      {"pop-up Select all", {},
       [](TfmSelectStatistic& d) { EXPECT_TRUE(ChoosePopupItem(Grid(d)->viewport(), d.Popup(), "miSelectAll")); },
       AllStatisticReports},
      {"clicks on Select cells", DefaultStatisticReports,
       [](TfmSelectStatistic& d) {
         // Row 3 maps to QMeanChecked. Ticking and unticking row 6 cancels out, and a click in the
         // name column ticks nothing. The result is maximum, average and QMean.
         ClickCell(Grid(d), 0, 1);  // minimum off
         ClickCell(Grid(d), 3, 1);  // standard deviation on
         ClickCell(Grid(d), 6, 1);  // sigma 3 on
         ClickCell(Grid(d), 6, 1);  // and off again
         ClickCell(Grid(d), 4, 2);  // a name cell ticks nothing
         EXPECT_TRUE(d.QMeanChecked());
         EXPECT_FALSE(d.MinChecked());
       },
       {srMax, srAverage, srQMean}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TfmSelectStatistic dialog;
    dialog.Setup(c.start);
    auto act = WhenModal<TfmSelectStatistic>([&](TfmSelectStatistic& d) {
      c.act(d);
      Press(d, "bOK");
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(act->Done());
    EXPECT_EQ(dialog.SelectedReports().Bits(), c.expected.Bits());
  }
}

// Select all is pressed, then Cancel, so exec must return Rejected.
TEST_F(SelectDialogsTest, ReportDialogCancelReturnsRejected) {
  TfmSelectStatistic dialog;
  dialog.Setup(DefaultStatisticReports);
  auto act = WhenModal<TfmSelectStatistic>([&](TfmSelectStatistic& d) {
    Press(d, "bSelectAll");
    Press(d, "bCancel");
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(act->Done());
}

}  // namespace
}  // namespace crvtest
