/*
 * Finds (min, max) spans over the finite values and checks or repairs axis spans so that they are
 * finite, ordered and wide enough to draw. MakeUsableSpan tests with IsUsableSpan and widens with
 * HalfWidth and ClampToFinite.
 */
#include "plot/span.h"

#include <algorithm>
#include <cmath>

void ExtendSpan(std::optional<TDoublePoint>& span, double value) {
  if (!std::isfinite(value)) return;
  if (!span) {
    span = TDoublePoint{value, value};
  } else {
    span->X = std::min(span->X, value);
    span->Y = std::max(span->Y, value);
  }
}

std::optional<TDoublePoint> FiniteSpan(std::span<const double> values) {
  std::optional<TDoublePoint> result;
  for (double v : values) ExtendSpan(result, v);
  return result;
}

std::optional<TDoublePoint> MergeSpans(const std::optional<TDoublePoint>& a,
                                       const std::optional<TDoublePoint>& b) {
  if (!a) return b;
  if (!b) return a;
  return TDoublePoint{std::min(a->X, b->X), std::max(a->Y, b->Y)};
}

namespace {

// Narrower than this, relative to the larger end, a view has too few
// distinct doubles across it to draw or zoom further.
constexpr double MinRelativeSpan = 1e-12;

}  // namespace

bool IsUsableSpan(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return false;
  if (!(hi > lo)) return false;
  const double half = HalfWidth(lo, hi);
  // Comparing half-widths avoids the overflow of hi - lo: with lo = -max and hi = max, half is
  // max.
  if (!(half >= MinAbsoluteSpan / 2)) return false;
  return half >= MinRelativeSpan / 2 * std::max(std::fabs(lo), std::fabs(hi));
}

TDoublePoint MakeUsableSpan(double lo, double hi) {
  if (!std::isfinite(lo)) lo = 0.0;
  if (!std::isfinite(hi)) hi = 0.0;
  if (lo > hi) std::swap(lo, hi);
  if (IsUsableSpan(lo, hi)) return {lo, hi};
  // Halving each end before adding keeps the centre finite even with ends near the largest
  // doubles.
  const double centre = lo / 2 + hi / 2;
  double half = std::fabs(centre) * 0.1;
  // For example, lo = hi = 5 gives [4.5, 5.5], and lo = hi = 0 gives half 0, which becomes 1, so
  // [-1, 1].
  if (half < MinAbsoluteSpan) half = 1.0;
  // A centre near the largest double plus 10 % would overflow, so each end is clamped.
  return {ClampToFinite(centre - half), ClampToFinite(centre + half)};
}
