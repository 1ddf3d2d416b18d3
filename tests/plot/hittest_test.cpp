/*
 * Tests the point hit test: NearestPointOfSeries finds the nearest drawn point of one series
 * within a pixel radius, optionally measuring along line segments too, and NearestPoint does the
 * same across a chart's series filtered by a TargetList. Most tests build line series with the
 * Line helper and map them with the fixed TenPixelsPerUnit mapping, so expected pixels can be
 * worked out by hand. Two tests compare the search against a second search over the same data: a
 * rotated copy of a sorted series, or the plain scan ScanNearest over random traces, views and
 * mouse positions. The TargetList tests cover its switch between covering every series and
 * covering an explicit list of ids.
 */
#include "plot/hittest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "plot/tchart.h"
#include "plot/tlineseries.h"
#include "plot/tpolarseries.h"

namespace {

// Stands for a missing value; a point with a NaN coordinate is never hit and breaks the line
// through it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// 1 unit per 10 pixels on both axes; graph (0, 0) at pixel (0, 100).
ChartMapping TenPixelsPerUnit() {
  // The view and area here are valid, so the result of Create is dereferenced without a check. For
  // example, graph (1, 1) lands at pixel (1 * 10, 100 - 1 * 10) = (10, 90), which is why so many
  // probes below sit at (10, 90).
  return *ChartMapping::Create({0, 10, 0, 10}, {0, 0, 100, 100});
}

// Adds the points in vector order, so vector index i becomes point index i; non-finite coordinates
// are added as they are.
std::unique_ptr<TLineSeries> Line(std::vector<TDoublePoint> points) {
  auto s = std::make_unique<TLineSeries>();
  for (const auto& p : points) s->AddXY(p.X, p.Y);
  return s;
}

// One row of the table below; an empty Index means no hit is expected.
struct SeriesHitCase {
  const char* Name;
  std::vector<TDoublePoint> Points;
  TDoublePoint Pixel;
  double Radius;
  HitTargets Targets;
  std::optional<std::size_t> Index;
};

TEST(HitTestTest, NearestPointOfASeriesWithinTheRadius) {
  // Worked numbers: in "nearer of two" point 1 sits at pixel (20, 80), 3.6 pixels from (17, 82),
  // while point 0 is 10.6 away. In "radius is inclusive" the distance is exactly 4. In "tie" both
  // points are 10 pixels from (20, 90). In the two line cases the points sit at pixels (0, 50) and
  // (100, 50), so the mouse is 1 pixel from the segment but far from both points; the NaN point
  // leaves no segment to hit.
  const std::vector<SeriesHitCase> cases = {
      {"on a point", {{1, 1}, {2, 2}}, {10, 90}, 4, HitTargets::Points, 0},
      {"nearer of two", {{1, 1}, {2, 2}}, {17, 82}, 4, HitTargets::Points, 1},
      {"radius is inclusive", {{1, 1}}, {14, 90}, 4, HitTargets::Points, 0},
      {"just outside", {{1, 1}}, {14.01, 90}, 4, HitTargets::Points, std::nullopt},
      {"tie: lowest index", {{1, 1}, {3, 1}}, {20, 90}, 10, HitTargets::Points, 0},
      {"empty series", {}, {10, 90}, 4, HitTargets::Points, std::nullopt},
      {"non-finite points skipped", {{NaN, 1}, {1, NaN}, {2, 1}}, {11, 90}, 10, HitTargets::Points, 2},
      {"between points: only lines hit", {{0, 5}, {10, 5}}, {50, 51}, 4, HitTargets::Points,
       std::nullopt},
      {"line hit reports the nearer end", {{0, 5}, {10, 5}}, {70, 51}, 4,
       HitTargets::PointsAndLines, 1},
      {"line broken by a missing point", {{0, 5}, {5, NaN}, {10, 5}}, {30, 50}, 4,
       HitTargets::PointsAndLines, std::nullopt},
      {"unsorted x searched fully", {{5, 5}, {1, 1}, {9, 9}}, {10, 90}, 4, HitTargets::Points, 1},
  };
  const ChartMapping m = TenPixelsPerUnit();
  for (const auto& c : cases) {
    const auto s = Line(c.Points);
    const auto hit = NearestPointOfSeries(*s, m, c.Pixel, c.Radius, c.Targets);
    // ASSERT rather than EXPECT, because the following lines dereference hit and c.Index only when
    // both are present.
    ASSERT_EQ(hit.has_value(), c.Index.has_value()) << c.Name;
    if (hit) {
      EXPECT_EQ(hit->Index, *c.Index) << c.Name;
      EXPECT_EQ(hit->Series, s->Id()) << c.Name;
      // Distance is in pixels and never exceeds the radius given.
      EXPECT_LE(hit->Distance, c.Radius) << c.Name;
    }
  }
}

// The mouse is exactly on the only point, so the lack of a hit comes from SetActive(false) alone.
TEST(HitTestTest, HiddenSeriesAreNeverHit) {
  auto s = Line({{1, 1}});
  s->SetActive(false);
  EXPECT_FALSE(NearestPointOfSeries(*s, TenPixelsPerUnit(), {10, 90}, 4));
}

// For a polar series X is the angle and Y the radius. With 10 pixels per unit and graph (0, 0) at
// pixel (100, 100), point 1 is drawn at (0, 5), which is pixel (100, 50), exactly under the mouse.
// Point 0 is drawn at (5, 0), pixel (150, 100), far outside the radius of 3.
TEST(HitTestTest, PolarPointsAreHitWhereTheyAreDrawn) {
  TPolarSeries s;
  s.AddXY(0, 5);                       // at (5, 0)
  s.AddXY(3.141592653589793 / 2, 5);   // at (0, 5)
  const auto m = *ChartMapping::Create({-10, 10, -10, 10}, {0, 0, 200, 200});
  const auto hit = NearestPointOfSeries(s, m, {100, 50}, 3);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Index, 1u);
}

