/*
 * Tests ReduceLine, which keeps the first, lowest, highest and last index of each block of y
 * values in index order, and ChooseLineSlice, which decides whether a view draws the reduced line
 * or a slice of raw points around the visible x range. The test helper Columns rasterizes a line
 * into per-column y extents, and a random test compares those extents for the whole line and for
 * the reduced line. The slice cases trace, case by case, how a view is widened and when the
 * current slice is reused.
 */
#include "plot/linereduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

// Declared at global scope beside LineSlice, so that gtest prints slices in failure messages
// instead of raw bytes.
void PrintTo(const LineSlice& s, std::ostream* os) {
  *os << (s.Reduced ? "reduced" : "points") << " [" << s.Begin << ", " << s.End << ")";
}

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(LineReductionTest, EachBlockKeepsItsFirstLowestHighestAndLastInOrder) {
  struct Case {
    const char* what;
    std::vector<double> ys;
    std::vector<std::size_t> kept;
  };
  // Blocks of 6 here: in "high before low", 9 at index 1 is the highest and 0 at index 3 the
  // lowest, and each index is kept once in index order. The short last block 2, 7, 1 keeps 6, 7
  // and 8. In "ties" the first equal value counts as both the lowest and the highest. In "gap" the
  // block with the NaN keeps all six of its indices, while the next block, 8, 7, 6, 5, keeps only
  // 6 and 9.
  const Case cases[] = {
      {"empty", {}, {}},
      {"one point", {5}, {0}},
      {"rising block", {1, 2, 3, 4, 5, 6}, {0, 5}},
      {"high before low", {3, 9, 4, 0, 5, 6}, {0, 1, 3, 5}},
      {"second block, short", {3, 9, 4, 0, 5, 6, 2, 7, 1}, {0, 1, 3, 5, 6, 7, 8}},
      {"ties take the first", {1, 1, 1, 1, 1, 1}, {0, 5}},
      {"a gap keeps its block whole", {1, 2, NaN, 4, 0, 9, 8, 7, 6, 5}, {0, 1, 2, 3, 4, 5, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReduceLine(c.ys, 6), c.kept);
  }
}

// Per pixel column, the lowest and highest y of the line drawn through the
// given points, segments included: what a one-pixel-wide plot shows.
std::vector<std::pair<double, double>> Columns(const std::vector<double>& xs, const std::vector<double>& ys,
                                               const std::vector<std::size_t>& points, int columns) {
  // Each column starts as an inverted span, so a column that nothing touches stays with first
  // greater than second.
  std::vector<std::pair<double, double>> spans(std::size_t(columns), {1e300, -1e300});
  auto take = [&](double x, double y) {
    // x lies in [0, 1); the min keeps x = 1 in the last column.
    const int c = std::min(columns - 1, int(x * columns));
    spans[std::size_t(c)].first = std::min(spans[std::size_t(c)].first, y);
    spans[std::size_t(c)].second = std::max(spans[std::size_t(c)].second, y);
  };
  for (std::size_t k = 0; k < points.size(); ++k) {
    take(xs[points[k]], ys[points[k]]);
    if (k > 0) {
      // Where a segment crosses a column edge it counts for both columns.
      const double x0 = xs[points[k - 1]], x1 = xs[points[k]];
      const double y0 = ys[points[k - 1]], y1 = ys[points[k]];
      // Visits every column edge between the two points. The interpolated y at the edge is counted
      // on the edge and just left of it, so both neighbouring columns include the segment where it
      // crosses.
      for (int c = int(x0 * columns) + 1; c <= int(x1 * columns) && c < columns; ++c) {
        const double edge = double(c) / columns;
        const double y = y0 + (y1 - y0) * (edge - x0) / (x1 - x0);
        take(edge, y);
        take(edge - 1e-12, y);
      }
    }
  }
  return spans;
}

TEST(LineReductionTest, ReducedLineCoversTheSamePixelColumnsAsTheWholeLine) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 1);
  const std::size_t count = 200000;
  std::vector<double> xs(count), ys(count);
  for (std::size_t i = 0; i < count; ++i) {
    // x is spread evenly over [0, 1), the range Columns expects.
    xs[i] = double(i) / double(count);
    ys[i] = std::sin(20 * xs[i]) + 0.3 * noise(random);
  }
  std::vector<std::size_t> all(count);
  for (std::size_t i = 0; i < count; ++i) all[i] = i;
  const std::vector<std::size_t> kept = ReduceLine(ys);
  // Four indices out of every 32 would be an eighth; the bound allows some slack.
  EXPECT_LT(kept.size(), count / 7);
  const int columns = 1000;  // 200 points, or six blocks and a quarter, per column
  const auto whole = Columns(xs, ys, all, columns);
  const auto reduced = Columns(xs, ys, kept, columns);
  auto around = [columns](const std::vector<std::pair<double, double>>& spans, int c) {
    std::pair<double, double> span{1e300, -1e300};
    for (int k = std::max(0, c - 1); k <= std::min(columns - 1, c + 1); ++k) {
      span.first = std::min(span.first, spans[std::size_t(k)].first);
      span.second = std::max(span.second, spans[std::size_t(k)].second);
    }
    return span;
  };
  // A block may straddle two columns, so an extreme can move by one column;
  // nothing else changes.
  for (int c = 0; c < columns; ++c) {
    SCOPED_TRACE(c);
    const auto full = whole[std::size_t(c)];
    const auto drawn = reduced[std::size_t(c)];
    EXPECT_GE(drawn.first, around(whole, c).first - 1e-12);
    EXPECT_LE(drawn.second, around(whole, c).second + 1e-12);
    EXPECT_LE(around(reduced, c).first, full.first + 1e-12);
    EXPECT_GE(around(reduced, c).second, full.second - 1e-12);
  }
}

