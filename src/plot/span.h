#pragma once

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

#include "data/types.h"

// Spans are (minimum, maximum) pairs held in a TDoublePoint: X the minimum, Y the maximum.

// (min, max) over the finite values; none when no value is finite.
std::optional<TDoublePoint> FiniteSpan(std::span<const double> values);
// Widens `span` to hold `value`; non-finite values are skipped.
void ExtendSpan(std::optional<TDoublePoint>& span, double value);

// The smallest span holding both; an absent span takes no part.
std::optional<TDoublePoint> MergeSpans(const std::optional<TDoublePoint>& a,
                                       const std::optional<TDoublePoint>& b);

// Views reach at most to the largest finite double on either side.
inline constexpr double MaxViewMagnitude = std::numeric_limits<double>::max();
// Narrower than this a view could need more pixels per unit than a double
// holds; down to it, any plot area up to 100000 pixels maps finitely.
inline constexpr double MinAbsoluteSpan = 1e-303;

// Half the width of [lo, hi]: finite for any two finite ends, where the
// width itself overflows from the largest doubles on.
inline double HalfWidth(double lo, double hi) { return hi / 2 - lo / 2; }
// A value held within the finite doubles (an overflow becomes the largest
// double of its sign); not-a-number stays.
inline double ClampToFinite(double v) { return std::clamp(v, -MaxViewMagnitude, MaxViewMagnitude); }

// Whether [lo, hi] can be shown on an axis: finite, ordered, and wide
// enough to stay distinct in double precision and to map to pixels.
bool IsUsableSpan(double lo, double hi);

// Turns any span into a usable one: a reversed span is ordered, and a zero
// (or too narrow) span is widened around its centre instead of ever being
// divided by, within the finite doubles. Non-finite ends count as 0.
TDoublePoint MakeUsableSpan(double lo, double hi);