TEST(HitTestTest, SortedSearchFindsWhatAFullSearchFinds) {
  // The same points once ascending (searched by bisection) and once with the
  // last point moved to the front (searched in full).
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(0, 10);
  std::vector<TDoublePoint> points;
  // x rises by 0.005 per point, so the 2000 points run from 0.005 to 10 and fill the whole view.
  double x = 0;
  for (int i = 0; i < 2000; ++i) {
    x += 0.005;
    points.push_back({x, value(random)});
  }
  auto sorted = Line(points);
  std::vector<TDoublePoint> shuffled = points;
  // Rotating the reversed range by one moves the last point to the front, so sorted index i
  // becomes shuffled index i + 1, and index 0 is the one point out of order.
  std::rotate(shuffled.rbegin(), shuffled.rbegin() + 1, shuffled.rend());
  auto unsorted = Line(shuffled);
  ASSERT_TRUE(sorted->XAscending());
  ASSERT_FALSE(unsorted->XAscending());
  const ChartMapping m = TenPixelsPerUnit();
  // a and b always use Points only; targets changes only lineHit, which must hit whenever a does
  // and can only be as near or nearer.
  for (HitTargets targets : {HitTargets::Points, HitTargets::PointsAndLines}) {
    for (int probe = 0; probe < 200; ++probe) {
      // Each coordinate lies between 0 and 100, so every probe is inside the plot area.
      const TDoublePoint pixel{value(random) * 10, value(random) * 10};
      const auto a = NearestPointOfSeries(*sorted, m, pixel, 4, HitTargets::Points);
      const auto b = NearestPointOfSeries(*unsorted, m, pixel, 4, HitTargets::Points);
      ASSERT_EQ(a.has_value(), b.has_value());
      if (a) {
        // Undoes the rotation: shuffled index b maps back to sorted index b - 1, and shuffled
        // index 0 maps back to sorted index 1999.
        EXPECT_EQ(a->Index, (b->Index + shuffled.size() - 1) % shuffled.size());
        EXPECT_DOUBLE_EQ(a->Distance, b->Distance);
      }
      const auto lineHit = NearestPointOfSeries(*sorted, m, pixel, 4, targets);
      if (a) {
        ASSERT_TRUE(lineHit);
        EXPECT_LE(lineHit->Distance, a->Distance);
      }
    }
  }
}

