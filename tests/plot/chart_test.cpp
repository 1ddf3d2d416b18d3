/*
 * Tests TChart as an ordered list of owned series with stable identities, and the notices it sends
 * to its listener when the list, a series, a title or a view bound really changes. They also check
 * the geometry of full extents, zooms and pixel mappings. Each test builds a fresh chart, fills it
 * through Line, and reads results back through Titles, a Recorder or the extent getters. Notices
 * are compared as whole sequences, so an extra, missing or reordered notice fails as surely as a
 * wrong one. The view is written as ViewRectangle{XMin, XMax, YMin, YMax}.
 */
#include "plot/tchart.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "plot/tlineseries.h"
#include "plot/tpolarseries.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Builds a line series that stands alone, with the points added in the given order. The caller
// owns it until it is handed to AddSeries, and a lone series sends no notices.
std::unique_ptr<TLineSeries> Line(std::string title, std::vector<TDoublePoint> points = {}) {
  auto s = std::make_unique<TLineSeries>();
  s->SetTitle(std::move(title));
  for (const auto& p : points) s->AddXY(p.X, p.Y);
  return s;
}

// Reads the titles by index, so comparing them checks the order of the list as well as its
// content.
std::vector<std::string> Titles(const TChart& chart) {
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i) titles.push_back(chart.Series(i).Title());
  return titles;
}

TEST(ChartTest, SeriesListKeepsOrderThroughInsertDeleteAndMove) {
  TChart chart;
  chart.AddSeries(Line("a"));
  chart.AddSeries(Line("c"));
  chart.InsertSeries(1, Line("b"));
  // An insert index equal to SeriesCount appends: with a, b and c in the list, index 3 places d
  // last.
  chart.InsertSeries(3, Line("d"));
  EXPECT_EQ(Titles(chart), (std::vector<std::string>{"a", "b", "c", "d"}));
  // MoveSeries lifts the series out and puts it at the target index of the resulting list. So a
  // goes from the front to the end, and moving index 3 back to 1 gives b, a, c, d.
  chart.MoveSeries(0, 3);
  EXPECT_EQ(Titles(chart), (std::vector<std::string>{"b", "c", "d", "a"}));
  chart.MoveSeries(3, 1);
  EXPECT_EQ(Titles(chart), (std::vector<std::string>{"b", "a", "c", "d"}));
  chart.DeleteSeries(1);
  EXPECT_EQ(Titles(chart), (std::vector<std::string>{"b", "c", "d"}));
  chart.ClearSeries();
  EXPECT_EQ(chart.SeriesCount(), 0u);
}

TEST(ChartTest, IndexOutsideTheListIsAListIndexError) {
  TChart chart;
  chart.AddSeries(Line("a"));
  // With one series, 1 is already past the end for reading, deleting and moving.
  EXPECT_THROW(chart.Series(1), std::out_of_range);
  EXPECT_THROW(chart.DeleteSeries(1), std::out_of_range);
  EXPECT_THROW(chart.MoveSeries(0, 1), std::out_of_range);
  // InsertSeries accepts indexes up to SeriesCount, so 2 is the first one it refuses when the
  // count is 1.
  EXPECT_THROW(chart.InsertSeries(2, Line("x")), std::out_of_range);
  EXPECT_THROW(chart.AddSeries(std::unique_ptr<TLineSeries>()), std::invalid_argument);
  // None of the refused calls added or removed anything.
  EXPECT_EQ(chart.SeriesCount(), 1u);
}

