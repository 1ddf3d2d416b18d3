// A long line on the chart view: its graph holds the reduced drawing while
// many points share a pixel column, and the exact points around the shown
// range once the view is zoomed in far enough.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "plot/linereduction.h"
#include "plot/tchart.h"
#include "plot/tlineseries.h"
#include "ui/chartview/chartview.h"

namespace {

class LongLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(640, 420);
    view.show();
    QCoreApplication::processEvents();
    auto line = std::make_unique<TLineSeries>();
    for (int i = 0; i < 200000; ++i) line->AddXY(i, std::sin(i * 1e-3) + 0.1 * std::sin(i * 0.7));
    line->SetYValue(1000, std::numeric_limits<double>::quiet_NaN());
    trace = &chart.AddSeries(std::move(line));
    view.replot();
  }
  QCPGraph* Graph() const { return qobject_cast<QCPGraph*>(view.plottableFor(trace->Id())); }
  void Show(double from, double to) {
    chart.SetLogicalExtent({from, to, -2, 2});
    view.replot();
  }
  std::vector<double> Keys() const {
    std::vector<double> keys;
    for (auto it = Graph()->data()->constBegin(); it != Graph()->data()->constEnd(); ++it) keys.push_back(it->key);
    return keys;
  }

  TChart chart;
  ChartView view{chart};
  TLineSeries* trace = nullptr;
};

TEST_F(LongLineTest, WholeLineShowsTheReducedDrawing) {
  ASSERT_NE(Graph(), nullptr);
  const std::vector<std::size_t> kept = ReduceLine(trace->YValues());
  ASSERT_EQ(std::size_t(Graph()->data()->size()), kept.size());
  ASSERT_LT(kept.size(), 200000u / 4);
  for (std::size_t k = 0; k < kept.size(); k += 97) {
    EXPECT_EQ(Graph()->data()->at(int(k))->key, double(kept[k]));
    EXPECT_EQ(Graph()->data()->at(int(k))->value, trace->GetYValue(kept[k])) << kept[k];
  }
  // The block with the gap is kept whole, the gap drawn as one.
  auto gap = Graph()->data()->findBegin(1000, false);
  EXPECT_EQ(gap->key, 1000.0);
  EXPECT_TRUE(std::isnan(gap->value));
  EXPECT_FALSE(Graph()->antialiased());
}

TEST_F(LongLineTest, ZoomedInTheGraphHoldsEveryPointAroundTheShownRange) {
  Show(5000, 5100);
  std::vector<double> keys = Keys();
  ASSERT_FALSE(keys.empty());
  EXPECT_LT(keys.front(), 5000);
  EXPECT_GT(keys.back(), 5100);
  EXPECT_LT(keys.size(), 1000u);
  for (std::size_t k = 1; k < keys.size(); ++k) ASSERT_EQ(keys[k], keys[k - 1] + 1);
  EXPECT_EQ(Graph()->data()->findBegin(5050, false)->value, trace->GetYValue(5050));

  // A small pan keeps those points; a long one brings others.
  Show(5040, 5140);
  EXPECT_EQ(Keys(), keys);
  Show(150000, 150100);
  keys = Keys();
  EXPECT_LT(keys.front(), 150000);
  EXPECT_GT(keys.back(), 150100);

  // Zoomed out again: the reduced drawing.
  Show(0, 199999);
  EXPECT_EQ(std::size_t(Graph()->data()->size()), ReduceLine(trace->YValues()).size());
}

TEST_F(LongLineTest, ALineReducedInPiecesEqualsItReducedWhole) {
  // Over a million points: reduced in several pieces on several threads.
  auto line = std::make_unique<TLineSeries>();
  for (int i = 0; i < 1500007; ++i) line->AddXY(i, std::sin(i * 1e-4) + 0.2 * std::sin(i * 1.3));
  const TLineSeries& longer = chart.AddSeries(std::move(line));
  view.replot();
  auto* graph = qobject_cast<QCPGraph*>(view.plottableFor(longer.Id()));
  ASSERT_NE(graph, nullptr);
  const std::vector<std::size_t> kept = ReduceLine(longer.YValues());
  ASSERT_EQ(std::size_t(graph->data()->size()), kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    ASSERT_EQ(graph->data()->at(int(k))->key, double(kept[k])) << k;
    ASSERT_EQ(graph->data()->at(int(k))->value, longer.GetYValue(kept[k])) << k;
  }
}

TEST_F(LongLineTest, NewPointsAreTakenOverAtTheNextReplot) {
  trace->SetYValue(7, 5.0);
  view.replot();
  EXPECT_EQ(Graph()->data()->findBegin(7, false)->value, 5.0);
  Show(0, 100);
  EXPECT_EQ(Graph()->data()->findBegin(7, false)->value, 5.0);
  EXPECT_EQ(Graph()->data()->findBegin(8, false)->value, trace->GetYValue(8));
}

}  // namespace
