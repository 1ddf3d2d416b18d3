/*
 * Tests the point storage of TLineSeries and TPolarSeries: values, labels and colours by index,
 * range errors, AddPoints, lazily stored colours, labelers, spans, the ascending-x flag, polar
 * positions and bounds, mark texts, defaults, tags and ids. Series stand alone or live in a
 * TChart; a chart is needed only where a test deletes a series.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "plot/tchart.h"
#include "plot/tlineseries.h"
#include "plot/tpolarseries.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(SeriesTest, PointsKeepValuesLabelsAndColoursByIndex) {
  TLineSeries s;
  EXPECT_TRUE(s.IsEmpty());
  // AddXY returns the index of the new point.
  EXPECT_EQ(s.AddXY(1.5, -3.25, "1.5 GHz -3.25||T"), 0u);
  EXPECT_EQ(s.AddXY(2.0, -4.0, "b", clRed), 1u);
  ASSERT_EQ(s.Count(), 2u);
  EXPECT_EQ(s.GetXValue(0), 1.5);
  EXPECT_EQ(s.GetYValue(0), -3.25);
  EXPECT_EQ(s.GetLabel(0), "1.5 GHz -3.25||T");
  // A point added without a colour reports clTAColor.
  EXPECT_EQ(s.GetColor(0), clTAColor);
  EXPECT_EQ(s.GetColor(1), clRed);

  s.SetXValue(1, 7);
  s.SetYValue(1, 8);
  s.SetLabel(1, "c");
  s.SetColor(1, clBlue);
  EXPECT_EQ(s.GetXValue(1), 7);
  EXPECT_EQ(s.GetYValue(1), 8);
  EXPECT_EQ(s.GetLabel(1), "c");
  EXPECT_EQ(s.GetColor(1), clBlue);

  s.Clear();
  EXPECT_EQ(s.Count(), 0u);
}

TEST(SeriesTest, IndexOutsideThePointsIsAListIndexError) {
  TLineSeries s;
  s.AddXY(1, 2);
  EXPECT_THROW(s.GetXValue(1), std::out_of_range);
  EXPECT_THROW(s.GetLabel(5), std::out_of_range);
  EXPECT_THROW(s.SetYValue(1, 0), std::out_of_range);
  EXPECT_THROW(s.SetLabel(1, "x"), std::out_of_range);
  EXPECT_THROW(s.MarkText(1), std::out_of_range);
}

TEST(SeriesTest, AddPointsAppendsInOrderWithoutLabelsOrColours) {
  TLineSeries s;
  s.AddXY(0, 5, "first", clRed);
  const std::vector<double> xs = {1, 2, 3};
  const std::vector<double> ys = {-1, NaN};
  // Only two pairs are added, because ys is shorter; the NaN y is stored as it is.
  s.AddPoints(xs, ys);  // the shorter decides
  ASSERT_EQ(s.Count(), 3u);
  EXPECT_EQ(s.XValues(), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(s.GetYValue(1), -1);
  EXPECT_TRUE(std::isnan(s.GetYValue(2)));
  EXPECT_EQ(s.GetLabel(0), "first");
  EXPECT_EQ(s.GetLabel(2), "");
  EXPECT_EQ(s.GetColor(0), clRed);
  EXPECT_EQ(s.GetColor(2), clTAColor);
  // The NaN y is left out of the span.
  EXPECT_EQ(s.YSpan(), (TDoublePoint{-1, 5}));
}

TEST(SeriesTest, ColoursAreKeptOnlyOnceAPointHasItsOwn) {
  TLineSeries s;
  s.AddXY(0, 0);
  s.AddPoints(std::vector<double>{1, 2}, std::vector<double>{1, 2});
  // No colour is stored until a point gets one other than clTAColor; GetColor still answers for
  // every index below Count.
  EXPECT_TRUE(s.Colors().empty());
  EXPECT_EQ(s.GetColor(2), clTAColor);
  EXPECT_THROW(s.GetColor(3), std::out_of_range);
  s.SetColor(1, clTAColor);  // no change
  EXPECT_TRUE(s.Colors().empty());
  s.SetColor(1, clRed);
  // Once one point has its own colour, every point gets an entry, and points added later extend
  // the list.
  EXPECT_EQ(s.Colors(), (std::vector<TColor>{clTAColor, clRed, clTAColor}));
  s.AddXY(3, 3);
  s.AddXY(4, 4, "", clBlue);
  EXPECT_EQ(s.Colors(), (std::vector<TColor>{clTAColor, clRed, clTAColor, clTAColor, clBlue}));

  TLineSeries t;
  t.AddXY(0, 0);
  t.AddXY(1, 1, "", clGreen);
  EXPECT_EQ(t.Colors(), (std::vector<TColor>{clTAColor, clGreen}));
}

TEST(SeriesTest, LabelerWritesLabelsAsTheyReadWhenThePointWasWritten) {
  TLineSeries s;
  auto labeler = [](const char* tag) {
    return [tag](std::size_t i, double x, double y) {
      return tag + std::to_string(i) + ":" + std::to_string(int(x)) + "," + std::to_string(int(y));
    };
  };
  // While a labeler is set, the label passed to AddXY is dropped and GetLabel computes the label
  // from the index and the current values.
  s.SetLabeler(labeler(""));
  EXPECT_TRUE(s.HasLabeler());
  s.AddXY(1, 2, "dropped");
  s.AddXY(3, 4);
  EXPECT_EQ(s.GetLabel(0), "0:1,2");
  EXPECT_EQ(s.MarkText(1), "1:3,4");
  EXPECT_THROW(s.GetLabel(2), std::out_of_range);
  s.AddXY(6, 7);
  s.AddXY(8, 9);
  s.AddXY(10, 11);

  // A point keeps its label when its values change, and so does one whose
  // label is set; those two alone are stored.
  s.SetYValue(1, 9);
  EXPECT_EQ(s.GetLabel(1), "1:3,4");
  s.SetLabel(0, "own");
  EXPECT_EQ(s.GetLabel(0), "own");
  EXPECT_TRUE(s.HasLabeler());
  EXPECT_EQ(s.StoredLabelIndices(), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(s.GetLabel(2), "2:6,7");

  // Mapping every x at once stores nothing: the labeler sees the new values.
  TChartSeries* const mapped[] = {&s};
  // MapXValues changes every x without storing any label, so the labeler sees the doubled values:
  // point 2 now reads x 12.
  TChartSeries::MapXValues(
      mapped, [](std::span<double> xs) { for (double& x : xs) x *= 2; }, RunPartsInTurn);
  EXPECT_EQ(s.GetXValue(2), 12);
  EXPECT_EQ(s.GetLabel(2), "2:12,7");
  EXPECT_EQ(s.GetLabel(1), "1:3,4");
  // A labeler in place of another keeps the stored labels.
  s.SetLabeler(labeler("new "));
  // Point 3 was added as (8, 9) and its x was doubled to 16; point 0 keeps its stored label.
  EXPECT_EQ(s.GetLabel(3), "new 3:16,9");
  EXPECT_EQ(s.GetLabel(0), "own");

  // Once most points have labels of their own, all are stored.
  s.SetXValue(4, 0);
  EXPECT_FALSE(s.HasLabeler());
  EXPECT_EQ(s.GetLabel(4), "new 4:20,11");
  EXPECT_EQ(s.GetLabel(3), "new 3:16,9");
  s.SetXValue(3, 1);
  EXPECT_EQ(s.GetLabel(3), "new 3:16,9");

  // Dropping the labeler stores what it wrote.
  TLineSeries t;
  t.SetLabeler([](std::size_t, double x, double) { return std::to_string(int(x)); });
  t.AddXY(8, 0);
  // Removing the labeler stores the label it computed, "8", which later value changes leave alone.
  t.SetLabeler(nullptr);
  t.SetXValue(0, 1);
  EXPECT_EQ(t.GetLabel(0), "8");
  // A labeler in place of stored labels drops them.
  t.SetLabel(0, "stored");
  // Setting a labeler drops the stored "stored", so the label is computed again from the current x
  // of 1.
  t.SetLabeler([](std::size_t, double x, double) { return std::to_string(int(x)); });
  EXPECT_EQ(t.GetLabel(0), "1");
}

TEST(SeriesTest, SeriesColourStandsInForUncolouredPoints) {
  TLineSeries s;
  s.SetSeriesColor(clBlue);
  s.AddXY(0, 0);
  s.AddXY(1, 1, "", clRed);
  // PointColor falls back to the series colour for uncoloured points, and follows later changes of
  // the series colour.
  EXPECT_EQ(s.PointColor(0), clBlue);
  EXPECT_EQ(s.PointColor(1), clRed);
  s.SetSeriesColor(clGreen);
  EXPECT_EQ(s.PointColor(0), clGreen);
  EXPECT_EQ(s.ResolveColor(s.Pointer().BrushColor), clGreen);
}

struct SpanCase {
  std::vector<TDoublePoint> Points;
  std::optional<TDoublePoint> X;
  std::optional<TDoublePoint> Y;
};

TEST(SeriesTest, SpansSkipNonFiniteValues) {
  const std::vector<SpanCase> cases = {
      {{}, std::nullopt, std::nullopt},
      {{{1, 5}}, TDoublePoint{1, 1}, TDoublePoint{5, 5}},
      {{{1, -40}, {2, -3}, {3, -10}}, TDoublePoint{1, 3}, TDoublePoint{-40, -3}},
      {{{NaN, 1}, {2, Inf}, {3, 2}, {-Inf, NaN}}, TDoublePoint{2, 3}, TDoublePoint{1, 2}},
      {{{NaN, NaN}}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    TLineSeries s;
    for (const auto& p : c.Points) s.AddXY(p.X, p.Y);
    EXPECT_EQ(s.XSpan(), c.X);
    EXPECT_EQ(s.YSpan(), c.Y);
  }
}

TEST(SeriesTest, SpansFollowChangedValues) {
  TLineSeries s;
  s.AddXY(1, 1);
  s.AddXY(2, 2);
  EXPECT_EQ(s.XSpan(), (TDoublePoint{1, 2}));
  s.SetXValue(0, -5);
  s.SetYValue(1, 9);
  // Spans follow SetXValue and SetYValue, and may shrink or grow as values change.
  EXPECT_EQ(s.XSpan(), (TDoublePoint{-5, 2}));
  EXPECT_EQ(s.YSpan(), (TDoublePoint{1, 9}));
  s.AddXY(NaN, 100);
  // The NaN x is left out of the x span, while its y of 100 still widens the y span.
  EXPECT_EQ(s.XSpan(), (TDoublePoint{-5, 2}));
  EXPECT_EQ(s.YSpan(), (TDoublePoint{1, 100}));
}

struct AscendingCase {
  std::vector<double> Xs;
  bool Ascending;
};

TEST(SeriesTest, AscendingXNeedsFiniteNonDecreasingValues) {
  const std::vector<AscendingCase> cases = {
      {{}, true},
      {{1}, true},
      {{1, 2, 3}, true},
      {{1, 1, 2}, true},
      {{1, 3, 2}, false},
      {{1, NaN, 3}, false},
      {{1, 2, Inf}, false},
  };
  for (const auto& c : cases) {
    TLineSeries s;
    for (double x : c.Xs) s.AddXY(x, 0);
    EXPECT_EQ(s.XAscending(), c.Ascending) << c.Xs.size();
  }
  TLineSeries s;
  s.AddXY(1, 0);
  s.AddXY(2, 0);
  ASSERT_TRUE(s.XAscending());
  // The flag is recomputed when a value changes.
  s.SetXValue(0, 3);
  EXPECT_FALSE(s.XAscending());
}

TEST(SeriesTest, PolarPointsStandAtRadiusTimesCosineAndSine) {
  TPolarSeries s;
  EXPECT_EQ(s.Kind(), SeriesKind::Polar);
  // X is the angle in radians and Y the radius; GraphPoint places the point at (radius * cos,
  // radius * sin).
  s.AddXY(0, 50);
  s.AddXY(std::numbers::pi / 2, 2);
  s.AddXY(std::numbers::pi, 50);
  const TDoublePoint a = s.GraphPoint(0);
  const TDoublePoint b = s.GraphPoint(1);
  const TDoublePoint c = s.GraphPoint(2);
  EXPECT_DOUBLE_EQ(a.X, 50);
  EXPECT_DOUBLE_EQ(a.Y, 0);
  // cos(pi / 2) is not exactly zero in doubles, hence the tolerance.
  EXPECT_NEAR(b.X, 0, 1e-12);
  EXPECT_DOUBLE_EQ(b.Y, 2);
  EXPECT_DOUBLE_EQ(c.X, -50);
  // The bounds are taken over the drawn positions, not over the raw angle and radius values.
  const auto bounds = s.GraphBounds();
  ASSERT_TRUE(bounds);
  EXPECT_DOUBLE_EQ(bounds->XMin, -50);
  EXPECT_DOUBLE_EQ(bounds->XMax, 50);
  EXPECT_NEAR(bounds->YMin, 0, 1e-12);
  EXPECT_DOUBLE_EQ(bounds->YMax, 2);
  // the raw spans stay those of angle and radius
  EXPECT_EQ(s.YSpan(), (TDoublePoint{2, 50}));
}

TEST(SeriesTest, GraphBoundsSkipPointsWithANonFiniteCoordinate) {
  TLineSeries s;
  s.AddXY(1, NaN);
  // A point with any non-finite coordinate is left out, and a series with no usable point has no
  // bounds.
  EXPECT_FALSE(s.GraphBounds());
  s.AddXY(2, 3);
  s.AddXY(Inf, 100);
  s.AddXY(4, -1);
  const auto bounds = s.GraphBounds();
  ASSERT_TRUE(bounds);
  EXPECT_EQ(*bounds, (ViewRectangle{2, 4, -1, 3}));
}

TEST(SeriesTest, MarkTextFollowsTheMarksStyle) {
  TLineSeries s;
  s.AddXY(0.25, -3.5, "5.0");
  s.AddXY(1, 2, "");
  EXPECT_EQ(s.MarkText(0), "5.0");
  // With the default style the mark text is the label, and an empty label gives no mark.
  EXPECT_EQ(s.MarkText(1), "");  // empty label: no mark
  TChartMarks marks = s.Marks();
  marks.Style = MarksStyle::Value;
  s.SetMarks(marks);
  // The Value style shows y and the XValue style shows x, ignoring the label.
  EXPECT_EQ(s.MarkText(0), "-3.5");
  marks.Style = MarksStyle::XValue;
  s.SetMarks(marks);
  EXPECT_EQ(s.MarkText(0), "0.25");
}

TEST(SeriesTest, DefaultsAreThoseTheHelpersRelyOn) {
  TLineSeries s;
  EXPECT_EQ(s.Kind(), SeriesKind::Line);
  EXPECT_TRUE(s.Active());
  EXPECT_TRUE(s.ShowInLegend());
  EXPECT_FALSE(s.HasTag());
  EXPECT_EQ(s.Pointer().Style, psRectangle);
  EXPECT_FALSE(s.Pointer().Visible);
  EXPECT_EQ(s.LineWidth(), 1);
  EXPECT_EQ(s.SeriesColor(), clBlack);
  EXPECT_FALSE(s.Marks().Visible);
  EXPECT_EQ(s.Owner(), nullptr);
}

struct Probe {
  int Kind = 0;
};

TEST(SeriesTest, TagIsOwnedAndDestroyedWithTheSeries) {
  // Counts owners, so the test can see the series release its tag.
  auto shared = std::make_shared<int>(7);
  {
    TChart chart;
    auto& s = chart.AddSeries(std::make_unique<TLineSeries>());
    s.SetTag(std::shared_ptr<int>(shared));
    EXPECT_TRUE(s.HasTag());
    // The series holds a second owner of the int.
    EXPECT_EQ(shared.use_count(), 2);
    ASSERT_NE(s.TagAs<std::shared_ptr<int>>(), nullptr);
    EXPECT_EQ(**s.TagAs<std::shared_ptr<int>>(), 7);
    // TagAs returns nullptr when the stored tag has another type.
    EXPECT_EQ(s.TagAs<Probe>(), nullptr);  // another type is not there
    chart.DeleteSeries(0);
    // Deleting the series from the chart destroys its tag, and the count drops back to 1.
    EXPECT_EQ(shared.use_count(), 1);
  }
  TLineSeries s;
  s.SetTag(Probe{1});
  ASSERT_NE(s.TagAs<Probe>(), nullptr);
  EXPECT_EQ(s.TagAs<Probe>()->Kind, 1);
  // Setting an empty tag clears it.
  s.SetTag({});
  EXPECT_FALSE(s.HasTag());
}

TEST(SeriesTest, IdentitiesAreUniqueAndNeverZero) {
  TLineSeries a;
  TPolarSeries b;
  TLineSeries c;
  // Ids are never NoSeries and differ across series of both kinds.
  EXPECT_NE(a.Id(), NoSeries);
  EXPECT_NE(a.Id(), b.Id());
  EXPECT_NE(b.Id(), c.Id());
  EXPECT_NE(a.Id(), c.Id());
}

}  // namespace