TEST(ChartTest, IdentitiesStayWithTheirSeriesThroughDeleteAndReorder) {
  TChart chart;
  const SeriesId a = chart.AddSeries(Line("a")).Id();
  const SeriesId b = chart.AddSeries(Line("b")).Id();
  const SeriesId c = chart.AddSeries(Line("c")).Id();
  // A series added to the chart reports that chart as its owner.
  EXPECT_EQ(chart.Series(0).Owner(), &chart);

  chart.DeleteSeries(0);
  // After a is deleted the list is b, c, so moving index 1 to 0 gives c, b.
  chart.MoveSeries(1, 0);  // c, b
  EXPECT_EQ(chart.IndexOfSeries(c), 0u);
  EXPECT_EQ(chart.IndexOfSeries(b), 1u);
  // A deleted identity finds nothing by either lookup.
  EXPECT_EQ(chart.IndexOfSeries(a), std::nullopt);
  EXPECT_EQ(chart.FindSeries(a), nullptr);
  ASSERT_NE(chart.FindSeries(b), nullptr);
  EXPECT_EQ(chart.FindSeries(b)->Title(), "b");

  // a new series never takes an old identity
  const SeriesId d = chart.AddSeries(Line("d")).Id();
  EXPECT_NE(d, a);
  // Identities only grow, so d ranks above every earlier one, including the deleted a.
  EXPECT_TRUE(d > c);

  // The return value tells whether a series was removed, so a second delete of the same id gives
  // false and leaves the list alone.
  EXPECT_TRUE(chart.DeleteSeriesById(b));
  EXPECT_FALSE(chart.DeleteSeriesById(b));
  EXPECT_EQ(Titles(chart), (std::vector<std::string>{"c", "d"}));
}

// Keeps every notice the chart sends, in order. The listener captures this, so the notices land in
// this object.
class Recorder {
 public:
  explicit Recorder(TChart& chart) {
    chart.SetListener([this](const ChartNotice& n) { Notices.push_back(n); });
  }
  // std::exchange hands back what was gathered and leaves an empty list, so each Take sees only
  // the notices since the previous Take.
  std::vector<ChartNotice> Take() { return std::exchange(Notices, {}); }
  std::vector<ChartNotice> Notices;
};

TEST(ChartTest, ListChangesAreReportedWithTheSeriesIdentity) {
  TChart chart;
  Recorder rec(chart);
  const SeriesId a = chart.AddSeries(Line("a")).Id();
  // An insert at the front still reports SeriesAdded, carrying the new series' own id.
  const SeriesId b = chart.InsertSeries(0, Line("b")).Id();
  // The notice names the series that moved (b, at index 0), not its new index.
  chart.MoveSeries(0, 1);
  // After the move the list is a, b, so deleting index 0 removes a.
  chart.DeleteSeries(0);
  // A clear sends a single SeriesCleared with NoSeries rather than one removal per series.
  chart.ClearSeries();
  chart.ClearSeries();  // nothing left: no notice
  const std::vector<ChartNotice> expected = {
      {ChartChange::SeriesAdded, a},   {ChartChange::SeriesAdded, b},
      {ChartChange::SeriesMoved, b},   {ChartChange::SeriesRemoved, a},
      {ChartChange::SeriesCleared, NoSeries},
  };
  EXPECT_EQ(rec.Take(), expected);
}

// The lambdas in the table capture nothing, so they convert to this plain function pointer. The
// series id for each expected notice is filled in when the case runs.
struct SeriesChangeCase {
  const char* Name;
  void (*Change)(TChartSeries&);
  std::vector<ChartChange> Expected;
};

