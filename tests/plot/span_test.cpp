/*
 * Tests the span helpers for axis ranges. FiniteSpan finds the lowest and highest finite values,
 * and MergeSpans unites two optional spans. IsUsableSpan decides whether a low and high pair can
 * be mapped onto pixels, and MakeUsableSpan turns any pair into one that IsUsableSpan accepts. The
 * last test holds that contract at the smallest positive double.
 */
#include "plot/span.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// NaN, infinity and the largest finite double are the edge inputs of the tables below.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Max = std::numeric_limits<double>::max();

struct FiniteSpanCase {
  std::vector<double> Values;
  // Holds nullopt when no value is finite; otherwise X is the minimum and Y the maximum.
  std::optional<TDoublePoint> Expected;
};

TEST(SpanTest, FiniteSpanSkipsNonFiniteValues) {
  const std::vector<FiniteSpanCase> cases = {
      {{}, std::nullopt},
      {{NaN, Inf, -Inf}, std::nullopt},
      {{3.0}, TDoublePoint{3.0, 3.0}},
      {{2.0, -1.0, 5.0}, TDoublePoint{-1.0, 5.0}},
      {{NaN, 4.0, Inf, -2.0, -Inf}, TDoublePoint{-2.0, 4.0}},
  };
  for (const auto& c : cases) {
    // In a mix such as {NaN, 4, Inf, -2, -Inf} the infinities count as absent rather than as ends,
    // giving {-2, 4}.
    EXPECT_EQ(FiniteSpan(c.Values), c.Expected) << "values: " << c.Values.size();
  }
}

TEST(SpanTest, MergeSpansIgnoresAbsentSpans) {
  const TDoublePoint a{1, 3};
  const TDoublePoint b{-2, 2};
  EXPECT_EQ(MergeSpans(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(MergeSpans(a, std::nullopt), a);
  EXPECT_EQ(MergeSpans(std::nullopt, b), b);
  // Merging {1, 3} and {-2, 2} takes the lower low and the higher high, {-2, 3}.
  EXPECT_EQ(MergeSpans(a, b), (TDoublePoint{-2, 3}));
}

struct UsableCase {
  double Lo;
  double Hi;
  bool Usable;
};

TEST(SpanTest, UsableSpansAreOrderedFiniteAndWide) {
  // A usable span has finite ends with lo < hi and enough resolution across it. -Max..Max passes
  // even though hi - lo overflows to infinity, so a check on hi - lo alone would refuse it.
  const std::vector<UsableCase> cases = {
      {0, 1, true},
      {-1e9, 1e9, true},
      {1, 1, false},
      {2, 1, false},
      {NaN, 1, false},
      {0, Inf, false},
      {1.0, 1.0 + 1e-15, false},  // too few doubles across it
      {-1e251, 0, true},
      {-Max, Max, true},          // its width overflows, its half width does not
      {1e300, Max, true},
      {1e-300, 2e-300, true},
      {0, 1e-300, true},
      {1e-304, 2e-304, false},    // more pixels per unit than a double holds
      {Max, Max, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUsableSpan(c.Lo, c.Hi), c.Usable) << c.Lo << " .. " << c.Hi;
  }
}

struct MakeUsableCase {
  double Lo;
  double Hi;
  TDoublePoint Expected;
};

TEST(SpanTest, MakeUsableSpanWidensInsteadOfDividingByZero) {
  // Worked: 5..5 widens by a tenth of 5 to 4.5..5.5, and -20 widens to -22..-18. Zero and NaN fall
  // back to -1..1, because a tenth of them gives no width.
  const std::vector<MakeUsableCase> cases = {
      {0, 10, {0, 10}},
      {10, 0, {0, 10}},            // reversed
      {0, 0, {-1, 1}},             // nothing to fit
      {5, 5, {4.5, 5.5}},          // single value: a tenth of it on each side
      {-20, -20, {-22, -18}},
      {NaN, NaN, {-1, 1}},
      {1e300, 1e300, {0.9e300, 1.1e300}},
      {Max, Max, {0.9 * Max, Max}},      // widened within the doubles
      {-Max, -Max, {-Max, -0.9 * Max}},
      {-Max, Max, {-Max, Max}},
      {Inf, Max, {0, Max}},              // a non-finite end counts as 0
      {2e-301, 2e-301, {1.8e-301, 2.2e-301}},
      {2e-304, 2e-304, {-1, 1}},         // too narrow to widen by a tenth
  };
  for (const auto& c : cases) {
    const TDoublePoint got = MakeUsableSpan(c.Lo, c.Hi);
    EXPECT_DOUBLE_EQ(got.X, c.Expected.X) << c.Lo << " .. " << c.Hi;
    EXPECT_DOUBLE_EQ(got.Y, c.Expected.Y) << c.Lo << " .. " << c.Hi;
    // Whatever the input, the result must pass IsUsableSpan, so the two helpers agree on what
    // usable means.
    EXPECT_TRUE(IsUsableSpan(got.X, got.Y));
  }
}

// denorm_min is the smallest positive double. The widened span must still contain it and be
// usable, whichever fallback is taken.
TEST(SpanTest, MakeUsableSpanOfTheSmallestValuesIsStillUsable) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const TDoublePoint got = MakeUsableSpan(tiny, tiny);
  EXPECT_TRUE(IsUsableSpan(got.X, got.Y));
  EXPECT_LE(got.X, tiny);
  EXPECT_GE(got.Y, tiny);
}

}  // namespace
