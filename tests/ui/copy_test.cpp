// Copy, chart by chart: the "Copy" of each chart's pop-up, and its copy in
// the View menu, puts that chart on the clipboard and no other.
#include <QClipboard>
#include <QGuiApplication>

#include "charts/usmithgrid.h"
#include "ui/image_probe.h"
#include "ui/statistic_fixture.h"

namespace crvtest {
namespace {

using CopyTest = StatisticWindowTest;

TEST_F(CopyTest, EachCopyPutsItsOwnChartOnTheClipboard) {
  auto window = Start("");
  SelectGraphs(*window, {0, 2});
  const std::vector<ChartOnTab> charts = {{"tsGraph", window->GraphView()},
                                          {"tsSmith", window->SmithView(), std::size_t(SmithGridSeriesCount)},
                                          {"tsStatistic", window->StatView()}};
  QMenu* const popups[] = {window->GraphPopup(), window->SmithPopup(), window->StatsPopup()};
  // The clipboard holds an exact picture: no colour needs a tolerance.
  const std::vector<QColor> own = OwnColours(*window, charts, 0);
  ASSERT_FALSE(HasFailure());

  enum Route { Popup, ViewMenu };
  const struct {
    std::size_t chart;  // in `charts`
    Route route;
    const char* item;
  } cases[] = {
      {0, Popup, "miCopyToClipboard"},     {1, Popup, "miSmithToClipboard"},    {2, Popup, "miStatsToClipboard"},
      {1, ViewMenu, "miSmithToClipboard"}, {2, ViewMenu, "miStatsToClipboard"},
  };
  for (const auto& c : cases) {
    const ChartOnTab& chart = charts[c.chart];
    SCOPED_TRACE(std::string(chart.tab) + (c.route == Popup ? " pop-up > " : " View > ") + c.item);
    ShowTab(*window, chart.tab);
    QGuiApplication::clipboard()->clear();
    if (c.route == Popup)
      ASSERT_TRUE(RightClickPath(chart.view, popups[c.chart], {c.item}));
    else
      ChooseMenuPath(*window, "miView", {c.item});
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), chart.view->size());
    for (std::size_t k = 0; k < charts.size(); ++k)
      EXPECT_EQ(HasColour(copied, own[k], 0), k == c.chart) << "the colour of " << charts[k].tab;
  }
}

}  // namespace
}  // namespace crvtest
