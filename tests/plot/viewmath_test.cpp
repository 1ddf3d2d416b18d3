/*
 * Tests the view rectangle arithmetic behind zooming and panning. ZoomAbout scales a view around a
 * fixed point, and WheelZoomFactor turns wheel steps into a factor. PanByPixels moves a view
 * through a ChartMapping that links it to a pixel area, and LimitPanToExtent keeps the moved view
 * inside a full extent. PanThresholdPassed decides when a drag begins a pan, and
 * ZoomAnimationFrames lists the views in between. ZoomAbout and PanByPixels return optionals that
 * are empty when no usable view would remain.
 */
#include "plot/viewmath.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Compares all four edges against one tolerance; the default of 1e-9 suits views about 10 units
// wide.
void ExpectRect(const ViewRectangle& got, const ViewRectangle& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(got.XMin, expected.XMin, tolerance);
  EXPECT_NEAR(got.XMax, expected.XMax, tolerance);
  EXPECT_NEAR(got.YMin, expected.YMin, tolerance);
  EXPECT_NEAR(got.YMax, expected.YMax, tolerance);
}

struct ZoomCase {
  ViewRectangle View;
  TDoublePoint Centre;
  double Factor;
  ViewRectangle Expected;
};

TEST(ViewMathTest, ZoomAboutAPointKeepsItInPlace) {
  // The factor divides every distance from the centre. Zooming 0..10 by 2 about 5 gives width 5
  // centred on 5, so 2.5..7.5. About 0 the left edge stays, giving 0..5. A factor of 0.5 about 10
  // doubles the width and keeps 10 as the right edge, giving -10..10.
  const std::vector<ZoomCase> cases = {
      {{0, 10, 0, 10}, {5, 5}, 2, {2.5, 7.5, 2.5, 7.5}},
      {{0, 10, 0, 10}, {0, 0}, 2, {0, 5, 0, 5}},
      {{0, 10, 0, 10}, {10, 10}, 0.5, {-10, 10, -10, 10}},
      {{0, 10, -4, 4}, {2, 0}, 1.1, {2 - 2 / 1.1, 2 + 8 / 1.1, -4 / 1.1, 4 / 1.1}},
  };
  for (const auto& c : cases) {
    const auto got = ZoomAbout(c.View, c.Centre, c.Factor);
    ASSERT_TRUE(got);
    ExpectRect(*got, c.Expected);
    // The centre keeps its relative place in the view.
    const double before = (c.Centre.X - c.View.XMin) / c.View.Width();
    const double after = (c.Centre.X - got->XMin) / got->Width();
    EXPECT_NEAR(before, after, 1e-12);
  }
}