TEST(HitTestTest, SortedLineIsHitBetweenDistantPoints) {
  // Two points far outside the reach; their line passes under the mouse.
  auto s = Line({{0, 5}, {10, 5}});
  ASSERT_TRUE(s->XAscending());
  // The points lie at pixels (0, 50) and (100, 50), 48 and 52 pixels from the mouse. The segment
  // passes 2 pixels below the mouse, which gives Distance 2, and index 0 is reported because that
  // end is the nearer one.
  const auto hit =
      NearestPointOfSeries(*s, TenPixelsPerUnit(), {48, 52}, 4, HitTargets::PointsAndLines);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Index, 0u);
  EXPECT_DOUBLE_EQ(hit->Distance, 2);
}

// A and B both have a point at graph (1, 1), pixel (10, 90), so they tie there; C's only point is
// at pixel (80, 20). The ids are read once in SetUp and stay fixed while the tests move, delete
// and insert series.
class ChartHitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    A = chart.AddSeries(Line({{1, 1}, {5, 5}})).Id();
    B = chart.AddSeries(Line({{1, 1}, {2, 2}})).Id();  // shares (1, 1) with A
    C = chart.AddSeries(Line({{8, 8}})).Id();
  }
  std::optional<PointHit> Hit(TDoublePoint pixel, const TargetList& targets) {
    // A default-constructed TargetList covers every series; the radius is 4 pixels throughout.
    return NearestPoint(chart, TenPixelsPerUnit(), pixel, 4, targets);
  }
  TChart chart;
  SeriesId A = NoSeries;
  SeriesId B = NoSeries;
  SeriesId C = NoSeries;
};

TEST_F(ChartHitTest, TieBetweenSeriesGoesToTheFirstInTheList) {
  const auto hit = Hit({10, 90}, TargetList());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Series, A);
  // After the move B comes first in the chart, so the same tie now goes to B.
  chart.MoveSeries(1, 0);
  EXPECT_EQ(Hit({10, 90}, TargetList())->Series, B);
}

TEST_F(ChartHitTest, TargetListRestrictsTheSeries) {
  TargetList onlyB;
  onlyB.Append(B);
  ASSERT_TRUE(Hit({10, 90}, onlyB));
  EXPECT_EQ(Hit({10, 90}, onlyB)->Series, B);
  EXPECT_FALSE(Hit({80, 20}, onlyB));  // C is not listed
  EXPECT_EQ(Hit({80, 20}, TargetList())->Series, C);
}

TEST_F(ChartHitTest, TargetListNeverPointsAtAnotherSeriesAfterADelete) {
  TargetList list;
  list.Append(B);
  list.Append(C);
  // The list holds series ids, not positions, so it still finds C after C moves down into position
  // 1.
  chart.DeleteSeries(1);  // B goes; C moves into its position
  EXPECT_EQ(Hit({10, 90}, list), std::nullopt);  // A is not listed, B is gone
  const auto hit = Hit({80, 20}, list);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Series, C);
  // a new series at B's old position is not taken for B
  chart.InsertSeries(1, Line({{1, 1}}));
  EXPECT_EQ(Hit({10, 90}, list), std::nullopt);
}

TEST_F(ChartHitTest, HiddenSeriesGiveWayToTheNextNearest) {
  // A, at position 0, is hidden, so the tie at (10, 90) is left to B alone.
  chart.Series(0).SetActive(false);
  const auto hit = Hit({10, 90}, TargetList());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Series, B);
}