TEST(ChartTest, SeriesChangesAreReportedOnlyWhenSomethingChanges) {
  // A field set to the value it already holds sends nothing, and a NaN is never equal to itself,
  // so every NaN store counts as a change. Points and labels report SeriesData; title, colour,
  // markers and activity report SeriesStyle; the tag reports nothing.
  const std::vector<SeriesChangeCase> cases = {
      {"add point", [](TChartSeries& s) { s.AddXY(3, 3); }, {ChartChange::SeriesData}},
      {"same x", [](TChartSeries& s) { s.SetXValue(0, 1); }, {}},
      {"new x", [](TChartSeries& s) { s.SetXValue(0, 2); }, {ChartChange::SeriesData}},
      {"nan y always changes", [](TChartSeries& s) { s.SetYValue(0, NaN); s.SetYValue(0, NaN); },
       {ChartChange::SeriesData, ChartChange::SeriesData}},
      {"label", [](TChartSeries& s) { s.SetLabel(0, "new"); }, {ChartChange::SeriesData}},
      {"same label", [](TChartSeries& s) { s.SetLabel(0, "p"); }, {}},
      {"clear", [](TChartSeries& s) { s.Clear(); }, {ChartChange::SeriesData}},
      {"title", [](TChartSeries& s) { s.SetTitle("t2"); }, {ChartChange::SeriesStyle}},
      {"same title", [](TChartSeries& s) { s.SetTitle("t"); }, {}},
      {"colour", [](TChartSeries& s) { s.SetSeriesColor(clRed); }, {ChartChange::SeriesStyle}},
      {"markers", [](TChartSeries& s) { s.SetPointerVisible(true); }, {ChartChange::SeriesStyle}},
      {"same marker style", [](TChartSeries& s) { s.SetPointerStyle(psRectangle); }, {}},
      {"hide", [](TChartSeries& s) { s.SetActive(false); }, {ChartChange::SeriesStyle}},
      {"tag", [](TChartSeries& s) { s.SetTag(5); }, {}},
      {"bulk", [](TChartSeries& s) {
         // Inside BeginUpdate/EndUpdate the hundred points and the title are gathered. EndUpdate
         // then sends one SeriesStyle followed by one SeriesData.
         s.BeginUpdate();
         for (int i = 0; i < 100; ++i) s.AddXY(i, i);
         s.SetTitle("bulk");
         s.EndUpdate();
       },
       {ChartChange::SeriesStyle, ChartChange::SeriesData}},
      {"nested bulk", [](TChartSeries& s) {
         s.BeginUpdate();
         s.BeginUpdate();
         s.AddXY(5, 5);
         // Only the outermost EndUpdate sends, so this inner one sends nothing and the next AddXY
         // is still held back.
         s.EndUpdate();
         s.AddXY(6, 6);
         s.EndUpdate();
       },
       {ChartChange::SeriesData}},
  };
  for (const auto& c : cases) {
    TChart chart;
    // Every case starts from series "t" with the one point (1, 1) labelled "p", so the "same"
    // cases write back exactly these values.
    auto& s = chart.AddSeries(Line("t", {{1, 1}}));
    s.SetLabel(0, "p");
    // The recorder is attached after setup, so the notices from adding the series and setting its
    // label are not counted.
    Recorder rec(chart);
    c.Change(s);
    std::vector<ChartNotice> expected;
    for (ChartChange change : c.Expected) expected.push_back({change, s.Id()});
    EXPECT_EQ(rec.Take(), expected) << c.Name;
  }
}

TEST(ChartTest, SeriesStandingAloneReportNothing) {
  TChart chart;
  Recorder rec(chart);
  auto s = Line("alone", {{1, 1}, {2, 2}});
  s->SetSeriesColor(clRed);
  // Changing a series that is not in a chart sends nothing to the chart's listener.
  EXPECT_TRUE(rec.Take().empty());
  chart.AddSeries(std::move(s));
  // Adding the series afterwards sends just its one SeriesAdded.
  EXPECT_EQ(rec.Take().size(), 1u);
}

TEST(ChartTest, ChartWideUpdateSendsOneReset) {
  TChart chart;
  Recorder rec(chart);
  chart.BeginUpdate();
  chart.AddSeries(Line("a", {{1, 1}}));
  chart.Series(0).SetTitle("b");
  chart.SetBottomAxisTitle("Frequency (GHz)");
  chart.EndUpdate();
  // A chart-wide update turns the add, the series title and the axis title into a single Reset
  // with NoSeries.
  EXPECT_EQ(rec.Take(), (std::vector<ChartNotice>{{ChartChange::Reset, NoSeries}}));
  chart.BeginUpdate();
  chart.EndUpdate();
  // An update with no change in it sends nothing.
  EXPECT_TRUE(rec.Take().empty());
}

