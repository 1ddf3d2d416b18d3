/*
 * Tests the mouse tools against the fixture's chart: DataPointTool's hit tests, PanDragTool's
 * press-move-release drag, and WheelZoomTool's zooms and animation frames. The tools turn pixels
 * into graph values through the chart's mapping and change the view through the chart. A chart
 * with no plot area therefore leaves every tool doing nothing. The expected views are traced
 * through the fixture's mapping of ten pixels per graph unit.
 */
#include "plot/charttools.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plot/tchart.h"
#include "plot/tlineseries.h"

namespace {

// A chart showing 0..10 on both axes over a 100 x 100 pixel plot area:
// graph (x, y) at pixel (10 x, 100 - 10 y).
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = std::make_unique<TLineSeries>();
    s->AddXY(0, 0, "first||T");
    s->AddXY(10, 10, "last||T");
    // AddSeries returns the series now owned by the chart; only its id is kept, for comparing
    // hits.
    Series = chart.AddSeries(std::move(s)).Id();
    chart.SetPlotArea({0, 0, 100, 100});
  }
  TChart chart;
  SeriesId Series = NoSeries;
};

TEST_F(ToolTest, DataPointToolFindsThePointUnderTheMouse) {
  DataPointTool tool;
  // Pixel (99, 2) is graph (9.9, 9.8), close to the last point (10, 10).
  const auto hit = tool.FindPoint(chart, {99, 2});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Series, Series);
  EXPECT_EQ(chart.FindSeries(hit->Series)->GetLabel(hit->Index), "last||T");
  EXPECT_FALSE(tool.FindPoint(chart, {50, 20}));

  tool.Enabled = false;
  // A disabled tool finds nothing, even at a pixel that hit before.
  EXPECT_FALSE(tool.FindPoint(chart, {99, 2}));
}

TEST_F(ToolTest, DataPointToolNeedsAValidMapping) {
  DataPointTool tool;
  // An empty plot area leaves no mapping, so no pixel can be turned into a graph point.
  chart.SetPlotArea({});
  EXPECT_FALSE(tool.FindPoint(chart, {0, 100}));
}

TEST_F(ToolTest, DataPointToolReactsToLinesOnlyWhenAsked) {
  DataPointTool tool;
  tool.Kinds = HitTargets::Points;
  EXPECT_FALSE(tool.FindPoint(chart, {30, 70}));  // on the line, far from both points
  tool.Kinds = HitTargets::PointsAndLines;
  // Pixel (30, 70) is graph (3, 3) on the segment from (0, 0) to (10, 10). A line hit reports
  // index 0, the segment's first point.
  const auto hit = tool.FindPoint(chart, {30, 70});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Index, 0u);
}

TEST_F(ToolTest, PanStartsAfterTheThresholdAndKeepsTheGrabbedPointUnderTheMouse) {
  PanDragTool pan;
  pan.MinDragRadius = GraphPanThreshold;
  ASSERT_TRUE(pan.Press(chart, {50, 50}));
  // A 3-pixel move stays under the threshold, so nothing pans yet.
  EXPECT_FALSE(pan.Move(chart, {53, 50}));
  EXPECT_FALSE(pan.IsPanning());
  EXPECT_FALSE(chart.IsZoomed());
  EXPECT_TRUE(pan.Move(chart, {60, 50}));
  EXPECT_TRUE(pan.IsPanning());
  // Ten pixels to the right is one graph unit, so the view shifts left to -1..9 and the grabbed
  // point stays under the mouse.
  EXPECT_EQ(chart.CurrentExtent(), (ViewRectangle{-1, 9, 0, 10}));
  // later moves are measured from the press, not from the last move
  EXPECT_TRUE(pan.Move(chart, {50, 30}));
  // Twenty pixels up from the press is two units: y becomes -2..8 and x returns to 0..10.
  EXPECT_EQ(chart.CurrentExtent(), (ViewRectangle{0, 10, -2, 8}));
  EXPECT_TRUE(pan.Release());
  EXPECT_FALSE(pan.IsPressed());
  // After release the drag is over and moves do nothing.
  EXPECT_FALSE(pan.Move(chart, {0, 0}));
}

