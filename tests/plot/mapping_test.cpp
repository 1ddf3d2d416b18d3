/*
 * Tests ChartMapping, the linear map from a view rectangle in graph units onto a plot area in
 * pixels, with image y growing downwards. It covers the corner positions, the scale and offset
 * terms, round trips over many views, and Create's refusal of an empty area or an unusable view.
 * FitProportional is also tested: it widens one axis of a view so that both axes get the same
 * pixels per unit.
 */
#include "plot/chartmapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "plot/viewgeometry.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct MappingCase {
  ViewRectangle View;
  PlotArea Area;
  TDoublePoint Graph;
  TDoublePoint Image;
};

TEST(MappingTest, MapsGraphCornersOntoPlotAreaWithYGrowingDownwards) {
  const PlotArea area{50, 20, 400, 200};
  const ViewRectangle view{0, 10, -40, 0};
  const std::vector<MappingCase> cases = {
      {view, area, {0, -40}, {50, 220}},   // lower left: left, bottom
      {view, area, {10, 0}, {450, 20}},    // upper right: right, top
      {view, area, {5, -20}, {250, 120}},  // centre
      {view, area, {-5, 20}, {-150, -80}}, // outside the view maps outside the area
      {{1e9, 2e9, 1, 2}, {0, 0, 1000, 100}, {1.5e9, 1.25}, {500, 75}},
  };
  for (const auto& c : cases) {
    const auto m = ChartMapping::Create(c.View, c.Area);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->XGraphToImage(c.Graph.X), c.Image.X);
    EXPECT_DOUBLE_EQ(m->YGraphToImage(c.Graph.Y), c.Image.Y);
    const TDoublePoint back = m->ImageToGraph(c.Image);
    // The tolerance grows with the value, since values near 1e9 cannot round-trip to an absolute
    // 1e-9.
    EXPECT_NEAR(back.X, c.Graph.X, 1e-9 * std::max(1.0, std::fabs(c.Graph.X)));
    EXPECT_NEAR(back.Y, c.Graph.Y, 1e-9 * std::max(1.0, std::fabs(c.Graph.Y)));
  }
}

TEST(MappingTest, ScaleAndOffsetFollowTheLinearForm) {
  const auto m = ChartMapping::Create({0, 10, -40, 0}, {50, 20, 400, 200});
  ASSERT_TRUE(m);
  EXPECT_DOUBLE_EQ(m->ScaleX(), 40);
  EXPECT_DOUBLE_EQ(m->OffsetX(), 50);
  // ScaleY is negative because image y grows downwards; OffsetY is the pixel of graph y = 0, here
  // the top edge at 20.
  EXPECT_DOUBLE_EQ(m->ScaleY(), -5);
  EXPECT_DOUBLE_EQ(m->OffsetY(), 20);
  // image y = ScaleY * y + OffsetY and back again
  EXPECT_DOUBLE_EQ(m->ScaleY() * -12 + m->OffsetY(), m->YGraphToImage(-12));
  EXPECT_DOUBLE_EQ((80 - m->OffsetY()) / m->ScaleY(), m->YImageToGraph(80));
}

TEST(MappingTest, RoundTripHoldsOverManyViews) {
  const std::vector<ViewRectangle> views = {
      {0, 1, 0, 1}, {-1e6, 1e6, -3, 7}, {1e9, 1.000001e9, -1e-3, 1e-3}, {-50, 50, -50, 50}};
  const PlotArea area{12, 7, 801, 533};
  for (const auto& view : views) {
    const auto m = ChartMapping::Create(view, area);
    ASSERT_TRUE(m);
    for (double t : {0.0, 0.13, 0.5, 0.77, 1.0}) {
      // Walks the diagonal from the top-left corner (t = 0) to the bottom-right corner (t = 1).
      const TDoublePoint g{view.XMin + t * view.Width(), view.YMax - t * view.Height()};
      const TDoublePoint back = m->ImageToGraph(m->GraphToImage(g));
      // The tolerance is relative to the largest coordinate of the view; the 1e-15 term keeps it
      // above zero for a view at the origin.
      EXPECT_NEAR(back.X, g.X, 1e-12 * std::max(std::fabs(view.XMin), std::fabs(view.XMax)) + 1e-15);
      EXPECT_NEAR(back.Y, g.Y, 1e-12 * std::max(std::fabs(view.YMin), std::fabs(view.YMax)) + 1e-15);
    }
  }
}

TEST(MappingTest, NoMappingWithoutAreaOrUsableView) {
  const PlotArea good{0, 0, 100, 100};
  const ViewRectangle view{0, 1, 0, 1};
  // Create returns an empty result for an area of zero or negative size, or with a NaN coordinate.
  EXPECT_FALSE(ChartMapping::Create(view, {0, 0, 0, 100}));
  EXPECT_FALSE(ChartMapping::Create(view, {0, 0, 100, -5}));
  EXPECT_FALSE(ChartMapping::Create(view, {NaN, 0, 100, 100}));
  EXPECT_FALSE(ChartMapping::Create({1, 1, 0, 1}, good));  // zero width
  // In this view YMin is 2 and YMax is 1.
  EXPECT_FALSE(ChartMapping::Create({0, 1, 2, 1}, good));  // reversed
  EXPECT_FALSE(ChartMapping::Create({0, NaN, 0, 1}, good));
  EXPECT_TRUE(ChartMapping::Create(view, good));
}

struct ProportionalCase {
  ViewRectangle View;
  PlotArea Area;
  ViewRectangle Expected;
};

TEST(MappingTest, ProportionalFitGrowsOneAxisAboutTheCentre) {
  const std::vector<ProportionalCase> cases = {
      // wide area: x grows
      {{-50, 50, -50, 50}, {0, 0, 400, 200}, {-100, 100, -50, 50}},
      // tall area: y grows
      {{-50, 50, -50, 50}, {0, 0, 100, 300}, {-50, 50, -150, 150}},
      // already matching
      {{0, 20, 0, 10}, {0, 0, 200, 100}, {0, 20, 0, 10}},
      // no area: unchanged
      {{0, 20, 0, 10}, {0, 0, 0, 0}, {0, 20, 0, 10}},
  };
  for (const auto& c : cases) {
    const ViewRectangle got = FitProportional(c.View, c.Area);
    EXPECT_DOUBLE_EQ(got.XMin, c.Expected.XMin);
    EXPECT_DOUBLE_EQ(got.XMax, c.Expected.XMax);
    EXPECT_DOUBLE_EQ(got.YMin, c.Expected.YMin);
    EXPECT_DOUBLE_EQ(got.YMax, c.Expected.YMax);
    if (c.Area.IsValid()) {
      const auto m = ChartMapping::Create(got, c.Area);
      ASSERT_TRUE(m);
      // Equal pixels per unit on both axes shows up as ScaleX equal to minus ScaleY.
      EXPECT_NEAR(m->ScaleX(), -m->ScaleY(), 1e-12 * m->ScaleX());
    }
  }
}

}  // namespace