TEST(ViewMathTest, ZoomIsRefusedWhenNoUsableViewWouldRemain) {
  const ViewRectangle view{0, 1, 0, 1};
  // A factor of 1e20 would leave a width of 1e-20 around 0.5. That case, and zero, negative or
  // infinite factors or a NaN centre, all give an empty result.
  EXPECT_FALSE(ZoomAbout(view, {0.5, 0.5}, 0));
  EXPECT_FALSE(ZoomAbout(view, {0.5, 0.5}, -2));
  EXPECT_FALSE(ZoomAbout(view, {0.5, 0.5}, std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(ZoomAbout(view, {0.5, 0.5}, 1e20));   // too narrow to draw
  EXPECT_FALSE(ZoomAbout(view, {std::numeric_limits<double>::quiet_NaN(), 0.5}, 2));
}

TEST(ViewMathTest, WheelStepsMultiplyTheFactor) {
  // The factor behaves as base to the power of steps: 2 steps give 1.21, -1 gives 1/1.1 and 0
  // gives 1.
  EXPECT_DOUBLE_EQ(WheelZoomFactor(1, 1.1), 1.1);
  EXPECT_DOUBLE_EQ(WheelZoomFactor(2, 1.1), 1.1 * 1.1);
  EXPECT_DOUBLE_EQ(WheelZoomFactor(-1, 1.1), 1 / 1.1);
  EXPECT_DOUBLE_EQ(WheelZoomFactor(0, 1.1), 1);
  // a step in and a step out return to the start
  const ViewRectangle view{3, 7, -2, 9};
  // Zooming in and out by one step about the same centre cancels, so the view returns within
  // 1e-12.
  const auto in = ZoomAbout(view, {4, 1}, WheelZoomFactor(1, 1.1));
  ASSERT_TRUE(in);
  const auto out = ZoomAbout(*in, {4, 1}, WheelZoomFactor(-1, 1.1));
  ASSERT_TRUE(out);
  ExpectRect(*out, view, 1e-12);
}

struct PanCase {
  TDoublePoint From;
  TDoublePoint To;
  ViewRectangle Expected;
};

TEST(ViewMathTest, PanMovesThePlaneWithTheMouse) {
  // 10 units over 100 pixels on both axes.
  const auto m = ChartMapping::Create({0, 10, 0, 10}, {0, 0, 100, 100});
  ASSERT_TRUE(m);
  // Third case: 10 pixels left shifts the view right by 1, giving 1..11, and 20 pixels down gives
  // 2..12.
  const std::vector<PanCase> cases = {
      {{50, 50}, {60, 50}, {-1, 9, 0, 10}},   // drag right: the view moves left
      {{50, 50}, {50, 70}, {0, 10, 2, 12}},   // drag down: the view moves up
      {{10, 10}, {0, 30}, {1, 11, 2, 12}},
      {{20, 20}, {20, 20}, {0, 10, 0, 10}},
  };
  for (const auto& c : cases) {
    const auto got = PanByPixels(*m, c.From, c.To);
    ASSERT_TRUE(got);
    ExpectRect(*got, c.Expected);
    // The grabbed point lies under the mouse in the new view.
    const auto moved = ChartMapping::Create(*got, m->Area());
    const TDoublePoint grabbed = m->ImageToGraph(c.From);
    EXPECT_NEAR(moved->XGraphToImage(grabbed.X), c.To.X, 1e-9);
    EXPECT_NEAR(moved->YGraphToImage(grabbed.Y), c.To.Y, 1e-9);
  }
}

struct LimitCase {
  ViewRectangle Proposed;
  ViewRectangle Expected;
};

TEST(ViewMathTest, LimitedPanStaysInsideTheFullExtent) {
  const ViewRectangle full{-50, 50, -50, 50};
  const ViewRectangle previous{-10, 10, -10, 10};
  // A view past a side is shifted back with its size kept, so -60..-40 becomes -50..-30. A
  // proposed y range 110 high is taller than the full 100, so the previous y range -10..10 is kept
  // instead.
  const std::vector<LimitCase> cases = {
      {{0, 20, 5, 25}, {0, 20, 5, 25}},          // inside: unchanged
      {{-60, -40, 0, 20}, {-50, -30, 0, 20}},    // past the left side
      {{35, 55, 45, 65}, {30, 50, 30, 50}},      // past right and top
      {{-30, 30, -120, -10}, {-30, 30, -10, 10}},// wider than full on y: y stays
  };
  for (const auto& c : cases) {
    ExpectRect(LimitPanToExtent(previous, c.Proposed, full), c.Expected);
  }
}

struct ThresholdCase {
  TDoublePoint To;
  bool Passed;
};

TEST(ViewMathTest, PanWaitsForTheThreshold) {
  // Threshold 5 around (100, 100): a distance of exactly 5 passes. (103, 103) is 4.24 away and
  // fails, while (104, 104) is 5.66 away and passes, which shows the distance is Euclidean rather
  // than per axis.
  const std::vector<ThresholdCase> cases = {
      {{100, 100}, false}, {{104, 100}, false}, {{105, 100}, true},
      {{103, 103}, false}, {{104, 104}, true},  {{100, 94}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PanThresholdPassed({100, 100}, c.To, 5), c.Passed) << c.To.X << "," << c.To.Y;
  }
  // With a zero threshold even a drag that has not moved counts as passed.
  EXPECT_TRUE(PanThresholdPassed({100, 100}, {100, 100}, 0));
}

TEST(ViewMathTest, AnimationEndsAtTheTarget) {
  const ViewRectangle from{0, 10, 0, 10};
  const ViewRectangle to{2, 6, 4, 8};
  // With 2 steps the first frame is the midpoint, x 1..8 and y 2..9. The last frame equals the
  // target exactly, and 0 or 1 steps give the target alone.
  const auto two = ZoomAnimationFrames(from, to, 2);
  ASSERT_EQ(two.size(), 2u);
  ExpectRect(two[0], {1, 8, 2, 9});
  EXPECT_EQ(two[1], to);
  for (int steps : {0, 1}) {
    const auto one = ZoomAnimationFrames(from, to, steps);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], to);
  }
}

}  // namespace
