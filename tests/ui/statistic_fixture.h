#pragma once

// What the Statistic tab's and the goals dialog's window tests share: the
// window on a known file, and the modal dialogs of the tab worked through
// their own widgets.
#include <QPushButton>

#include "charts/goalseries.h"
#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/dialogs/uselectgoals.h"
#include "ui/dialogs/uselectgraph.h"
#include "ui/dialogs/uselectstatistic.h"
#include "ui/window_fixture.h"

namespace crvtest {

class StatisticWindowTest : public WindowTest {
 protected:
  // The window with bandpass.s2p open (S1,1, S2,2 and S2,1 on the graph, in
  // GHz), the default goals `goals` loaded at start, on the Statistic tab.
  std::unique_ptr<TfmMain> Start(const std::string& goals) {
    WriteFile("Documents/Corvina/goals/default.gls", goals);
    auto window = MakeWindow();
    OpenByMenu(*window, Example("bandpass.s2p"));
    EXPECT_EQ(SeriesTitles(window->GraphChart()),
              (std::vector<std::string>{"DB |S1,1|  bandpass", "DB |S2,2|  bandpass", "DB |S2,1|  bandpass"}));
    ShowTab(*window, "tsStatistic");
    return window;
  }

  // "Select graphs", with `act` working the dialog.
  static void SelectGraphs(const TfmMain& window, std::function<void(TfmSelectGraph&)> act) {
    auto modal = WhenModal<TfmSelectGraph>(std::move(act));
    Click(window, "bSelectGraph");
    EXPECT_TRUE(modal->Done());
  }
  // Ticks the listed items and presses OK.
  static void SelectGraphs(const TfmMain& window, std::vector<int> items) {
    SelectGraphs(window, [items](TfmSelectGraph& d) {
      for (int i : items) ClickItemBox(d.findChild<QListWidget*>("clbGraphs"), i);
      Press(d, "bOK");
    });
  }
  static void Generate(const TfmMain& window, std::function<void(TfmSelectStatistic&)> act) {
    auto modal = WhenModal<TfmSelectStatistic>(std::move(act));
    Click(window, "bStatsFunctions");
    EXPECT_TRUE(modal->Done());
  }
  // The goals dialog from the pop-up of `view`.
  static void Goals(ChartView* view, QMenu* popup, const char* item, std::function<void(TfmSelectGoals&)> act) {
    auto modal = WhenModal<TfmSelectGoals>(std::move(act));
    EXPECT_TRUE(ChoosePopupItem(view, popup, item));
    EXPECT_TRUE(modal->Done());
  }
  static void StatsGoals(const TfmMain& window, std::function<void(TfmSelectGoals&)> act) {
    Goals(window.StatView(), window.StatsPopup(), "miStatsGoals", std::move(act));
    Settle(window);
  }
  static void GraphGoals(const TfmMain& window, std::function<void(TfmSelectGoals&)> act) {
    Goals(window.GraphView(), window.GraphPopup(), "miGoals", std::move(act));
    Settle(window);
  }
  // Ticks goal rows in the goals dialog and presses OK.
  static std::function<void(TfmSelectGoals&)> Tick(std::vector<int> rows) {
    return [rows](TfmSelectGoals& d) {
      for (int r : rows) ClickCell(d.findChild<QTableView*>("sgGoals"), r, TfmSelectGoals::SelectColumn);
      Press(d, "bOK");
    };
  }
  static void Press(QDialog& dialog, const char* button) { ClickOn(dialog.findChild<QPushButton*>(button)); }

  static std::vector<std::string> GoalTitles(const TChart& chart) {
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < chart.SeriesCount(); ++i)
      if (IsGoalSeries(chart.Series(i))) titles.push_back(chart.Series(i).Title());
    return titles;
  }
  static QStringList LegendNames(const ChartView* view) {
    QStringList names;
    for (int i = 0; i < view->legend->itemCount(); ++i)
      if (auto* item = qobject_cast<QCPPlottableLegendItem*>(view->legend->item(i)))
        names << item->plottable()->name();
    return names;
  }
  static bool InstructionsShown(const TfmMain& window) { return Child<QWidget>(window, "pInstructions")->isVisible(); }
};

}  // namespace crvtest