TEST(ChartTest, TitlesAndSwitchesReportRealChanges) {
  TChart chart;
  Recorder rec(chart);
  chart.SetBottomAxisTitle("Frequency (Hz)");
  chart.SetBottomAxisTitle("Frequency (Hz)");
  chart.SetLeftAxisTitle("dB");
  chart.SetTitle("Graph");
  chart.SetLegendVisible(false);
  chart.SetAxesVisible(false);
  chart.SetProportional(true);
  // The repeated bottom axis title sends nothing, leaving five Appearance notices. SetProportional
  // alters the view, so it sends ViewChanged.
  const std::vector<ChartNotice> expected = {
      {ChartChange::Appearance}, {ChartChange::Appearance}, {ChartChange::Appearance},
      {ChartChange::Appearance}, {ChartChange::Appearance}, {ChartChange::ViewChanged}};
  EXPECT_EQ(rec.Take(), expected);
  EXPECT_EQ(chart.BottomAxisTitle(), "Frequency (Hz)");
  EXPECT_EQ(chart.LeftAxisTitle(), "dB");
}

TEST(ChartTest, FullExtentSkipsNonFiniteEmptyAndHiddenSeries) {
  TChart chart;
  chart.AddSeries(Line("a", {{1, -40}, {NaN, 1000}, {3, -3}, {Inf, 5}}));
  chart.AddSeries(Line("empty"));
  chart.AddSeries(Line("nan only", {{NaN, NaN}}));
  auto& hidden = chart.AddSeries(Line("hidden", {{-100, 100}}));
  hidden.SetActive(false);
  // Points with a NaN or infinite coordinate are skipped, so 1000 and 5 do not raise YMax above
  // -3. The empty series, the NaN-only series and the inactive series add nothing.
  EXPECT_EQ(chart.FullExtent(), (ViewRectangle{1, 3, -40, -3}));
  hidden.SetActive(true);
  // Once active again, the hidden point (-100, 100) stretches XMin and YMax.
  EXPECT_EQ(chart.FullExtent(), (ViewRectangle{-100, 3, -40, 100}));
}

TEST(ChartTest, FullExtentWidensZeroSpans) {
  TChart chart;
  EXPECT_EQ(chart.FullExtent(), (ViewRectangle{-1, 1, -1, 1}));  // nothing: (0, 0) widened
  chart.AddSeries(Line("one point", {{5, -20}}));
  // One point gives a zero span on both axes, and each is widened by a tenth of its magnitude on
  // both sides: x 5 becomes 4.5..5.5, y -20 becomes -22..-18.
  const ViewRectangle full = chart.FullExtent();
  EXPECT_DOUBLE_EQ(full.XMin, 4.5);
  EXPECT_DOUBLE_EQ(full.XMax, 5.5);
  EXPECT_DOUBLE_EQ(full.YMin, -22);
  EXPECT_DOUBLE_EQ(full.YMax, -18);
  EXPECT_TRUE(full.IsUsable());
}

// The TChartExtent literals give the four bounds and then their four use flags, in the order XMin,
// XMax, YMin, YMax.
struct ExtentCase {
  const char* Name;
  TChartExtent Extent;
  ViewRectangle Expected;
};

