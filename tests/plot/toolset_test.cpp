/*
 * Tests ToolsetFor, which returns the settings for each chart kind. These cover the crosshair and
 * hint hit targets, the pan drag threshold and extent limit, and the wheel zoom animation, with
 * one table row per kind.
 */
#include "plot/toolset.h"

#include <gtest/gtest.h>

namespace {

struct ToolsetCase {
  ReadoutChart Chart;
  HitTargets Kinds;
  double PanThreshold;
  bool PanLimited;
  int AnimationSteps;
  int AnimationIntervalMs;
};

TEST(ToolsetTest, EachChartHasItsOwnToolSettings) {
  const ToolsetCase cases[] = {
      {ReadoutChart::Graph, HitTargets::PointsAndLines, 5.0, false, 2, 2},
      {ReadoutChart::Smith, HitTargets::Points, 0.0, true, 2, 2},
      {ReadoutChart::Statistics, HitTargets::Points, 0.0, false, 1, 0},
  };
  for (const auto& c : cases) {
    // Tags each failure with the chart kind's numeric value, so a failing row can be told apart.
    SCOPED_TRACE(static_cast<int>(c.Chart));
    const ChartToolset tools = ToolsetFor(c.Chart);
    EXPECT_EQ(tools.Crosshair.Kinds, c.Kinds);
    EXPECT_EQ(tools.Hint.Kinds, c.Kinds);
    EXPECT_EQ(tools.Pan.MinDragRadius, c.PanThreshold);
    EXPECT_EQ(tools.Pan.LimitToExtent, c.PanLimited);
    // Compared with EXPECT_EQ, so the stored factor must equal the double 1.1 exactly for every
    // kind.
    EXPECT_EQ(tools.Wheel.ZoomFactor, 1.1);
    EXPECT_EQ(tools.Wheel.AnimationSteps, c.AnimationSteps);
    EXPECT_EQ(tools.Wheel.AnimationIntervalMs, c.AnimationIntervalMs);
    // Every tool starts enabled and every data-point tool reacts to all series.
    EXPECT_TRUE(tools.Crosshair.Enabled && tools.Hint.Enabled && tools.Pan.Enabled &&
                tools.Wheel.Enabled);
    EXPECT_TRUE(tools.Crosshair.Targets.IsAll());
    EXPECT_TRUE(tools.Hint.Targets.IsAll());
  }
}

}  // namespace