TEST(TargetListTest, AppendTurnsAllIntoAnExplicitList) {
  // A fresh list covers every id; the first Append turns it into an explicit list of exactly the
  // ids appended.
  TargetList list;
  EXPECT_TRUE(list.IsAll());
  EXPECT_TRUE(list.Covers(42));
  list.Append(3);
  EXPECT_FALSE(list.IsAll());
  EXPECT_TRUE(list.Covers(3));
  EXPECT_FALSE(list.Covers(42));
  list.Append(3);  // listed twice, as the tools do
  list.Append(9);
  // Duplicates are kept in the order they were appended; Reset returns to covering every id.
  EXPECT_EQ(list.Ids(), (std::vector<SeriesId>{3, 3, 9}));
  list.Reset();
  EXPECT_TRUE(list.IsAll());
  EXPECT_TRUE(list.Covers(42));
}

TEST(TargetListTest, RemovingTheLastListedSeriesLeavesAListOfNone) {
  TargetList list;
  // Remove on a list that covers every series changes nothing.
  list.Remove(3);  // every series stays covered
  EXPECT_TRUE(list.IsAll());
  list.Append(3);
  list.Append(9);
  list.Append(3);
  // Every copy of the id is removed, not only the first.
  list.Remove(3);
  EXPECT_EQ(list.Ids(), (std::vector<SeriesId>{9}));
  list.Remove(9);
  // Once the last id is removed, the list covers nothing; it does not fall back to covering every
  // series.
  EXPECT_FALSE(list.IsAll());
  EXPECT_FALSE(list.Covers(9));
  EXPECT_FALSE(list.Covers(42));
  list.Append(5);
  EXPECT_TRUE(list.Covers(5));
}

// The nearest point by measuring every point, as the search did before it
// had an index of the points.
std::optional<PointHit> ScanNearest(const TChartSeries& s, const std::vector<TDoublePoint>& points,
                                    const ChartMapping& m, TDoublePoint pixel, double radius) {
  // The points are passed in already mapped to graph coordinates, so polar series are measured
  // where they are drawn.
  std::optional<PointHit> best;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TDoublePoint g = points[i];
    if (!std::isfinite(g.X) || !std::isfinite(g.Y)) continue;
    const TDoublePoint image = m.GraphToImage(g);
    const double d = std::hypot(image.X - pixel.X, image.Y - pixel.Y);
    // The strict < keeps the earlier of two equal distances, so ties go to the lowest index; the d
    // <= radius test makes the radius inclusive, so a radius of 0 hits only a point exactly under
    // the mouse.
    if (d <= radius && (!best || d < best->Distance)) best = PointHit{s.Id(), i, d};
  }
  return best;
}