TEST(LineReductionTest, SliceChoiceFollowsThePointsPerColumn) {
  std::vector<double> xs(10000);
  // One point per x unit, so a range of x values counts its points directly.
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = double(i);
  struct Case {
    const char* what;
    double low, high, pixels;
    LineSlice current;
    LineSlice expected;
  };
  const LineSlice none{false, 0, 0};
  // 10000 points on 100 columns is 100 per column, and 3200 points is exactly 32, and both are
  // drawn reduced. At the start the range gives points 0 to 99 plus one beyond, 101 points, and
  // widening by 101 gives an end of 202. At the end, 9899 to 9999 are widened by 101 to the left,
  // and the right end is cut off at 10000. The small pan's range with its neighbours, 1049 to
  // 1150, lies inside 897 to 1203, so that slice is kept. The deep zoom gives 999 to 1010, 12
  // points, widened by 12 to 987 and 1023.
  const Case cases[] = {
      {"whole line, 10000 points on 100 columns", 0, 9999, 100, none, {true, 0, 0}},
      {"exactly Block per column", 0, 3199.5, 100, none, {true, 0, 0}},
      // 100 points from 1000, one beyond each end: 102, and 102 more each side.
      {"few points: the range, one beyond, widened", 1000, 1099.5, 100, none, {false, 897, 1203}},
      {"at the start", 0, 99.5, 100, none, {false, 0, 202}},
      {"at the end", 9900, 10000, 100, none, {false, 9798, 10000}},
      {"a small pan keeps the slice", 1050, 1149.5, 100, {false, 897, 1203}, {false, 897, 1203}},
      {"a pan beyond it takes a new one", 1200, 1299.5, 100, {false, 897, 1203}, {false, 1097, 1403}},
      {"a deep zoom takes a smaller one", 1000, 1009.5, 100, {false, 897, 1203}, {false, 987, 1023}},
      {"zoomed out again: reduced", 0, 9999, 100, {false, 897, 1203}, {true, 0, 0}},
      {"nothing in range: the last point", 20000, 30000, 100, none, {false, 9998, 10000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseLineSlice(xs, c.low, c.high, c.pixels, c.current), c.expected);
  }
  // With no points there is nothing to slice, and the empty slice comes back.
  EXPECT_EQ(ChooseLineSlice({}, 0, 1, 100, none), none);
}

}  // namespace