TEST(ChartTest, BoundsInForceReplaceTheirSide) {
  // data spans x 1..3, y -40..-3
  const std::vector<ExtentCase> cases = {
      {"none in force", {0, 10, 0, 10, false, false, false, false}, {1, 3, -40, -3}},
      {"x fixed", {0, 10, 0, 10, true, true, false, false}, {0, 10, -40, -3}},
      {"one side", {0, 10, -50, 0, false, false, false, true}, {1, 3, -40, 0}},
      {"all four", {2, 2.5, -10, -5, true, true, true, true}, {2, 2.5, -10, -5}},
      {"non-finite bound fits data", {NaN, Inf, 0, 0, true, true, false, false}, {1, 3, -40, -3}},
      {"reversed bounds are ordered", {10, 0, 0, 0, true, true, false, false}, {0, 10, -40, -3}},
      {"equal bounds are widened", {5, 5, 0, 0, true, true, false, false}, {4.5, 5.5, -40, -3}},
  };
  for (const auto& c : cases) {
    TChart chart;
    chart.AddSeries(Line("a", {{1, -40}, {3, -3}}));
    // A bound replaces only its own side, and only when its flag is set. A non-finite bound falls
    // back to the data, reversed bounds are swapped, and equal bounds are widened like a zero data
    // span (5 becomes 4.5..5.5).
    chart.SetExtent(c.Extent);
    const ViewRectangle got = chart.FullExtent();
    EXPECT_DOUBLE_EQ(got.XMin, c.Expected.XMin) << c.Name;
    EXPECT_DOUBLE_EQ(got.XMax, c.Expected.XMax) << c.Name;
    EXPECT_DOUBLE_EQ(got.YMin, c.Expected.YMin) << c.Name;
    EXPECT_DOUBLE_EQ(got.YMax, c.Expected.YMax) << c.Name;
  }
}

TEST(ChartTest, EverySetOfABoundOrFlagDropsTheZoom) {
  const std::vector<void (*)(TChart&)> setters = {
      [](TChart& c) { c.SetXMin(1); },      [](TChart& c) { c.SetXMax(2); },
      [](TChart& c) { c.SetYMin(3); },      [](TChart& c) { c.SetYMax(4); },
      [](TChart& c) { c.SetUseXMin(true); }, [](TChart& c) { c.SetUseXMax(false); },
      [](TChart& c) { c.SetUseYMin(true); }, [](TChart& c) { c.SetUseYMax(false); },
      [](TChart& c) { c.SetExtent(c.Extent()); },
  };
  for (std::size_t i = 0; i < setters.size(); ++i) {
    TChart chart;
    chart.AddSeries(Line("a", {{0, 0}, {10, 10}}));
    // The chart is zoomed to 2..4 first, so each setter has a zoom to drop.
    ASSERT_TRUE(chart.SetLogicalExtent({2, 4, 2, 4}));
    Recorder rec(chart);
    setters[i](chart);
    EXPECT_FALSE(chart.IsZoomed()) << i;
    EXPECT_EQ(chart.CurrentExtent(), chart.FullExtent()) << i;
    // Even setting the extent to its own value gives exactly one ViewChanged.
    EXPECT_EQ(rec.Take(), (std::vector<ChartNotice>{{ChartChange::ViewChanged}})) << i;
  }
}

TEST(ChartTest, SettingTheSameBoundWithoutZoomSendsNothing) {
  TChart chart;
  Recorder rec(chart);
  // 0 and false match this fresh chart's values, and with no zoom in force no notice is sent.
  chart.SetXMin(0);
  chart.SetUseXMin(false);
  EXPECT_TRUE(rec.Take().empty());
  chart.SetXMin(NaN);  // not-a-number always counts as a change
  EXPECT_EQ(rec.Take().size(), 1u);
}

TEST(ChartTest, ViewFollowsTheSeriesUntilZoomedAndReturnsWithZoomFull) {
  TChart chart;
  auto& s = chart.AddSeries(Line("a", {{0, 0}, {10, 10}}));
  EXPECT_FALSE(chart.IsZoomed());
  EXPECT_EQ(chart.LogicalExtent(), (ViewRectangle{0, 10, 0, 10}));
  s.AddXY(20, -5);
  // While not zoomed, the logical extent follows the data, so the point (20, -5) stretches x and y
  // at once.
  EXPECT_EQ(chart.LogicalExtent(), (ViewRectangle{0, 20, -5, 10}));

  Recorder rec(chart);
  EXPECT_TRUE(chart.SetLogicalExtent({1, 2, 3, 4}));
  EXPECT_TRUE(chart.IsZoomed());
  s.AddXY(100, 100);
  // A zoomed view stays put when data arrives, though the series still reports SeriesData.
  EXPECT_EQ(chart.LogicalExtent(), (ViewRectangle{1, 2, 3, 4}));
  chart.ZoomFull();
  chart.ZoomFull();  // already full: no second notice
  EXPECT_FALSE(chart.IsZoomed());
  // ZoomFull recomputes the extent from the data, taking in the point (100, 100) added while
  // zoomed.
  EXPECT_EQ(chart.LogicalExtent(), (ViewRectangle{0, 100, -5, 100}));
  const std::vector<ChartNotice> expected = {{ChartChange::ViewChanged},
                                             {ChartChange::SeriesData, s.Id()},
                                             {ChartChange::ViewChanged}};
  EXPECT_EQ(rec.Take(), expected);
}