// Smith traces of thousands of points are searched through an index of
// their points; it finds exactly the point the full scan finds, ties going
// to the lowest index, for random traces, views and mouse positions.
TEST(HitTestTest, IndexedSearchFindsWhatTheFullScanFinds) {
  std::mt19937_64 engine(3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Builds a polar series from (angle, radius) pairs.
  auto polar = [](const std::vector<TDoublePoint>& angleRadius) {
    auto s = std::make_unique<TPolarSeries>();
    for (const auto& p : angleRadius) s->AddXY(p.X, p.Y);
    return s;
  };
  std::vector<std::unique_ptr<TChartSeries>> traces;
  {
    std::vector<TDoublePoint> disc, walk, repeated, ray, odd;
    double a = 0, r = 25;
    for (int i = 0; i < 2500; ++i) {
      // The square root spreads the points evenly over the area of a disc of radius 50 instead of
      // crowding them near the centre.
      disc.push_back({2 * 3.141592653589793 * unit(engine), 50 * std::sqrt(unit(engine))});
      a += 0.02 * (unit(engine) - 0.5);
      r = std::clamp(r + (unit(engine) - 0.5), 0.0, 50.0);
      walk.push_back({a, r});
      // The 35 distinct places are each repeated many times, so the lowest-index rule is tested on
      // many exact ties.
      repeated.push_back({double(i % 7), double(i % 5) * 10});  // 35 places, each many times
      ray.push_back({1.0, unit(engine) * 50});
      // Mostly the disc points, with NaN and infinite entries mixed in at regular steps.
      odd.push_back(i % 97 == 0 ? TDoublePoint{NaN, 1} : i % 89 == 0 ? TDoublePoint{0, std::numeric_limits<double>::infinity()}
                                                                      : disc.back());
    }
    for (const auto* points : {&disc, &walk, &repeated, &ray, &odd}) traces.push_back(polar(*points));
    // A line series whose x does not ascend is searched the same way.
    auto line = std::make_unique<TLineSeries>();
    for (int i = 0; i < 2500; ++i) line->AddXY(100 * unit(engine), 100 * unit(engine));
    traces.push_back(std::move(line));
    // 1000 identical points: every probe that hits them must report index 0.
    auto same = polar(std::vector<TDoublePoint>(1000, TDoublePoint{0.5, 20}));
    traces.push_back(std::move(same));
  }
  const PlotArea area{40, 30, 700, 600};
  // The views range from a small window into the traces to one so large that a trace of radius 50
  // shrinks to about 3.5 pixels, so a radius can cover a few points or all of them.
  const ViewRectangle views[] = {{-60, 60, -60, 60}, {-1, 1, -0.5, 0.5}, {10, 10.2, 3, 3.15}, {-5000, 5000, -5000, 5000},
                                 {-10, 110, -10, 110}};
  int found = 0;
  for (const auto& trace : traces) {
    std::vector<TDoublePoint> points;  // where GraphPoint puts them
    // Taken from GraphPoint, so polar traces are compared at their drawn positions.
    for (std::size_t i = 0; i < trace->Count(); ++i) points.push_back(trace->GraphPoint(i));
    for (const ViewRectangle& view : views) {
      const ChartMapping m = *ChartMapping::Create(view, area);
      for (int k = 0; k < 150; ++k) {
        TDoublePoint pixel{area.Left + area.Width * unit(engine), area.Top + area.Height * unit(engine)};
        // Now and then right on a point, where ties are likeliest.
        if (k % 10 == 0) {
          const TDoublePoint g = points[std::size_t(engine() % points.size())];
          // Non-finite points are left out, because they cannot be mapped to a pixel and would
          // leave the probe at its random place.
          if (std::isfinite(g.X) && std::isfinite(g.Y)) pixel = m.GraphToImage(g);
        }
        for (double radius : {0.0, 4.0, 25.0}) {
          const auto expected = ScanNearest(*trace, points, m, pixel, radius);
          const auto hit = NearestPointOfSeries(*trace, m, pixel, radius, HitTargets::Points);
          ASSERT_EQ(hit.has_value(), expected.has_value()) << k;
          if (!hit) continue;
          ++found;
          ASSERT_EQ(hit->Index, expected->Index) << k;
          // Distance must match the scan exactly, not only nearly, so the search must measure
          // distances the same way as the scan.
          ASSERT_EQ(hit->Distance, expected->Distance) << k;
        }
      }
    }
  }
  // Guards against a comparison that passes only because neither search ever hits.
  EXPECT_GT(found, 1500);  // the cases above hit often enough to mean something

  // Two points equally near the mouse in buckets of their own: the lower
  // index wins, whichever bucket is searched first.
  TLineSeries falling;
  // x falls from 999 to 0, so the point at x is index 999 - x and the series is not ascending.
  for (int i = 0; i < 1000; ++i) falling.AddXY(999 - i, 0);
  const ChartMapping m = *ChartMapping::Create({0, 1000, -500, 500}, {0, 0, 1000, 1000});
  for (int x = 1; x < 999; x += 7) {
    // With one pixel per unit, the mouse sits 0.5 pixels from the points at x - 1 and at x. Their
    // indices are 1000 - x and 999 - x, so the lower index, 999 - x, must win.
    const TDoublePoint pixel{m.XGraphToImage(x - 0.5), m.YGraphToImage(0)};
    const auto hit = NearestPointOfSeries(falling, m, pixel, 4, HitTargets::Points);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Index, std::size_t(999 - x)) << x;
  }
}

}  // namespace
