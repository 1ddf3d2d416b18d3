/*
 * Tests the series editing helpers on line series built in a fresh chart. ShiftX and ShiftY move
 * one axis by a fixed amount, leave the other axis and the labels as they were, and raise one
 * chart notice per call. SmoothY replaces each Y with a weighted window average. The smoothing
 * cases cover worked averages, a window wider than the series, an empty series and refused half
 * sizes.
 */
#include "plot/seriesedit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/tchart.h"
#include "plot/tlineseries.h"

namespace {

// Appends one point per Y value at X = 1, 2, 3, ..., labelled "label 0", "label 1", ..., so shifts
// are checked against known X values. The chart takes the series through the unique_ptr, so the
// reference is only used while that chart exists.
TLineSeries& Series(TChart& chart, const std::vector<double>& ys) {
  auto& s = chart.AddSeries(std::make_unique<TLineSeries>());
  for (std::size_t i = 0; i < ys.size(); ++i) s.AddXY(double(i + 1), ys[i], "label " + std::to_string(i));
  return s;
}

TEST(SeriesEditTest, ShiftsMoveOneAxisAndKeepLabelsWithOneNoticeEach) {
  TChart chart;
  TLineSeries& s = Series(chart, {0, 3, 6});
  int notices = 0;
  chart.SetListener([&](const ChartNotice&) { ++notices; });
  // The listener is set after the points are added, so only the three edit calls are counted. Two
  // shifts of 0.5 move X from 1, 2, 3 to 2, 3, 4.
  ShiftX(s, 0.5);
  ShiftX(s, 0.5);
  EXPECT_EQ(s.XValues(), (std::vector<double>{2, 3, 4}));
  EXPECT_EQ(s.YValues(), (std::vector<double>{0, 3, 6}));
  ShiftY(s, -1.5);
  EXPECT_EQ(s.YValues(), (std::vector<double>{-1.5, 1.5, 4.5}));
  EXPECT_EQ(s.GetLabel(1), "label 1");
  EXPECT_EQ(notices, 3);
}

TEST(SeriesEditTest, SmoothingUsesSmoothedLeftAndMirroredRightNeighbours) {
  const struct {
    std::vector<double> y;
    int n;
    SmoothWindow window;
    std::vector<double> expected;
  } cases[] = {
      // (0+0+0+3)/4; (3+3+3+0.75+6)/5; (6+6+6+3.15+3.15)/5.
      {{0, 3, 6}, 1, SmoothWindow::Rectangular, {0.75, 3.15, 4.86}},
      // The triangle with N = 1 gives the neighbours weight 0.
      {{0, 3, 6}, 1, SmoothWindow::Triangle, {0, 3, 6}},
      // Shorter than the window: every point gets a value, nothing read outside.
      {{3, 3, 3}, 5, SmoothWindow::Rectangular, {3, 3, 3}},
      {{3, 3, 3}, 5, SmoothWindow::Triangle, {3, 3, 3}},
      {{}, 3, SmoothWindow::Rectangular, {}},
  };
  for (const auto& c : cases) {
    TChart chart;
    TLineSeries& s = Series(chart, c.y);
    // Every case here, the empty series included, is expected to succeed and to keep the point
    // count.
    ASSERT_TRUE(SmoothY(s, c.n, c.window));
    ASSERT_EQ(s.Count(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_NEAR(s.GetYValue(i), c.expected[i], 1e-12) << "N " << c.n << " point " << i;
    }
  }
}

TEST(SeriesEditTest, SecondPointOfAShortTriangleUsesTheSmoothedFirst) {
  TChart chart;
  TLineSeries& s = Series(chart, {4, 8});
  // Worked: first = (4 + 4 + 4 + 4) / 3.5 ≈ 4.5714, then the second point is (24 + first) / 4 ≈
  // 7.1429.
  ASSERT_TRUE(SmoothY(s, 2, SmoothWindow::Triangle));
  // Point 0: centre 3 times, j = 1: no left, the right one with weight 0.5.
  const double first = (4 + 4 + 4 + 0.5 * 8) / 3.5;
  // Point 1: centre 3 times, j = 1: left (smoothed) 0.5 and its mirror 0.5.
  EXPECT_NEAR(s.GetYValue(1), (8 + 8 + 8 + 0.5 * first + 0.5 * first) / 4, 1e-12);
  EXPECT_NEAR(s.GetYValue(0), first, 1e-12);
}

// Zero and negative half sizes make SmoothY return false for both windows and leave the Y values
// untouched.
TEST(SeriesEditTest, HalfSizesBelowOneAreRefused) {
  for (int n : {0, -1}) {
    TChart chart;
    TLineSeries& s = Series(chart, {0, 3, 6});
    EXPECT_FALSE(SmoothY(s, n, SmoothWindow::Triangle)) << n;
    EXPECT_FALSE(SmoothY(s, n, SmoothWindow::Rectangular)) << n;
    EXPECT_EQ(s.YValues(), (std::vector<double>{0, 3, 6}));
  }
}

}  // namespace