TEST_F(ToolTest, ClickWithoutTravelIsNoPan) {
  PanDragTool pan;
  pan.MinDragRadius = GraphPanThreshold;
  ASSERT_TRUE(pan.Press(chart, {50, 50}));
  pan.Move(chart, {52, 51});
  // Release returns false when the travel never passed the threshold.
  EXPECT_FALSE(pan.Release());
  EXPECT_FALSE(chart.IsZoomed());
}

TEST_F(ToolTest, DisabledPanDoesNothingAndDisablingEndsADrag) {
  PanDragTool pan;
  pan.Enabled = false;
  EXPECT_FALSE(pan.Press(chart, {50, 50}));
  EXPECT_FALSE(pan.Move(chart, {90, 50}));
  EXPECT_FALSE(chart.IsZoomed());

  pan.Enabled = true;
  ASSERT_TRUE(pan.Press(chart, {50, 50}));
  ASSERT_TRUE(pan.Move(chart, {60, 50}));
  pan.Enabled = false;  // e.g. the chart is being resized
  const ViewRectangle before = chart.CurrentExtent();
  // Disabling mid-drag makes the next Move do nothing and drops the press.
  EXPECT_FALSE(pan.Move(chart, {90, 50}));
  EXPECT_EQ(chart.CurrentExtent(), before);
  EXPECT_FALSE(pan.IsPressed());
}

TEST_F(ToolTest, LimitedPanCannotLeaveTheFullExtent) {
  WheelZoomTool zoom;
  ASSERT_TRUE(zoom.Zoom(chart, {50, 50}, 7.27));  // about 2x: 0..10 shrinks to ~2.5..7.5
  PanDragTool pan;
  pan.LimitToExtent = true;
  ASSERT_TRUE(pan.Press(chart, {50, 50}));
  // The drag of 50 pixels right and up would pull XMin and YMin below 0, so both are held at the
  // full extent's edge.
  ASSERT_TRUE(pan.Move(chart, {100, 0}));  // would move far past the top left
  const ViewRectangle view = chart.CurrentExtent();
  EXPECT_DOUBLE_EQ(view.XMin, 0);
  EXPECT_DOUBLE_EQ(view.YMin, 0);
  EXPECT_LE(view.XMax, 10);
  EXPECT_LE(view.YMax, 10);
}

TEST_F(ToolTest, WheelZoomKeepsThePointUnderTheMouse) {
  WheelZoomTool zoom;
  const TDoublePoint mouse{20, 70};  // graph (2, 3)
  // One wheel step zooms by 1.1, so the width 10 becomes 10/1.1, with graph (2, 3) still under the
  // mouse.
  ASSERT_TRUE(zoom.Zoom(chart, mouse, 1));
  const ViewRectangle in = chart.CurrentExtent();
  EXPECT_NEAR(in.Width(), 10 / 1.1, 1e-12);
  const auto m = chart.Mapping();
  ASSERT_TRUE(m);
  EXPECT_NEAR(m->XImageToGraph(mouse.X), 2, 1e-12);
  EXPECT_NEAR(m->YImageToGraph(mouse.Y), 3, 1e-12);

  ASSERT_TRUE(zoom.Zoom(chart, mouse, -1));  // back out
  // A step of -1 reverses one of +1, returning x to 0..10.
  EXPECT_NEAR(chart.CurrentExtent().XMin, 0, 1e-12);
  EXPECT_NEAR(chart.CurrentExtent().XMax, 10, 1e-12);
}

TEST_F(ToolTest, WheelZoomFramesEndAtTheZoomedView) {
  WheelZoomTool zoom;
  zoom.AnimationSteps = 2;
  // Each frame is narrower than the one before, and the last is the view one Zoom would give.
  const auto frames = zoom.Frames(chart, {50, 50}, 1);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_LT(frames[0].Width(), 10);
  EXPECT_GT(frames[0].Width(), frames[1].Width());
  EXPECT_NEAR(frames[1].Width(), 10 / 1.1, 1e-12);
  EXPECT_FALSE(chart.IsZoomed());  // frames alone change nothing

  zoom.Enabled = false;
  // A disabled tool gives no frames and no zoom.
  EXPECT_TRUE(zoom.Frames(chart, {50, 50}, 1).empty());
  EXPECT_FALSE(zoom.Zoom(chart, {50, 50}, 1));
  zoom.Enabled = true;
  chart.SetPlotArea({});
  // Without a mapping there are no frames either.
  EXPECT_TRUE(zoom.Frames(chart, {50, 50}, 1).empty());
}

}  // namespace