TEST(ChartTest, UnusableViewsAreRefused) {
  TChart chart;
  // The refused views have zero width, zero height, reversed x, a NaN or an infinity. Each returns
  // false and leaves the chart unzoomed.
  const std::vector<ViewRectangle> refused = {
      {1, 1, 0, 1}, {0, 1, 5, 5}, {2, 1, 0, 1}, {NaN, 1, 0, 1}, {0, Inf, 0, 1}};
  for (const auto& view : refused) {
    EXPECT_FALSE(chart.SetLogicalExtent(view));
    EXPECT_FALSE(chart.IsZoomed());
  }
}

TEST(ChartTest, MappingNeedsAPlotArea) {
  TChart chart;
  chart.AddSeries(Line("a", {{0, -40}, {10, 0}}));
  EXPECT_FALSE(chart.Mapping());
  chart.SetPlotArea({50, 20, 0, 200});
  // A plot area of zero width still gives no mapping.
  EXPECT_FALSE(chart.Mapping());
  chart.SetPlotArea({50, 20, 400, 200});
  const auto m = chart.Mapping();
  ASSERT_TRUE(m);
  EXPECT_DOUBLE_EQ(m->XGraphToImage(0), 50);
  EXPECT_DOUBLE_EQ(m->YGraphToImage(0), 20);
  // The plot area is read as left 50, top 20, width 400 and height 200. So y 0, the top of the
  // -40..0 data, maps to pixel 20, and y -40 maps to 20 + 200.
  EXPECT_DOUBLE_EQ(m->YGraphToImage(-40), 220);
  // an empty chart still maps, over its widened zero span
  TChart empty;
  empty.SetPlotArea({0, 0, 100, 100});
  // The empty chart maps over its widened zero span of -1..1.
  EXPECT_TRUE(empty.Mapping());
}

TEST(ChartTest, ProportionalChartShowsEqualUnitsOnBothAxes) {
  TChart chart;
  chart.SetProportional(true);
  auto rim = std::make_unique<TPolarSeries>();
  // Four points at radius 50, a quarter turn apart, span -50..50 on both axes.
  for (int i = 0; i < 4; ++i) rim->AddXY(i * 3.141592653589793 / 2, 50);
  chart.AddSeries(std::move(rim));
  chart.SetPlotArea({0, 0, 400, 200});
  const ViewRectangle current = chart.CurrentExtent();
  EXPECT_NEAR(current.XMin, -100, 1e-9);
  EXPECT_NEAR(current.XMax, 100, 1e-9);
  EXPECT_NEAR(current.YMin, -50, 1e-9);
  // The 400 x 200 area gets 200 x units over 400 pixels, matching 100 y units over 200 pixels, so
  // x is widened to -100..100.
  EXPECT_NEAR(current.YMax, 50, 1e-9);
  const auto m = chart.Mapping();
  ASSERT_TRUE(m);
  // Equal units per pixel, with the y scale negative because pixel rows grow downward.
  EXPECT_NEAR(m->ScaleX(), -m->ScaleY(), 1e-12);
  chart.SetProportional(false);
  // Without proportional fitting, the current view is the logical one again.
  EXPECT_EQ(chart.CurrentExtent(), chart.LogicalExtent());
}

}  // namespace
